// Line commands on the edit area: delete a line or its rest, shift a block of lines, go to a line.
#include "editor/linecommands.h"

#include "base/fileutils.h"
#include "platform/editarea/memo.h"

#include <QByteArray>
#include <algorithm>

namespace linecommands {

namespace {

// First and last line touched by the selection: the end is the first position behind it, so a
// selection that ends at the start of a line takes that line in, and a caret takes its own line.
struct CoveredLines {
    int first;
    int last;
};

CoveredLines coveredLines(const platform::Memo& memo)
{
    const int start = memo.selStart();
    return {memo.lineFromChar(start), memo.lineFromChar(start + memo.selLength())};
}

}  // namespace

void deleteCurrentLine(platform::Memo& memo)
{
    const int line = memo.lineFromChar(memo.selStart());
    // Behind a final break the caret stands on the empty piece the line count leaves out:
    // there is nothing to delete.
    if (line < memo.lineCount())
        memo.deleteLine(line);
    memo.setModified(true);
}

void deleteToEndOfLine(platform::Memo& memo)
{
    const int start = memo.selStart();
    if (start == 0)
        return;
    const int line = memo.lineFromChar(start);
    // Lines are separated by CR LF only, so the line's first position is the one behind the
    // nearest LF in front of the selection start.
    const int column = start - memo.lineStart(line);
    const QByteArray text = memo.line(line);
    memo.replaceLine(line, text.left(std::max(column, 0)));
}

void shiftBlockRight(platform::Memo& memo)
{
    const int start = memo.selStart();
    const int length = memo.selLength();
    const CoveredLines lines = coveredLines(memo);
    const int added = memo.shiftLinesRight(lines.first, lines.last);
    memo.setSelStart(start);
    memo.setSelLength(length + added);
}

void shiftBlockLeft(platform::Memo& memo)
{
    const int start = memo.selStart();
    const int length = memo.selLength();
    const CoveredLines lines = coveredLines(memo);
    // Without a line that loses a blank nothing is replaced, so the document stays unmodified.
    const int removed = memo.shiftLinesLeft(lines.first, lines.last);
    memo.setSelStart(start);
    // A caret in a line whose blank went would get the length -1: it stays a caret.
    memo.setSelLength(std::max(length - removed, 0));
}

int lineOffset(const platform::Memo& memo, int number)
{
    if (number > memo.lineCount())
        return -1;
    if (number <= 1)
        return 0;
    // Every line in front counts its characters and 2 for its CR LF: that is where the line starts.
    return memo.lineStart(number - 1);
}

bool goToLine(platform::Memo& memo, const QString& entry)
{
    if (entry.isEmpty())
        return false;
    int number = 0;
    if (!ParseInteger(entry, number))
        return false;
    const int offset = lineOffset(memo, number);
    if (offset < 0)
        return false;
    memo.setSelStart(offset);
    memo.setSelLength(1);
    return true;
}

QString lineDisplay(const platform::Memo& memo)
{
    return QStringLiteral("Zeile: ") + QString::number(memo.lineFromChar(memo.selStart()) + 1);
}

}  // namespace linecommands
