// Widget tests of the edit area: lines, bytes, selection, undo, modified flag, size limit, clipboard, keys.
#include "platform/editarea/memo.h"

#include "platform/core/codepages.h"
#include "platform/core/cp1252.h"
#include "testui.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

using platform::Memo;

namespace {

// Gives a table row a real QByteArray, since Qt Test stores a bare string literal as a QString,
// which does not match a QByteArray column. The length is taken up to the first NUL, so texts
// holding NUL bytes are built with an explicit size instead.
QByteArray b(const char* text) { return QByteArray(text); }

// Sends one key press and release carrying text, as the window system does for typed characters
// (QTest::keyClicks cannot carry characters outside Latin-1).
void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // sendEvent delivers directly and returns after the widget has handled the event, so a caller
    // can check the text on the next line without running an event loop.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Sends one key event per UTF-16 unit with key code 0, so the text alone says what is typed. A
// character outside the basic plane would arrive as two halves; such a character has to go through
// sendKey in one event.
void typeChars(QWidget* target, const QString& text)
{
    for (const QChar c : text)
        sendKey(target, 0, Qt::NoModifier, QString(c));
}

// Names the type of a braced list, which the streaming operator of a test row cannot deduce by
// itself.
QList<int> ints(std::initializer_list<int> values) { return QList<int>(values); }

// The line rule spelled out byte by byte: a line ends after LF, and after a CR no LF follows.
QList<int> referenceLineStarts(const QByteArray& text)
{
    QList<int> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            starts.append(int(i + 1));
    return starts;
}

// Hands a text to Memo::loadText in pieces ending at the given cuts.
platform::Memo::TextSource piecesOf(const QByteArray& text, const std::vector<qsizetype>& cuts)
{
    return [text, cuts](const platform::Memo::PieceSink& sink) {
        qsizetype at = 0;
        for (const qsizetype cut : cuts) {
            sink(text.constData() + at, cut - at);
            at = cut;
        }
        sink(text.constData() + at, text.size() - at);
    };
}

// Every byte value at random among runs of ASCII, so that the edit area's pieces (a few hundred
// kilobytes of its UTF-8 each) end next to images of one, two and three bytes alike.
QByteArray mixedText(qsizetype size)
{
    // The seed is fixed, so a failure at some offset comes back at the same offset on the next run
    // with the same standard library.
    std::mt19937 random(850);
    QByteArray text;
    text.reserve(size);
    // One turn adds 0 to 12 letters and one random byte, seven bytes on average. The last turn can
    // overshoot the size by up to 12 bytes, which the truncation below takes off again. CR and LF
    // are among the random bytes, so the text also holds lone line breaks.
    while (text.size() < size) {
        text += QByteArray(std::uniform_int_distribution<int>(0, 12)(random), 'a');
        text += char(std::uniform_int_distribution<int>(0, 255)(random));
    }
    text.truncate(size);
    return text;
}

// The rows of the key table beside the tests: keys played into a multi-line edit control, and the
// text and selection it gave (measured in Wine's edit control; a row may carry the answer this
// edit area gives instead, where it follows the Windows control rather than Wine's).
struct KeyRow {
    QString name;
    QByteArray start;
    QStringList keys;
    QByteArray text;
    int selStart;
    int selLength;
};

QByteArray unescaped(const QString& field)
{
    QByteArray out;
    const QByteArray in = field.toLatin1();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '\\' || i + 1 == in.size()) {
            out += in[i];
            continue;
        }
        const char c = in[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else if (c == 'x') {
            out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

QList<KeyRow> keyRows()
{
    QFile file(QStringLiteral(TARNEX_SOURCE_DIR "/tests/fixtures/editkeys/rows.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("key table missing");
    QList<KeyRow> rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char('\t'));
        const bool ours = fields.size() >= 7;
        const QStringList selection = fields[ours ? 6 : 4].split(QLatin1Char(' '));
        QStringList keys;
        for (const QString& key : fields[2].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList repeated = key.split(QLatin1Char('*'));
            for (int n = repeated.size() > 1 ? repeated[1].toInt() : 1; n > 0; --n)
                keys << repeated[0];
        }
        rows << KeyRow{fields[0], unescaped(fields[1]), keys, unescaped(fields[ours ? 5 : 3]), selection[0].toInt(),
            selection[1].toInt()};
    }
    return rows;
}

// Presses one key given by its X name with "ctrl+", "shift+" and "alt+" in front, as the window
// system delivers it: with the character it types, if any.
void pressNamed(QWidget* target, const QString& name)
{
    QStringList parts = name.split(QLatin1Char('+'));
    const QString base = parts.takeLast();
    Qt::KeyboardModifiers modifiers;
    for (const QString& part : parts)
        modifiers |= part == QLatin1String("ctrl") ? Qt::ControlModifier
                     : part == QLatin1String("shift") ? Qt::ShiftModifier
                                                      : Qt::AltModifier;
    static const QHash<QString, QPair<int, QString>> named{
        {"Left", {Qt::Key_Left, {}}}, {"Right", {Qt::Key_Right, {}}}, {"Up", {Qt::Key_Up, {}}},
        {"Down", {Qt::Key_Down, {}}}, {"Home", {Qt::Key_Home, {}}}, {"End", {Qt::Key_End, {}}},
        {"Prior", {Qt::Key_PageUp, {}}}, {"Next", {Qt::Key_PageDown, {}}}, {"Insert", {Qt::Key_Insert, {}}},
        {"Delete", {Qt::Key_Delete, QString(QChar(0x7f))}}, {"BackSpace", {Qt::Key_Backspace, "\b"}},
        {"Return", {Qt::Key_Return, "\r"}}, {"numbersign", {Qt::Key_NumberSign, "#"}},
        {"bracketleft", {Qt::Key_BracketLeft, "["}}, {"bracketright", {Qt::Key_BracketRight, "]"}},
        {"slash", {Qt::Key_Slash, "/"}}, {"backslash", {Qt::Key_Backslash, "\\"}}};
    int key;
    QString text;
    if (named.contains(base)) {
        key = named[base].first;
        text = named[base].second;
    } else {
        QVERIFY2(base.size() == 1, qPrintable(name));
        key = Qt::Key_A + (base.at(0).toLower().unicode() - 'a');
        text = base;
    }
    if (modifiers & Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        text = QString(QChar(key - Qt::Key_A + 1));  // the control character X sends with it
    else if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        text.clear();
    sendKey(target, key, modifiers, text);
}

}  // namespace

class TestMemo : public QObject {
    Q_OBJECT

private slots:
    void lineRules_data();
    void lineRules();
    void everyByteRoundTrips();
    void linesAreReadWhole();
    void nulBytesAreKept();
    void largeTextsAreReadInPieces();
    void imageIsReadAsHeld();
    void textsLoadInPiecesCutAnywhere();
    void failedLoadKeepsTheText();
    void translateTextMapsEveryCharacter();
    void positionsFollowEveryKindOfChange();
    void selection();
    void setSelLengthScrollsIntoView();
    void lineReplaceAndDelete_data();
    void lineReplaceAndDelete();
    void lineChangesCannotBeUndone();
    void modifiedFlag();
    void flagClearedRightAfterAChange_data();
    void flagClearedRightAfterAChange();
    void undoToggles();
    void undoMerging_data();
    void undoMerging();
    void sizeLimitOnTyping();
    void sizeLimitOnPaste();
    void clipboardBothWays();
    void dropIsFilteredLikePaste();
    void typedCharactersOutside1252BecomeQuestionMarks();
    void tabIsNotTaken();
    void menuShortcutsReachTheMenu();
    void editorFont();
    void keysAsTheEditControl_data();
    void keysAsTheEditControl();
    void mouseMakesOneSelection();
    void noZoom();
};

// Text, line count, the lines (as the control holds them, the empty last one included), and for
// some positions the line that holds them.
void TestMemo::lineRules_data()
{
    // The column names and types must match the QFETCH calls in lineRules exactly; a mismatch
    // shows up when the test runs, not when it is compiled.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QList<int>>("lineOfPosition");

    QTest::newRow("empty") << b("") << 0 << QList<QByteArray>{""} << ints({0}) << ints({0});
    QTest::newRow("one line") << b("abc") << 1 << QList<QByteArray>{"abc"} << ints({0, 3}) << ints({0, 0});
    QTest::newRow("CR LF alone") << b("\r\n") << 1 << QList<QByteArray>{"", ""} << ints({0, 1, 2}) << ints({0, 0, 1});
    QTest::newRow("CR LF CR LF") << b("\r\n\r\n") << 2 << QList<QByteArray>{"", "", ""} << ints({2, 4}) << ints({1, 2});
    QTest::newRow("two lines") << b("ab\r\ncd") << 2 << QList<QByteArray>{"ab", "cd"} << ints({2, 3, 4, 6})
                               << ints({0, 0, 1, 1});
    QTest::newRow("final break") << b("a\r\nb\r\n") << 2 << QList<QByteArray>{"a", "b", ""} << ints({5, 6})
                                 << ints({1, 2});
    // Positions count bytes of the 1252 text, not of its UTF-8 form. The second line starts at 4,
    // two characters and two break bytes in, although 0x80 alone takes three bytes in UTF-8.
    QTest::newRow("non-ASCII") << b("\xe4\x80\r\n\x9f\xff") << 2 << QList<QByteArray>{"\xe4\x80", "\x9f\xff"}
                               << ints({1, 2, 4, 5, 6}) << ints({0, 0, 1, 1, 1});
    // Positions outside the text are pulled to its ends: -5 gives the first line and 99 the last.
    QTest::newRow("out of range") << b("a\r\nb") << 2 << QList<QByteArray>{"a", "b"} << ints({-5, 99})
                                  << ints({0, 1});
}

void TestMemo::lineRules()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<int>, positions);
    QFETCH(QList<int>, lineOfPosition);

    Memo memo;
    memo.setText(text);
    QCOMPARE(memo.text(), text);
    QCOMPARE(memo.textLength(), int(text.size()));
    QCOMPARE(memo.lineCount(), count);
    int start = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(memo.line(i), lines[i]);
        QCOMPARE(memo.lineStart(i), start);
        // The 2 stands for CR LF, the one break these rows use. For "ab\r\ncd" the starts come out
        // as 0 and 2 + 2 = 4. After the last line the sum points past the text, but it is not
        // compared any more.
        start += int(lines[i].size()) + 2;
    }
    // One index beyond the last line the control holds is no error: the line reads as empty and
    // its start as -1. Other tests use that -1 to tell whether a line exists.
    QCOMPARE(memo.line(int(lines.size())), QByteArray());
    QCOMPARE(memo.lineStart(int(lines.size())), -1);
    for (int i = 0; i < positions.size(); ++i)
        QCOMPARE(memo.lineFromChar(positions[i]), lineOfPosition[i]);
}

