// Character-set conversion of a document: one table lookup per character, inside the edit area.
#include "editor/conversion.h"

#include "platform/editarea/memo.h"

#include <QByteArray>
#include <algorithm>

CharsetConversion ConversionEffects(qsizetype length, const TextPieces& pieces)
{
    CharsetConversion result;
    if (length <= 0)
        return result;
    result.replacesLines = true;
    // Almost every text has a character in its first piece; only one of line breaks is read whole.
    pieces(0, length, 0, false, [&](QByteArrayView piece, qsizetype) {
        result.marksModified =
            std::any_of(piece.begin(), piece.end(), [](char c) { return c != '\r' && c != '\n'; });
        return !result.marksModified;
    });

    // The last line ends before a final break; a text ending in a break has no line after it.
    QByteArray tail;
    pieces(std::max<qsizetype>(length - 2, 0), length, 0, false, [&](QByteArrayView piece, qsizetype) {
        tail += piece;
        return true;
    });
    result.caret = length;
    if (tail.endsWith("\r\n"))
        result.caret -= 2;
    else if (tail.endsWith('\n') || tail.endsWith('\r'))
        result.caret -= 1;
    return result;
}

void ConvertDocument(platform::Memo& memo, const platform::ByteTable& table)
{
    const CharsetConversion effects = ConversionEffects(memo.textLength(), PiecesOf(memo));
    if (!effects.replacesLines)
        return;
    const bool modified = memo.modified() || effects.marksModified;
    memo.translateText(table);
    memo.setModified(modified);
    memo.setSelStart(int(effects.caret));
    memo.setSelLength(0);
}