void TestMemo::everyByteRoundTrips()
{
    // In byte order LF (10) comes before CR (13) with two bytes between them, so the text holds
    // both as lone breaks. They must come back as they are and not be turned into CR LF.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    Memo memo;
    memo.setText(all);
    QCOMPARE(memo.text(), all);
    QCOMPARE(memo.textLength(), 256);

    // Through the line access too, with every byte but the break bytes, 0x80-0x9F among them.
    QByteArray line;
    for (int i = 0; i < 256; ++i)
        if (i != '\r' && i != '\n')
            line.append(char(i));
    // The line has 254 bytes, the 256 values less CR and LF, so the second copy starts at 254 + 2
    // = 256.
    memo.setText(line + "\r\n" + line);
    QCOMPARE(memo.lineCount(), 2);
    QCOMPARE(memo.line(0), line);
    QCOMPARE(memo.line(1), line);
    QCOMPARE(memo.lineStart(1), int(line.size()) + 2);
    // With CR and LF left out, byte 0x80 sits at index 0x80 - 2. The 32 bytes from there are 0x80
    // to 0x9F, the range where 1252 differs from Latin-1.
    memo.replaceLine(0, line.mid(0x80 - 2, 32));
    QCOMPARE(memo.line(0), line.mid(0x80 - 2, 32));
    QCOMPARE(memo.text(), line.mid(0x80 - 2, 32) + "\r\n" + line);
}

void TestMemo::linesAreReadWhole()
{
    // The line is 5000 + 1 + 5000 = 10001 bytes long and starts at 3, after "a\r\n". The one byte
    // in its middle that is wider in UTF-8 shifts the positions in the second half only.
    const QByteArray longLine = QByteArray(5000, 'x') + "\x80" + QByteArray(5000, 'y');
    Memo memo;
    memo.setText("a\r\n" + longLine + "\r\nb");
    QCOMPARE(memo.line(1), longLine);
    QCOMPARE(memo.lineFromChar(3 + 10001), 1);
    QCOMPARE(memo.lineFromChar(3 + 10001 + 2), 2);

    // Positions inside a long line with a multi-byte image, counted from either end of the line.
    memo.setSelStart(3 + 4999);
    memo.setSelLength(3);
    QCOMPARE(memo.selText(), QByteArray("x\x80y"));
    // Index 9999 is the last "y" but one, so five characters take "yy", both bytes of the break
    // and the "b" of the next line.
    memo.setSelStart(3 + 9999);
    memo.setSelLength(5);
    QCOMPARE(memo.selText(), QByteArray("yy\r\nb"));
    QCOMPARE(memo.selStart(), 3 + 9999);
}

void TestMemo::nulBytesAreKept()
{
    // The explicit size is needed because a constructor without it would stop at the first NUL and
    // leave just "a".
    const QByteArray text("a\0b\r\n\0", 6);
    Memo memo;
    memo.setText(text);
    QCOMPARE(memo.text(), text);
    QCOMPARE(memo.textLength(), 6);
    QCOMPARE(memo.line(0), QByteArray("a\0b", 3));
    memo.setSelStart(1);
    memo.setSelLength(1);
    QCOMPARE(memo.selText(), QByteArray("\0", 1));
    // Replaces one NUL by two, so the text grows from 6 to 7 bytes. A length taken from the
    // terminator anywhere on the way would lose them.
    memo.replaceSelection(QByteArray("\0\0", 2));
    QCOMPARE(memo.text(), QByteArray("a\0\0b\r\n\0", 7));
}

void TestMemo::selection()
{
    Memo memo;
    memo.setText("\x80\xe4\x85\r\nabc\r\n\x9f");  // multi-byte images before and after the positions
    memo.setSelStart(2);
    QCOMPARE(memo.selStart(), 2);
    QCOMPARE(memo.selLength(), 0);
    // The three bytes in front take 3, 2 and 3 bytes in UTF-8, so position 2 lies at offset 5
    // there. Start and length must still be given back in characters of the 1252 text.
    memo.setSelLength(5);
    QCOMPARE(memo.selStart(), 2);
    QCOMPARE(memo.selLength(), 5);
    QCOMPARE(memo.selText(), QByteArray("\x85\r\nab"));

    // The length counts from the start, also when a selection was there before.
    memo.setSelLength(2);
    // The selection may end between CR and LF; it is not widened to the whole break.
    QCOMPARE(memo.selText(), QByteArray("\x85\r"));

    // A negative length selects backwards from the start; the start is always the lower end.
    memo.setSelStart(3);
    // From 3 back by 2 covers positions 1 and 2, so the start reads as 1 and the length as a
    // positive 2.
    memo.setSelLength(-2);
    QCOMPARE(memo.selStart(), 1);
    QCOMPARE(memo.selLength(), 2);

    // Beyond the text: cut to its ends.
    memo.setSelStart(100);
    QCOMPARE(memo.selStart(), memo.textLength());
    memo.setSelStart(-4);
    QCOMPARE(memo.selStart(), 0);
    memo.setSelLength(1000);
    QCOMPARE(memo.selLength(), memo.textLength());

    memo.selectAll();
    QCOMPARE(memo.selStart(), 0);
    QCOMPARE(memo.selText(), memo.text());
    memo.clear();
    memo.selectAll();
    QCOMPARE(memo.selStart(), 0);
    QCOMPARE(memo.selLength(), 0);
}

void TestMemo::setSelLengthScrollsIntoView()
{
    // The widget gets a size and is shown so that it has a real view to scroll in, far too low for
    // 500 lines.
    Memo memo;
    memo.resize(300, 200);
    memo.show();
    QByteArray text;
    for (int i = 0; i < 500; ++i)
        text += "Zeile " + QByteArray::number(i) + "\r\n";
    memo.setText(text);
    auto* area = qobject_cast<QAbstractScrollArea*>(memo.editWidget());
    QVERIFY(area);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    // Takes the position from lineStart, so the test need not know how long the numbered lines
    // are: "Zeile 9" and "Zeile 10" differ in length.
    memo.setSelStart(memo.lineStart(400));
    QCOMPARE(area->verticalScrollBar()->value(), 0);  // a caret alone is not scrolled to
    memo.setSelLength(1);
    QVERIFY(area->verticalScrollBar()->value() > 300);
}

void TestMemo::lineReplaceAndDelete_data()
{
    // One table serves both commands: replace chooses between replaceLine and deleteLine, and
    // newLine is ignored when deleting. The caret column is compared only in rows whose line
    // exists.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("newLine");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("caret");

    QTest::newRow("replace middle") << b("a\r\nb\r\nc") << true << 1 << b("xyz") << b("a\r\nxyz\r\nc") << 6;
    QTest::newRow("replace last") << b("a\r\nb") << true << 1 << b("\x80\x81") << b("a\r\n\x80\x81") << 5;
    QTest::newRow("replace in empty text") << b("") << true << 0 << b(" ") << b(" ") << 1;
    // The empty line behind a final break is not counted by lineCount but can be replaced like any
    // other.
    QTest::newRow("replace empty line after break") << b("a\r\n") << true << 1 << b("z") << b("a\r\nz") << 4;
    QTest::newRow("replace beyond") << b("a") << true << 2 << b("z") << b("a") << 0;
    QTest::newRow("delete first") << b("a\r\nb\r\nc") << false << 0 << b("") << b("b\r\nc") << 0;
    // Deleting takes a line together with the break behind it. The last line has none behind it,
    // and the one in front stays, so "a\r\n" is left with the caret at 3.
    QTest::newRow("delete last keeps break in front") << b("a\r\nb") << false << 1 << b("") << b("a\r\n") << 3;
    QTest::newRow("delete last with break") << b("a\r\nb\r\n") << false << 1 << b("") << b("a\r\n") << 3;
    QTest::newRow("delete in empty text") << b("") << false << 0 << b("") << b("") << 0;
    QTest::newRow("delete non-ASCII") << b("\x80\r\n\x9f\x9f\r\n\xe4") << false << 1 << b("") << b("\x80\r\n\xe4") << 3;
    // A negative index, like one beyond the end, changes nothing and leaves the modified flag
    // clear.
    QTest::newRow("delete negative") << b("a") << false << -1 << b("") << b("a") << 0;
}

void TestMemo::lineReplaceAndDelete()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, replace);
    QFETCH(int, index);
    QFETCH(QByteArray, newLine);
    QFETCH(QByteArray, result);
    QFETCH(int, caret);

    Memo memo;
    memo.setText(text);
    // Starts with everything selected, so the later checks show that the command sets the caret
    // itself and drops the old selection.
    memo.selectAll();
    // Must be asked before the command runs, because a deletion can remove the very line the index
    // names.
    const bool exists = memo.lineStart(index) >= 0;
    if (replace)
        memo.replaceLine(index, newLine);
    else
        memo.deleteLine(index);
    QCOMPARE(memo.text(), result);
    QCOMPARE(memo.modified(), exists);
    if (exists) {
        QCOMPARE(memo.selStart(), caret);
        QCOMPARE(memo.selLength(), 0);
    }
}

void TestMemo::largeTextsAreReadInPieces()
{
    // Large enough that a read of the whole text comes in several pieces; mixedText puts
    // characters of different UTF-8 length near their borders.
    const QByteArray original = mixedText(900000);
    Memo memo;
    memo.setText(original);
    QCOMPARE(memo.textLength(), int(original.size()));
    QVERIFY(memo.text() == original);
    // An edit in the middle leaves the control's buffer split there; reading must not mind.
    memo.setSelStart(450001);
    memo.replaceSelection("\x80\xE4");
    const QByteArray text = original.left(450001) + "\x80\xE4" + original.mid(450001);
    QVERIFY(memo.text() == text);

    const int total = int(text.size());
    // The arguments of one readText call: the range, how many characters neighbouring pieces
    // share, and the direction. The ranges cover the whole text, a part with odd borders, one
    // reaching past both ends, and one of 10 characters with an overlap of 20.
    struct Read {
        int from, to, overlap;
        bool backwards;
    };
    for (const Read& r : {Read{0, total, 0, false}, Read{0, total, 7, false}, Read{0, total, 7, true},
                          Read{123457, 654321, 254, false}, Read{123457, 654321, 254, true},
                          Read{-5, total + 5, 1, false}, Read{300, 310, 20, true}}) {
        // readText is given the range as it stands and is expected to cut it to the text: -5 to
        // total + 5 must deliver 0 to total.
        const int from = std::max(r.from, 0);
        const int to = std::min(r.to, total);
        // Starts as an inverted range so that the first piece sets both ends through min and max.
        // If no piece came at all, the comparisons with from and to after the read would fail.
        int calls = 0, begin = to, end = from;  // what the pieces so far cover
        int lastStart = 0, lastEnd = 0;
        bool ok = true;
        // The pieces come through a callback that gets the characters and their position in the
        // whole text. Its result decides whether reading goes on.
        memo.readText(r.from, r.to, r.overlap, r.backwards, [&](QByteArrayView piece, int start) {
            const int size = int(piece.size());
            // The position is checked through the content: the piece must equal the same stretch
            // of the expected text, which was built without the control.
            ok = ok && size > 0 && piece.toByteArray() == text.mid(start, size);
            // Each piece repeats the overlap of the one before and adds characters beyond it.
            const int shared = std::min(r.overlap, lastEnd - lastStart);
            if (calls++ == 0)
                ok = ok && (r.backwards ? start + size == to : start == from);
            else if (r.backwards)
                ok = ok && start < lastStart && start + size == lastStart + shared;
            else
                ok = ok && start == lastEnd - shared && start + size > lastEnd;
            lastStart = start;
            lastEnd = start + size;
            begin = std::min(begin, start);
            end = std::max(end, start + size);
            // Stops at the first wrong piece, so the message names the failing range and no
            // further pieces are compared.
            return ok;
        });
        QVERIFY2(ok, qPrintable(QStringLiteral("read %1-%2").arg(r.from).arg(r.to)));
        QCOMPARE(begin, from);
        QCOMPARE(end, to);
        // Makes sure the reads of the large ranges really crossed a border between pieces; without
        // that the overlap checks would prove nothing.
        if (to - from > 300000)
            QVERIFY(calls > 1);
    }

    int calls = 0;
    // An empty range makes no call at all, not one call with an empty piece.
    memo.readText(5, 5, 3, false, [&](QByteArrayView, int) { return ++calls > 0; });
    QCOMPARE(calls, 0);
    // The first call returns true (1 < 2), the second false, and the count must then stay at 2
    // although more of the text remains.
    memo.readText(0, total, 0, true, [&](QByteArrayView, int) { return ++calls < 2; });
    QCOMPARE(calls, 2);
}

// The image is read where the control holds it: its bytes, the positions of its characters, and
// with an edit in the middle the two runs of the control's buffer, each whole, and between them
// the overlap on either side of where they meet.
void TestMemo::imageIsReadAsHeld()
{
    const QByteArray original = mixedText(400000);
    Memo memo;
    memo.setText(original);
    memo.setSelStart(200001);
    memo.replaceSelection("\x80\xE4");
    const QByteArray text = original.left(200001) + "\x80\xE4" + original.mid(200001);
    const QByteArray image = platform::cp1252ToUtf8(text);
    QCOMPARE(memo.imageLength(), int(image.size()));
    const int meet = int(platform::cp1252ToUtf8(text.left(200003)).size());  // behind the edit
    for (const int position : {0, 1, 200001, 200003, int(text.size()) - 1, int(text.size())}) {
        const int offset = int(platform::cp1252ToUtf8(text.left(position)).size());
        QCOMPARE(memo.imageOffset(position), offset);
        QCOMPARE(memo.imagePosition(offset), position);
    }
    QCOMPARE(memo.imageOffset(-3), 0);
    QCOMPARE(memo.imageOffset(int(text.size()) + 3), int(image.size()));

    const int total = int(image.size());
    struct Read {
        int from, to, overlap;
        bool backwards;
        QList<int> starts;  // of the pieces, in the order read
    };
    for (const Read& r : {Read{0, total, 0, false, {0, meet}}, Read{0, total, 7, false, {0, meet - 7, meet}},
                          Read{-5, total + 5, 7, true, {meet, meet - 7, 0}},
                          Read{meet - 3, meet + 2, 7, false, {meet - 3, meet - 3, meet}},
                          Read{100, 200, 7, true, {100}}, Read{meet, total, 7, false, {meet}}}) {
        const int from = std::max(r.from, 0);
        const int to = std::min(r.to, total);
        QList<int> starts;
        bool ok = true;
        memo.readImage(r.from, r.to, r.overlap, r.backwards, [&](QByteArrayView piece, int start) {
            starts.append(start);
            ok = ok && piece.size() > 0 && start >= from && start + piece.size() <= to
                 && piece.toByteArray() == image.mid(start, piece.size());
            return true;
        });
        QVERIFY2(ok, qPrintable(QStringLiteral("read %1-%2").arg(r.from).arg(r.to)));
        QCOMPARE(starts, r.starts);
    }

    int calls = 0;
    memo.readImage(5, 5, 3, false, [&](QByteArrayView, int) { return ++calls > 0; });
    QCOMPARE(calls, 0);
    memo.readImage(0, total, 7, true, [&](QByteArrayView, int) { return ++calls < 2; });
    QCOMPARE(calls, 2);
}

// Whatever the pieces, the text, its length and its lines are those of the whole text: cuts
// between CR and LF, a CR at the very end, runs of breaks and images of one to three bytes next
// to the edges of the edit area's own pieces and of its sixteen-byte blocks.
void TestMemo::textsLoadInPiecesCutAnywhere()
{
    std::mt19937 random(1252);
    const char alphabet[] = {'a', ' ', '\r', '\n', '\0', char(0xE4), char(0x80), char(0x9F), char(0xFF)};
    Memo memo;
    for (int round = 0; round < 400; ++round) {
        const int length = round < 390 ? int(random() % 70) : 4500000 + int(random() % 1500000);
        QByteArray text(length, Qt::Uninitialized);
        for (char& c : text)
            c = round % 3 == 0 && random() % 4 != 0 ? 'x' : alphabet[random() % sizeof alphabet];
        if (round % 5 == 0 && length > 0)
            text[length - 1] = '\r';
        std::vector<qsizetype> cuts;
        for (qsizetype at = 0; length > 0 && (at += qsizetype(random() % (length < 100 ? 5 : 70000))) < length;)
            cuts.push_back(at);
        if (round % 2 == 0)  // cut right behind every CR
            for (qsizetype i = 0; i + 1 < length; ++i)
                if (text[i] == '\r' && (cuts.empty() || cuts.back() < i + 1))
                    cuts.push_back(i + 1);
        std::sort(cuts.begin(), cuts.end());
        // A large text is read once, into a buffer made for the length told (right, or far too
        // small, so that it grows) and its first piece; without a length it is sized first.
        memo.loadText(piecesOf(text, cuts), length < 1000 ? 0 : round % 3 == 0 ? length : length / 2);
        QVERIFY2(memo.text() == text, qPrintable(QString::number(round)));
        QCOMPARE(memo.textLength(), length);
        QCOMPARE(memo.modified(), false);
        const QList<int> starts = referenceLineStarts(text);
        QCOMPARE(memo.lineCount(), starts.size() - (starts.back() == length ? 1 : 0));
        for (int line = 0; line < starts.size(); line += length < 1000 ? 1 : 997)
            QCOMPARE(memo.lineStart(line), starts[line]);
        QCOMPARE(memo.lineStart(int(starts.size()) - 1), starts.back());
        QCOMPARE(memo.lineFromChar(length), int(starts.size()) - 1);
    }
    // Nothing at all, in no pieces or in empty ones.
    memo.loadText([](const platform::Memo::PieceSink&) {});
    QCOMPARE(memo.text(), QByteArray());
    QCOMPARE(memo.lineCount(), 0);
    memo.loadText(piecesOf(QByteArray(), {0, 0}));
    QCOMPARE(memo.textLength(), 0);
    QCOMPARE(memo.lineStart(0), 0);
}

// A source that fails on either of its runs leaves the text, its lines and its flag as they were;
// one that hands over more on its second run than on its first (a file that grew) is loaded whole.
void TestMemo::failedLoadKeepsTheText()
{
    Memo memo;
    memo.setText("old\r\ntext");
    memo.setSelStart(5);
    memo.replaceSelection("\xE4");
    struct Failure {
        qint64 expected;  // told a large length, the source runs once, into a document made at its first piece
        int run;
        bool beforeAnyPiece;
    };
    for (const Failure failure : {Failure{0, 1, false}, Failure{0, 2, false}, Failure{10000000, 1, false},
             Failure{10000000, 1, true}}) {
        int run = 0;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, memo.loadText([&](const platform::Memo::PieceSink& sink) {
            ++run;
            if (run == failure.run && failure.beforeAnyPiece)
                throw std::runtime_error("read error");
            sink("new\r", 4);
            if (run == failure.run)
                throw std::runtime_error("read error");
            sink("\ntext", 5);
        }, failure.expected));
        QCOMPARE(memo.text(), QByteArray("old\r\n\xE4text"));
        QCOMPARE(memo.lineStart(1), 5);
        QCOMPARE(memo.modified(), true);
    }
    int run = 0;
    memo.loadText([&](const platform::Memo::PieceSink& sink) {
        sink("ab\r", 3);
        if (++run == 2)
            sink("\r\xE4\xE4\xE4\xE4", 5);
    });
    QCOMPARE(memo.text(), QByteArray("ab\r\r\xE4\xE4\xE4\xE4"));
    QCOMPARE(memo.lineCount(), 3);
    QCOMPARE(memo.lineStart(2), 4);
}

// The text through a table in one pass gives what the table gives byte by byte, whatever lengths
// the new characters' images have, and leaves modified flag and lines as setText of the result
// would, with nothing to undo and the caret at the start.
void TestMemo::translateTextMapsEveryCharacter()
{
    const platform::ByteTable toEuro = [] {  // three-byte images for all: far longer than the text was
        platform::ByteTable table;
        for (int c = 0; c < 256; ++c)
            table[std::size_t(c)] = c == '\r' || c == '\n' ? static_cast<unsigned char>(c) : 0x80;
        return table;
    }();
    // The new document's room is reckoned from the first piece: a text whose first piece is plain
    // ASCII and whose rest grows needs more, and still comes out whole.
    const QByteArray skewed = QByteArray(300000, 'a') + "\r\n" + QByteArray(400000, '\xE4') + "\r\nz";
    for (const QByteArray& original : {mixedText(700000), skewed})
    for (const platform::ByteTable* table : {&platform::kOemToAnsi, &platform::kAnsiToOem, &toEuro}) {
        for (const bool modified : {false, true}) {
            Memo memo;
            memo.setText(original);
            memo.setSelStart(350001);
            typeChars(memo.editWidget(), QStringLiteral("ab"));
            QVERIFY(memo.canUndo());
            memo.setModified(modified);
            memo.translateText(*table);

            QByteArray expected = original.left(350001) + "ab" + original.mid(350001);
            platform::TranslateBytes(expected.data(), std::size_t(expected.size()), *table);
            QVERIFY(memo.text() == expected);
            QCOMPARE(memo.textLength(), int(expected.size()));
            Memo loaded;
            loaded.setText(expected);
            QCOMPARE(memo.lineCount(), loaded.lineCount());
            QCOMPARE(memo.lineStart(memo.lineCount() - 1), loaded.lineStart(loaded.lineCount() - 1));
            QCOMPARE(memo.modified(), modified);
            QVERIFY(!memo.canUndo());
            QCOMPARE(memo.selStart(), 0);
            QCOMPARE(memo.selLength(), 0);
        }
    }

    Memo empty;
    empty.translateText(platform::kOemToAnsi);
    QCOMPARE(empty.text(), QByteArray());
    QVERIFY(!empty.modified());
}

// Line starts and positions after random changes through every road a change takes (keys,
// clipboard, replacement, line commands, undo), line breaks split and joined (a CR and an LF
// meeting become one break), against the lines of the text as the control divides them.
void TestMemo::positionsFollowEveryKindOfChange()
{
    std::mt19937 random(2109);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QByteArray pieces[] = {"a", "\xE4", "\x80", "\r", "\n", "\r\n", "xy\r\n\xDF", "\n\r", ""};
    const auto somePiece = [&] { return pieces[pick(0, int(std::size(pieces)) - 1)]; };
    Memo memo;
    // The lines as the control divides them: after LF, and after a CR that no LF follows.
    const auto checkLines = [&memo] {
        const QByteArray text = memo.text();
        QList<int> starts{0};
        for (int i = 0; i < text.size(); ++i)
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
                starts.append(i + 1);
        QCOMPARE(memo.textLength(), int(text.size()));
        const int controlLines = int(starts.size());
        QCOMPARE(memo.lineCount(), starts.last() == text.size() ? controlLines - 1 : controlLines);
        for (int line = 0; line < controlLines; ++line) {
            QCOMPARE(memo.lineStart(line), starts[line]);
            const int end = line + 1 < controlLines ? starts[line + 1] : int(text.size()) + 1;
            for (int p = starts[line]; p < end; ++p)
                QCOMPARE(memo.lineFromChar(p), line);
        }
    };
    memo.setText("ab\xE4\r\nc\rd\n\x80\r\n\r\nend");
    checkLines();
    if (QTest::currentTestFailed())
        return;
    QWidget* edit = memo.editWidget();
    for (int step = 0; step < 400; ++step) {
        const int length = memo.textLength();
        const int at = pick(0, length);
        QByteArray inserted;
        switch (pick(0, 8)) {
        case 0:
            memo.setSelStart(at);
            typeChars(edit, platform::cp1252ToQString(somePiece().left(1)));
            break;
        case 1:
            memo.setSelStart(at);
            sendKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            break;
        case 2:
            memo.setSelStart(at);
            if (pick(0, 1))
                sendKey(edit, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
            else
                sendKey(edit, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
            break;
        case 3:
            memo.setSelStart(at);
            memo.setSelLength(pick(0, std::min(6, length - at)));
            memo.replaceSelection(somePiece() + somePiece());
            break;
        case 4:
            if (pick(0, 1)) {
                memo.replaceLine(pick(0, memo.lineCount()), somePiece() + somePiece());
            } else {
                const int first = pick(0, memo.lineCount());
                const int last = pick(first, memo.lineCount());
                if (pick(0, 1))
                    memo.shiftLinesRight(first, last);
                else
                    memo.shiftLinesLeft(first, last);
            }
            break;
        case 5:
            if (memo.lineCount() > 3)
                memo.deleteLine(pick(0, memo.lineCount()));
            break;
        case 6:
            memo.undo();
            break;
        case 7:
            for (int k = pick(0, 9); k > 0; --k)
                inserted += somePiece();
            memo.setText(inserted);
            break;
        default:
            memo.setSelStart(at);
            memo.setSelLength(pick(0, std::min(6, length - at)));
            if (pick(0, 1)) {
                memo.cutToClipboard();
            } else {
                QApplication::clipboard()->setText(platform::cp1252ToQString(somePiece() + "q" + somePiece()));
                memo.pasteFromClipboard();
            }
            break;
        }

        checkLines();
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after step %1").arg(step)));
        memo.setSelStart(at);
        QCOMPARE(memo.selStart(), std::min(at, memo.textLength()));
    }
}

void TestMemo::lineChangesCannotBeUndone()
{
    Memo memo;
    memo.setText("a\r\nb");
    memo.setSelStart(4);
    typeChars(memo.editWidget(), "xy");
    QVERIFY(memo.canUndo());
    memo.replaceLine(0, "z");
    QVERIFY(!memo.canUndo());
    // With the undo state gone this call does nothing: the typed "xy" stays and the line is not
    // changed back.
    memo.undo();
    QCOMPARE(memo.text(), QByteArray("z\r\nbxy"));

    typeChars(memo.editWidget(), "q");
    QVERIFY(memo.canUndo());
    memo.deleteLine(1);
    memo.undo();
    QCOMPARE(memo.text(), QByteArray("zq\r\n"));
}

void TestMemo::modifiedFlag()
{
    Memo memo;
    QVERIFY(!memo.modified());
    memo.setText("abc");
    QVERIFY(!memo.modified());

    // Moving the caret and selecting change nothing.
    memo.setSelStart(1);
    memo.setSelLength(1);
    memo.selectAll();
    QVERIFY(!memo.modified());

    typeChars(memo.editWidget(), "x");
    QVERIFY(memo.modified());
    // Loading a whole text clears the flag that the typing had set.
    memo.setText("abc");
    QVERIFY(!memo.modified());

    memo.setSelStart(3);
    sendKey(memo.editWidget(), Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QCOMPARE(memo.text(), QByteArray("ab"));
    QVERIFY(memo.modified());

    // After the flag is cleared, an undo sets it again.
    memo.setModified(false);
    memo.undo();
    QCOMPARE(memo.text(), QByteArray("abc"));
    QVERIFY(memo.modified());

    // Sets the flag through a command and leaves something to undo, so the checks after clear show
    // that it resets both.
    memo.replaceSelection("new");
    memo.clear();
    QVERIFY(!memo.modified());
    QVERIFY(!memo.canUndo());
    memo.setModified(true);
    QVERIFY(memo.modified());
}

// The edit area learns what a change did only after it is made: clearing the flag right after
// any change, before anything else is asked, must still hold, and the change must be complete.
void TestMemo::flagClearedRightAfterAChange_data()
{
    // A letter in the first column picks the action in the test below; the second holds the text
    // expected after it, starting from "ab\r\ncd" with the caret at 2, just before the break.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("typed key") << "t" << b("ab\xE4\r\ncd");
    QTest::newRow("Enter") << "E" << b("ab\r\n\r\ncd");
    QTest::newRow("Backspace") << "B" << b("a\r\ncd");
    // One Delete in front of CR LF removes both bytes.
    QTest::newRow("Delete of a break") << "D" << b("abcd");
    QTest::newRow("paste") << "p" << b("abx\r\ny\r\n\r\ncd");
    // The cut takes positions 1 and 2, the "b" and the CR, and leaves the LF behind as a lone
    // break.
    QTest::newRow("cut") << "X" << b("a\ncd");
    QTest::newRow("replacement") << "r" << b("abZ\r\ncd");
    QTest::newRow("undo") << "u" << b("ab\r\ncd");
}

void TestMemo::flagClearedRightAfterAChange()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, after);

    Memo memo;
    memo.setText("ab\r\ncd");
    QWidget* edit = memo.editWidget();
    memo.setSelStart(2);
    if (change == QLatin1String("t")) {
        typeChars(edit, QStringLiteral("\u00e4"));
    } else if (change == QLatin1String("E")) {
        sendKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    } else if (change == QLatin1String("B")) {
        sendKey(edit, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    } else if (change == QLatin1String("D")) {
        sendKey(edit, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
    } else if (change == QLatin1String("p")) {
        QApplication::clipboard()->setText(QStringLiteral("x\ny\n"));
        memo.pasteFromClipboard();
    } else if (change == QLatin1String("X")) {
        memo.setSelStart(1);
        memo.setSelLength(2);
        memo.cutToClipboard();
    } else if (change == QLatin1String("r")) {
        memo.replaceSelection("Z");
    } else {
        // Makes a change to take back and clears its flag, so that the flag in question is the one
        // set by the undo.
        typeChars(edit, QStringLiteral("q"));
        memo.setModified(false);
        memo.undo();
    }
    // Has to follow the change directly. A read of the text or the flag in between could let the
    // memo catch up with the change and hide the case tested here.
    memo.setModified(false);
    QVERIFY(!memo.modified());
    QCOMPARE(memo.text(), after);
    QCOMPARE(memo.textLength(), int(after.size()));
    // Asked a second time because reading the text and its length must not bring the flag back on.
    QVERIFY(!memo.modified());
    // Clearing the flag leaves the undo state alone. This holds in the undo row too, since an undo
    // can itself be undone.
    QVERIFY(memo.canUndo());
}

void TestMemo::undoToggles()
{
    Memo memo;
    memo.setText("Hallo");
    QVERIFY(!memo.canUndo());
    memo.undo();  // nothing to take back
    QCOMPARE(memo.text(), QByteArray("Hallo"));

    memo.setSelStart(5);
    typeChars(memo.editWidget(), " Welt");
    memo.undo();
    QCOMPARE(memo.text(), QByteArray("Hallo"));
    // There is one level of undo that switches back and forth: the second call restores what the
    // first took away.
    memo.undo();
    QCOMPARE(memo.text(), QByteArray("Hallo Welt"));
    // The text brought back is selected.
    QCOMPARE(memo.selStart(), 5);
    QCOMPARE(memo.selText(), QByteArray(" Welt"));
    memo.undo();
    QCOMPARE(memo.text(), QByteArray("Hallo"));

    // Undo across non-ASCII text keeps the positions right.
    memo.setText("\x80\x80\x80");
    memo.setSelStart(1);
    memo.setSelLength(1);
    // Replaces one character of three UTF-8 bytes by two characters of two bytes each, so both the
    // character count and the byte count change across the undo.
    memo.replaceSelection("\x9f\x9f");
    QCOMPARE(memo.text(), QByteArray("\x80\x9f\x9f\x80"));
    memo.undo();
    QCOMPARE(memo.text(), QByteArray("\x80\x80\x80"));
    memo.undo();
    QCOMPARE(memo.text(), QByteArray("\x80\x9f\x9f\x80"));
    QVERIFY(memo.canUndo());

    memo.setText("neu");
    QVERIFY(!memo.canUndo());
}

// A start text, a script of actions, and the text after one undo.
//   t:xyz  type the characters      B  Backspace     D  Delete     L  caret one left
//   sN,M   select from N, length M  p:xyz paste      R  cut
void TestMemo::undoMerging_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QByteArray>("afterUndo");

    QTest::newRow("typing merges") << b("") << 0 << QStringList{"t:abc", "t:def"} << b("");
    QTest::newRow("typed then pasted merge") << b("") << 0 << QStringList{"t:ab", "p:cd"} << b("");
    QTest::newRow("insertion elsewhere starts anew") << b("") << 0 << QStringList{"t:abc", "L", "t:x"} << b("abc");
    // The record is a position: where the caret went in between does not matter.
    QTest::newRow("caret away and back still merges") << b("") << 0 << QStringList{"t:ab", "L", "R>", "t:c"}
                                                      << b("");
    QTest::newRow("typing in front of the last typing merges") << b("") << 0
                                                               << QStringList{"t:ab", "L", "L", "t:c"} << b("");
    QTest::newRow("Backspace run") << b("hello") << 5 << QStringList{"B", "B", "B"} << b("hello");
    QTest::newRow("Delete run") << b("hello") << 0 << QStringList{"D", "D", "D"} << b("hello");
    QTest::newRow("deletion after typing is new") << b("") << 0 << QStringList{"t:abc", "B"} << b("abc");
    QTest::newRow("typing after deletion is new") << b("ab") << 2 << QStringList{"B", "L", "t:x"} << b("a");
    QTest::newRow("typing over a selection is one") << b("hello") << 0 << QStringList{"s1,3", "t:a", "t:b"}
                                                    << b("hello");
    QTest::newRow("Enter is typing") << b("ab") << 1 << QStringList{"t:x", "E", "t:y"} << b("ab");
    QTest::newRow("Backspace then Delete at one place merge") << b("abcd") << 2 << QStringList{"B", "D"} << b("abcd");
    QTest::newRow("Backspace, caret away and back, Backspace") << b("abcd") << 4 << QStringList{"B", "L", "R>", "B"}
                                                              << b("abcd");
    QTest::newRow("cut then paste in its place is one") << b("abcd") << 0 << QStringList{"s0,2", "X", "p:zz"}
                                                        << b("abcd");
    QTest::newRow("paste elsewhere after cut is new") << b("abcd") << 0 << QStringList{"s0,2", "X", "R>", "p:zz"}
                                                      << b("cd");
}

void TestMemo::undoMerging()
{
    QFETCH(QByteArray, start);
    QFETCH(int, caret);
    QFETCH(QStringList, script);
    QFETCH(QByteArray, afterUndo);

    Memo memo;
    memo.setText(start);
    memo.setSelStart(caret);
    QWidget* edit = memo.editWidget();
    for (const QString& step : script) {
        if (step.startsWith(QLatin1String("t:"))) {
            typeChars(edit, step.mid(2));
        } else if (step == QLatin1String("B")) {
            sendKey(edit, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        } else if (step == QLatin1String("D")) {
            sendKey(edit, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
        } else if (step == QLatin1String("L")) {
            sendKey(edit, Qt::Key_Left, Qt::NoModifier, QString());
        } else if (step == QLatin1String("R>")) {
            // The step "R>" presses the Right key; the cut is the step "X".
            sendKey(edit, Qt::Key_Right, Qt::NoModifier, QString());
        } else if (step == QLatin1String("E")) {
            sendKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        } else if (step == QLatin1String("X")) {
            memo.cutToClipboard();
        } else if (step.startsWith(QLatin1String("p:"))) {
            QApplication::clipboard()->setText(step.mid(2));
            memo.pasteFromClipboard();
        } else if (step.startsWith(QLatin1Char('s'))) {
            // "s1,3" loses its first letter and is split into start 1 and length 3. The start is
            // set first, because the length counts from it.
            const QStringList parts = step.mid(1).split(QLatin1Char(','));
            memo.setSelStart(parts[0].toInt());
            memo.setSelLength(parts[1].toInt());
        } else {
            // A mistyped step fails the row, since skipping it would test another sequence than
            // the one written down.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
    memo.undo();
    QCOMPARE(memo.text(), afterUndo);
}

void TestMemo::sizeLimitOnTyping()
{
    Memo memo;
    memo.setMaxLength(5);
    memo.setText("abcdefgh");  // a whole text ignores the limit
    QCOMPARE(memo.text(), QByteArray("abcdefgh"));

    memo.setText("abc");
    memo.setSelStart(3);
    // Three characters leave room for two more, so "x" and "y" go in and "z" is refused.
    QTest::keyClicks(memo.editWidget(), "xyz");
    QCOMPARE(memo.text(), QByteArray("abcxy"));

    // Typing over a selection fits, since the selection goes.
    memo.setSelStart(1);
    memo.setSelLength(1);
    QTest::keyClicks(memo.editWidget(), "Q");
    QCOMPARE(memo.text(), QByteArray("aQcxy"));

    // Enter needs two characters of room; with one left it is refused whole.
    memo.setText("abcd");
    memo.setSelStart(4);
    QTest::keyClick(memo.editWidget(), Qt::Key_Return);
    QCOMPARE(memo.text(), QByteArray("abcd"));
    memo.setMaxLength(6);
    QTest::keyClick(memo.editWidget(), Qt::Key_Return);
    QCOMPARE(memo.text(), QByteArray("abcd\r\n"));

    // Commands that replace the selection are not cut.
    memo.replaceSelection("0123456789");
    QCOMPARE(memo.text(), QByteArray("abcd\r\n0123456789"));
    // A limit of 0 means no limit, so typing works again although the text is already longer than
    // the earlier limits.
    memo.setMaxLength(0);
    QTest::keyClicks(memo.editWidget(), "z");
    QCOMPARE(memo.text(), QByteArray("abcd\r\n0123456789z"));
}

void TestMemo::sizeLimitOnPaste()
{
    Memo memo;
    memo.setText("abc");
    memo.setMaxLength(5);
    memo.setSelStart(3);
    QApplication::clipboard()->setText(QStringLiteral("12345"));
    memo.pasteFromClipboard();
    // Unlike the refused Enter key, a paste that is too long is shortened: 3 characters are there,
    // so 2 of the 5 fit.
    QCOMPARE(memo.text(), QByteArray("abc12"));
    QCOMPARE(memo.selStart(), 5);

    // A full text takes nothing more.
    memo.pasteFromClipboard();
    QCOMPARE(memo.text(), QByteArray("abc12"));

    // The cut never splits a line break.
    memo.setText("abc");
    memo.setSelStart(3);
    QApplication::clipboard()->setText(QStringLiteral("1\n2"));
    memo.pasteFromClipboard();
    // On entry the text becomes "1\r\n2". Two characters fit, which would end the paste between CR
    // and LF, so it stops after the "1".
    QCOMPARE(memo.text(), QByteArray("abc1"));

    // The selection's room counts.
    memo.setText("abcde");
    memo.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("vwxyz!"));
    memo.pasteFromClipboard();
    // The five selected characters make way first, so five of the six new ones fit although the
    // text was full.
    QCOMPARE(memo.text(), QByteArray("vwxyz"));
}

void TestMemo::clipboardBothWays()
{
    QClipboard* clipboard = QApplication::clipboard();
    Memo memo;
    memo.setText("a\x80\r\nb\x81\x9f");
    memo.selectAll();
    memo.copyToClipboard();
    // On the clipboard a break is a single LF. Byte 0x81, which has no character of its own in
    // 1252, travels as U+0081 and can so come back unchanged.
    QCOMPARE(clipboard->text(), QString::fromUtf8("a\xe2\x82\xac\nb\xc2\x81\xc5\xb8"));
    QVERIFY(!memo.modified());

    // Copy and cut without a selection leave the clipboard alone.
    clipboard->setText(QStringLiteral("kept"));
    memo.setSelStart(1);
    memo.copyToClipboard();
    memo.cutToClipboard();
    QCOMPARE(clipboard->text(), QStringLiteral("kept"));
    QCOMPARE(memo.text(), QByteArray("a\x80\r\nb\x81\x9f"));

    memo.setSelStart(1);
    // Three characters from 1 are the euro sign, the CR and the LF, so the cut joins the two
    // lines.
    memo.setSelLength(3);
    memo.cutToClipboard();
    QCOMPARE(clipboard->text(), QString::fromUtf8("\xe2\x82\xac\n"));
    QCOMPARE(memo.text(), QByteArray("ab\x81\x9f"));

    // Any break becomes CR LF; what 1252 cannot hold becomes "?"; Tabs stay.
    memo.setText("");
    clipboard->setText(QString::fromUtf8("x\ny\r\nz\rw\xe2\x82\xac\xc5\x82\t\xf0\x9f\x98\x80."));
    memo.pasteFromClipboard();
    // The last character before the dot takes two UTF-16 units but must give one question mark,
    // not two.
    QCOMPARE(memo.text(), QByteArray("x\r\ny\r\nz\r\nw\x80?\t?."));
    QCOMPARE(memo.selStart(), memo.textLength());

    // Nothing on the clipboard: nothing changes.
    clipboard->clear();
    memo.pasteFromClipboard();
    QCOMPARE(memo.text(), QByteArray("x\r\ny\r\nz\r\nw\x80?\t?."));

    memo.selectAll();
    memo.clearSelection();
    QCOMPARE(memo.text(), QByteArray());
    // The clipboard was emptied above and stays so, which shows that clearSelection deletes
    // without copying.
    QCOMPARE(clipboard->text(), QString());
    // Deleting with only a caret deletes nothing.
    memo.setText("ab");
    memo.clearSelection();
    QCOMPARE(memo.text(), QByteArray("ab"));
}

void TestMemo::dropIsFilteredLikePaste()
{
    Memo memo;
    memo.resize(300, 100);
    memo.show();
    memo.setMaxLength(6);
    auto* area = qobject_cast<QAbstractScrollArea*>(memo.editWidget());
    QMimeData data;
    // The six characters as dropped would just meet the limit of 6. The break becomes two
    // characters on entry, which makes seven, so the limit must be applied to the converted text
    // and the "w" falls away.
    data.setText(QString::fromUtf8("\xc5\x82\nxyzw"));  // ł, a break, and one more than fits
    const QPointF at(2, 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The events go to the viewport, the child widget in which a scroll area receives its mouse
    // and drag events. The enter event comes first, as in a real drag.
    QApplication::sendEvent(area->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area->viewport(), &drop);
    QCOMPARE(memo.text(), QByteArray("?\r\nxyz"));
    QVERIFY(memo.modified());
}

void TestMemo::typedCharactersOutside1252BecomeQuestionMarks()
{
    Memo memo;
    QWidget* edit = memo.editWidget();
    typeChars(edit, QString::fromUtf8("\xc3\xa4\xe2\x82\xac\xc5\x82"));  // ä € ł
    // Both units go in one event because typeChars would split the pair into two.
    sendKey(edit, 0, Qt::NoModifier, QString::fromUtf8("\xf0\x9f\x98\x80"));  // one character, two UTF-16 units
    QCOMPARE(memo.text(), QByteArray("\xe4\x80??"));

    // Enter gives CR LF; the Tab character that Ctrl+I carries is entered as it comes.
    memo.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    sendKey(edit, Qt::Key_I, Qt::ControlModifier, QStringLiteral("\t"));
    QCOMPARE(memo.text(), QByteArray("\r\n\t"));
    QCOMPARE(memo.lineCount(), 2);

    // A key with Alt types nothing, whatever text it carries.
    sendKey(edit, Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"));
    sendKey(edit, 0, Qt::AltModifier, QString::fromUtf8("\xc5\x82"));
    QCOMPARE(memo.text(), QByteArray("\r\n\t"));

    // Characters from an input method are filtered the same way.
    QInputMethodEvent commit;
    // Text from an input method arrives as a commit string and not as key events, so it takes a
    // different road into the edit area. Here 1252 holds the first character, as 0x9C, but not the
    // second.
    commit.setCommitString(QString::fromUtf8("\xc5\x93\xc4\x9b"));  // œ ě
    QApplication::sendEvent(edit, &commit);
    QCOMPARE(memo.text(), QByteArray("\r\n\t\x9c?"));
}

void TestMemo::tabIsNotTaken()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Created without a parent; adding the widgets to the layout makes them children of the
    // window, which deletes them.
    auto* memo = new Memo;
    auto* other = new QLineEdit;
    layout->addWidget(memo);
    layout->addWidget(other);
    window.show();
    // focusWidget reports the focus of the active window, so the checks below need this window to
    // be active first.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    memo->setFocus();
    // Focus given to the memo ends up in its inner edit widget, the one that has to receive the
    // keys.
    QCOMPARE(QApplication::focusWidget(), memo->editWidget());
    QTest::keyClick(memo->editWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), other);
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), memo->editWidget());
    QCOMPARE(memo->text(), QByteArray());
}

void TestMemo::menuShortcutsReachTheMenu()
{
    QMainWindow window;
    auto* memo = new Memo;
    window.setCentralWidget(memo);
    // Several of these are common editing keys in text controls, such as Ctrl+Z, Ctrl+X or Ctrl+A.
    // The edit area must leave them to the window's actions.
    const QList<QKeySequence> keys{
        QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::Key_K),
        QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_X),
        QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::CTRL | Qt::Key_A),
        QKeySequence(Qt::CTRL | Qt::Key_G), QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_N),
        QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_P),
        QKeySequence(Qt::CTRL | Qt::Key_T), QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::Key_U),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
        QKeySequence(Qt::Key_F3)};
    QStringList fired;
    for (const QKeySequence& key : keys) {
        auto* action = new QAction(key.toString(), &window);
        action->setShortcut(key);
        // A shortcut works only once its action belongs to a widget; adding it to the window makes
        // it valid while the window is active.
        window.addAction(action);
        QObject::connect(action, &QAction::triggered, [&fired, key] { fired << key.toString(); });
    }
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    memo->setText("eins\r\nzwei\r\ndrei");
    // Position 6 is the start of "zwei", with text on both sides, so an editing key taken by the
    // control would show as a change.
    memo->setSelStart(6);
    memo->setFocus();

    for (const QKeySequence& key : keys) {
        const QKeyCombination combination = key[0];
        QTest::keyClick(memo->editWidget(), combination.key(), combination.keyboardModifiers());
    }
    QStringList expected;
    for (const QKeySequence& key : keys)
        expected << key.toString();
    // Compares order and number as well: one shortcut fired twice or not at all makes the lists
    // differ.
    QCOMPARE(fired, expected);
    QCOMPARE(memo->text(), QByteArray("eins\r\nzwei\r\ndrei"));
    QVERIFY(!memo->modified());
}

namespace {

// Renders the edit area and counts the pixels that are text, and those of the given colour.
struct Ink {
    // Lightness is the mean of the largest and smallest colour part, so pure red at 127 counts
    // here too. The grab covers the whole widget, so dark pixels other than text are included and
    // a count means something only next to another render of the same size.
    int dark = 0;
    int coloured = 0;
};

Ink render(Memo& memo, const QColor& colour)
{
    QImage image = memo.grab().toImage().convertToFormat(QImage::Format_RGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() < 160)
                ++ink.dark;
            // The colour is compared with red alone; for any other colour the count stays 0.
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90 && colour == Qt::red)
                ++ink.coloured;
        }
    }
    return ink;
}

}  // namespace

void TestMemo::editorFont()
{
    Memo memo;
    memo.resize(400, 120);
    memo.show();
    memo.setText("MMMMMMMM\r\nWWWWWWWW");

    // The checks compare renders with each other and not with fixed numbers, because Qt
    // substitutes another family where this one is not installed.
    QFont font(QStringLiteral("DejaVu Sans"), 12);
    memo.setEditorFont(font, Qt::black);
    const Ink regular = render(memo, Qt::black);
    QVERIFY(regular.dark > 0);

    font.setBold(true);
    memo.setEditorFont(font, Qt::black);
    QCOMPARE(memo.editorFont(), font);
    const Ink bold = render(memo, Qt::black);
    // Bold has to add more than a tenth: with 1000 dark pixels in the regular render it needs over
    // 1100.
    QVERIFY2(bold.dark > regular.dark * 11 / 10, qPrintable(QStringLiteral("%1 vs %2").arg(bold.dark).arg(regular.dark)));

    font.setBold(false);
    font.setPointSize(20);
    memo.setEditorFont(font, Qt::red);
    const Ink large = render(memo, Qt::red);
    QVERIFY(large.coloured > regular.dark);

    // Strike-out has no style of its own in the control: it must still show, also on new text.
    font.setPointSize(12);
    memo.setEditorFont(font, Qt::black);
    memo.setText("");
    // Measures the widget without text, as the floor for the comparison of the dashes.
    const Ink empty = render(memo, Qt::black);
    font.setStrikeOut(true);
    // The font is set while the text is still empty, so the dashes that follow are new text that
    // has to pick up the strike-out.
    memo.setEditorFont(font, Qt::black);
    memo.setText("--------");
    // Lets pending events run before the picture is taken.
    QTest::qWait(10);
    const Ink dashes = render(memo, Qt::black);
    // The same family and size without strike-out, so the line through the text is the difference
    // between the two renders.
    memo.setEditorFont(QFont(font.family(), 12), Qt::black);
    const Ink plainDashes = render(memo, Qt::black);
    QVERIFY2(dashes.dark > plainDashes.dark && plainDashes.dark > empty.dark,
        qPrintable(QStringLiteral("%1 %2 %3").arg(dashes.dark).arg(plainDashes.dark).arg(empty.dark)));
    // The last font change came after the last setText, so a flag set by it would still be seen
    // here.
    QVERIFY(!memo.modified());
}

void TestMemo::keysAsTheEditControl_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    for (const KeyRow& row : keyRows())
        QTest::newRow(qPrintable(row.name)) << row.start << row.keys << row.text << row.selStart << row.selLength;
}

void TestMemo::keysAsTheEditControl()
{
    QFETCH(QByteArray, start);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);

    Memo memo;
    memo.resize(600, 400);
    memo.show();
    memo.setText(start);
    for (const QString& key : keys) {
        if (key == QLatin1String("ctrl+z"))
            memo.undo();  // the window's menu shortcut
        else
            pressNamed(memo.editWidget(), key);
    }
    QCOMPARE(memo.text(), text);
    QCOMPARE(memo.selStart(), selStart);
    QCOMPARE(memo.selLength(), selLength);
}

// Alt would make a rectangular selection and Ctrl a second one: the edit control has one selection.
void TestMemo::mouseMakesOneSelection()
{
    Memo memo;
    memo.resize(400, 200);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    memo.setText("abcd\r\nefgh\r\nijkl");
    auto* area = qobject_cast<QAbstractScrollArea*>(memo.editWidget());
    QWidget* view = area->viewport();
    const int lineHeight = QFontMetrics(memo.editorFont()).height();
    const auto at = [&](int column, int line) {
        return QPoint(1 + column * QFontMetrics(memo.editorFont()).horizontalAdvance(QLatin1Char('a')),
            line * lineHeight + lineHeight / 2);
    };
    QTest::mousePress(view, Qt::LeftButton, Qt::AltModifier, at(1, 0));
    QMouseEvent move(QEvent::MouseMove, at(2, 2), view->mapToGlobal(at(2, 2)), Qt::NoButton, Qt::LeftButton,
        Qt::AltModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::AltModifier, at(2, 2));
    // A run of text over three lines, and the clipboard gets that run, not a block of columns.
    QCOMPARE(memo.selStart(), 1);
    QVERIFY2(memo.selLength() > 8, qPrintable(QString::number(memo.selLength())));
    memo.copyToClipboard();
    QCOMPARE(QApplication::clipboard()->text(), QString::fromLatin1(memo.selText()).replace("\r\n", "\n"));

    memo.setText("abcd\r\nefgh");
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at(1, 0));
    QTest::qWait(500);  // no double click
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, at(1, 1));
    typeChars(memo.editWidget(), QStringLiteral("X"));
    QCOMPARE(memo.text(), b("abcd\r\neXfgh"));
}

// Neither Ctrl with the wheel nor a zoom key of the control underneath changes the text's size.
void TestMemo::noZoom()
{
    Memo memo;
    memo.resize(400, 120);
    memo.show();
    memo.setText("MMMMMMMM\r\nWWWWWWWW");
    const Ink before = render(memo, Qt::black);
    QWidget* view = qobject_cast<QAbstractScrollArea*>(memo.editWidget())->viewport();
    for (int step = 0; step < 3; ++step) {
        QWheelEvent wheel(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        sendKey(memo.editWidget(), Qt::Key_Plus, Qt::ControlModifier, QString());
        sendKey(memo.editWidget(), Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier, QString());
    }
    QCOMPARE(render(memo, Qt::black).dark, before.dark);
    QCOMPARE(memo.text(), b("MMMMMMMM\r\nWWWWWWWW"));
}

TARNEX_TEST_MAIN(TestMemo)

#include "test_memo.moc"
