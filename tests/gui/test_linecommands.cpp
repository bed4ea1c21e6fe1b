// The line commands on a bare edit area: texts, selections, results and the modified flag.
#include "editor/linecommands.h"
#include "platform/core/errors.h"
#include "platform/core/linebreaks.h"
#include "platform/editarea/memo.h"
#include "testui.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QFile>
#include <QScrollBar>
#include <memory>
#include <sys/resource.h>

using Command = void (*)(platform::Memo&);
// Makes the function pointer usable as a test data column, so that one table can name the command
// along with its text. The alias gives the macro a plain type name, and it has to stand at global
// scope.
Q_DECLARE_METATYPE(Command)

namespace {

// Used to show that a long line is handled whole and not cut at some buffer length.
const QByteArray kLong(5000, 'x');

// Lets the process map no more than `room` bytes beyond what it has mapped now, while it lasts.
class AddressSpaceLimit {
public:
    // Reads the present size from the VmSize line, which the kernel gives in kB, and sets the
    // limit that far plus room. For "VmSize: 123456 kB" the number left after trimming and
    // splitting is 123456, which makes 126418944 bytes.
    explicit AddressSpaceLimit(rlim_t room)
    {
        // The old limits are kept first, because the destructor puts them back.
        getrlimit(RLIMIT_AS, &saved_);
        QFile status(QStringLiteral("/proc/self/status"));
        rlim_t mapped = 0;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    mapped = rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
        // Starting from a copy leaves the hard limit as it was. The soft one can therefore be
        // raised again later without special rights.
        rlimit lowered = saved_;
        lowered.rlim_cur = mapped + room;
        setrlimit(RLIMIT_AS, &lowered);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    // A copy would restore the limits a second time, at a moment of its own.
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit saved_{};
};

}  // namespace

// Most checks compare a command's outcome either with a table or with a second memo that reaches
// the same result by a plainer way. Positions and lengths count the characters of the 1252 text,
// and CR LF counts as two.
class LineCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<platform::Memo> memo;

    // The text comes first, since the positions refer to it. The final check makes sure that a
    // modified flag seen later was set by the command and not by this preparation.
    void prepare(const QByteArray& text, int start, int length)
    {
        memo->setText(text);
        memo->setSelStart(start);
        memo->setSelLength(length);
        QVERIFY(!memo->modified());
    }

    // QFETCH and QTEST look the columns up by these names, so a name changed here has to change in
    // commands() as well.
    static void addColumns()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("expectedStart");
        QTest::addColumn<int>("expectedLength");
        QTest::addColumn<bool>("modified");
    }

private slots:
    // Qt Test calls init and cleanup around each test function and each of its data rows. No row
    // inherits a selection, size limit or modified flag from the one before.
    void init() { memo = std::make_unique<platform::Memo>(); }
    void cleanup() { memo.reset(); }

    void commands_data()
    {
        addColumns();
        // Variables of the exact column type: the data stream operator takes the column's type
        // from its argument.
        const Command del = &linecommands::deleteCurrentLine;
        const Command rest = &linecommands::deleteToEndOfLine;
        const Command right = &linecommands::shiftBlockRight;
        const Command left = &linecommands::shiftBlockLeft;

        // Delete the current line: only the line of the selection start goes, with its break; the
        // last line leaves the break in front of it.
        QTest::newRow("del last line, no final break") << del << QByteArray("a\r\nb") << 3 << 0
                                                       << QByteArray("a\r\n") << 3 << 0 << true;
        // Position 3 is the 'b', behind 'a', CR and LF. The line goes with its own break, so the
        // outcome equals that of the row above, where it had none.
        QTest::newRow("del last line, final break") << del << QByteArray("a\r\nb\r\n") << 3 << 0
                                                    << QByteArray("a\r\n") << 3 << 0 << true;
        // The caret ends at the start of the removed line, not at its old column 1.
        QTest::newRow("del first of three") << del << QByteArray("ab\r\ncd\r\nef") << 1 << 0
                                            << QByteArray("cd\r\nef") << 0 << 0 << true;
        // The selection runs from 1 to 7 and so reaches into "cd", yet that line stays; the
        // selection collapses to a caret.
        QTest::newRow("del selection over lines: start line only")
            << del << QByteArray("ab\r\ncd\r\nef") << 1 << 6 << QByteArray("cd\r\nef") << 0 << 0 << true;
        // Nothing can be removed here, but the modified flag is set all the same.
        QTest::newRow("del empty text") << del << QByteArray() << 0 << 0 << QByteArray() << 0 << 0 << true;
        // Position 3 is the empty piece behind the last break: the text stays, the flag is set.
        QTest::newRow("del behind final break") << del << QByteArray("a\r\n") << 3 << 0 << QByteArray("a\r\n") << 3
                                                << 0 << true;
        // The empty line consists of its break alone, so two characters go and 'b' moves up to
        // position 3.
        QTest::newRow("del empty middle line") << del << QByteArray("a\r\n\r\nb") << 3 << 0
                                               << QByteArray("a\r\nb") << 3 << 0 << true;
        QTest::newRow("del long line") << del << QByteArray("a\r\n" + kLong + "\r\nb") << 4000 << 0
                                       << QByteArray("a\r\nb") << 3 << 0 << true;

        // Delete to the end of the line.
        QTest::newRow("rest column 3 of first line") << rest << QByteArray("abcdef\r\nxy") << 3 << 0
                                                     << QByteArray("abc\r\nxy") << 3 << 0 << true;
        // At the start of a later line the whole content goes and the break stays, leaving an
        // empty line.
        QTest::newRow("rest at start of other line") << rest << QByteArray("ab\r\ncd\r\nef") << 4 << 0
                                                     << QByteArray("ab\r\n\r\nef") << 4 << 0 << true;
        // Position 0 is a case of its own: nothing is cut and the flag stays clear, unlike at the
        // start of other lines.
        QTest::newRow("rest at position 0") << rest << QByteArray("abc") << 0 << 0 << QByteArray("abc") << 0 << 0
                                            << false;
        // The selection runs from 2 to 9, over the break and the 'x'. The cut goes from its start
        // to the end of the first line, and the second line keeps its text.
        QTest::newRow("rest with selection leaves a caret")
            << rest << QByteArray("abcdef\r\nxyz") << 2 << 7 << QByteArray("ab\r\nxyz") << 2 << 0 << true;
        QTest::newRow("rest at end of line still marks") << rest << QByteArray("abc\r\nd") << 3 << 0
                                                         << QByteArray("abc\r\nd") << 3 << 0 << true;
        // The long line starts at 3, so a caret at 4503 leaves 4503 - 3 = 4500 of its characters.
        QTest::newRow("rest in a long line keeps its head")
            << rest << QByteArray("a\r\n" + kLong + "tail") << 4503 << 0 << QByteArray("a\r\n" + kLong.left(4500))
            << 4503 << 0 << true;

        // Shift right: a blank before every covered line, the selection grows by one per line.
        QTest::newRow("right caret in empty text") << right << QByteArray() << 0 << 0 << QByteArray(" ") << 0 << 1
                                                   << true;
        // A caret covers the line it stands in. The start stays at 1 and the length grows from 0
        // to 1, so the caret becomes a selection.
        QTest::newRow("right caret covers its line") << right << QByteArray("ab\r\ncd") << 1 << 0
                                                     << QByteArray(" ab\r\ncd") << 1 << 1 << true;
        // The end, position 4, is the start of "cd", and this line counts as covered. Two lines
        // get a blank, 4 + 2 = 6, and "ef" stays.
        QTest::newRow("right selection ending at a line start")
            << right << QByteArray("ab\r\ncd\r\nef") << 0 << 4 << QByteArray(" ab\r\n cd\r\nef") << 0 << 6 << true;
        // The end, position 8, lies on the empty piece behind the last break, which makes three
        // covered lines: 8 + 3 = 11.
        QTest::newRow("right whole lines with final break takes the empty line too")
            << right << QByteArray("ab\r\ncd\r\n") << 0 << 8 << QByteArray(" ab\r\n cd\r\n ") << 0 << 11 << true;
        QTest::newRow("right empty line gets its blank")
            << right << QByteArray("a\r\n\r\nb") << 0 << 6 << QByteArray(" a\r\n \r\n b") << 0 << 9 << true;
        QTest::newRow("right keeps a Tab") << right << QByteArray("\tx") << 0 << 0 << QByteArray(" \tx") << 0 << 1
                                           << true;
        QTest::newRow("right long line whole") << right << kLong << 0 << 0 << QByteArray(' ' + kLong) << 0 << 1
                                               << true;

        // Shift left: at most one leading blank per line; Tabs and empty lines stay.
        QTest::newRow("left two blanks lose one") << left << QByteArray("  ab") << 0 << 4 << QByteArray(" ab") << 0
                                                  << 3 << true;
        // A Tab is not a blank. Nothing is changed, and in contrast to the delete commands the
        // flag stays clear.
        QTest::newRow("left Tab stays") << left << QByteArray("\tab") << 0 << 3 << QByteArray("\tab") << 0 << 3
                                        << false;
        QTest::newRow("left empty text") << left << QByteArray() << 0 << 0 << QByteArray() << 0 << 0 << false;
        // Two of the three lines begin with a blank, so the length falls from 9 to 7.
        QTest::newRow("left only some lines")
            << left << QByteArray(" a\r\nb\r\n c") << 0 << 9 << QByteArray("a\r\nb\r\nc") << 0 << 7 << true;
        // One blank goes, but the length stops at 0 instead of becoming -1.
        QTest::newRow("left caret stays a caret") << left << QByteArray(" ab") << 0 << 0 << QByteArray("ab") << 0 << 0
                                                  << true;
        QTest::newRow("left long line whole") << left << QByteArray(' ' + kLong) << 0 << 0 << kLong << 0 << 0 << true;
    }

    void commands()
    {
        QFETCH(Command, command);
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        QFETCH(int, length);
        prepare(text, start, length);

        command(*memo);

        // QTEST compares with the column of that name in the current row.
        QTEST(memo->text(), "expected");
        QTEST(memo->selStart(), "expectedStart");
        QTEST(memo->selLength(), "expectedLength");
        QTEST(memo->modified(), "modified");
    }

    // Right then left on a selection that starts at a line's beginning gives both back.
    void rightThenLeftRestores_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        // The end, position 6, is still in "cd". Two blanks make the length 8, and taking them
        // away makes it 6 again.
        QTest::newRow("two of three lines") << QByteArray("ab\r\ncd\r\nef") << 0 << 6;
        // The caret becomes a selection of one character on the way right and a caret again on the
        // way left.
        QTest::newRow("caret") << QByteArray("ab\r\ncd") << 4 << 0;
        // The indented line goes from two blanks to three and back, and the empty piece at the end
        // gains and loses one.
        QTest::newRow("whole text with final break") << QByteArray("ab\r\n  cd\r\n") << 0 << 10;
        // The second line starts at 5002, so a length of 5003 reaches one character into it and
        // both are covered.
        QTest::newRow("long lines") << QByteArray(kLong + "\r\n" + kLong) << 0 << 5003;
    }
    void rightThenLeftRestores()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        QFETCH(int, length);
        prepare(text, start, length);
        linecommands::shiftBlockRight(*memo);
        linecommands::shiftBlockLeft(*memo);
        QCOMPARE(memo->text(), text);
        QCOMPARE(memo->selStart(), start);
        QCOMPARE(memo->selLength(), length);
    }

    // A shift replaces all covered lines in one change; the result must be the one of shifting
    // them line by line: text, line starts, selection, flag and the view of a scrolled area, over
    // lines broken by CR LF, LF and a lone CR, with umlauts and the empty line behind a final break.
    void shiftsMatchLineByLine_data()
    {
        QTest::addColumn<bool>("toRight");
        // Line numbers count from 0; a lastLine of -1 selects up to the end of the text. topLine
        // is the scroll bar value set before the shift.
        QTest::addColumn<int>("firstLine");
        QTest::addColumn<int>("lastLine");
        QTest::addColumn<int>("topLine");
        QTest::newRow("right, all lines") << true << 0 << -1 << 150;
        QTest::newRow("left, all lines") << false << 0 << -1 << 150;
        QTest::newRow("right, a block from above into the view") << true << 20 << 155 << 150;
        QTest::newRow("left, a block from above into the view") << false << 100 << 155 << 150;
        QTest::newRow("right, a block across the view") << true << 100 << 250 << 150;
        QTest::newRow("right, a block below the view") << true << 250 << 290 << 10;
        QTest::newRow("left, the last lines") << false << 280 << -1 << 10;
    }
    void shiftsMatchLineByLine()
    {
        QFETCH(bool, toRight);
        QFETCH(int, firstLine);
        QFETCH(int, lastLine);
        QFETCH(int, topLine);
        const char* const breaks[] = {"\r\n", "\n", "\r"};
        QByteArray text;
        // The lines begin with 0 to 3 blanks in turn, so a shift to the left has lines it must
        // leave alone. Breaks and lengths change from line to line, and the last line, 299, ends
        // in a lone CR, since 299 % 3 = 2.
        for (int i = 0; i < 300; ++i)
            text += QByteArray(i % 4, ' ') + "Zeile \xE4\xF6\xFC " + QByteArray::number(i) + QByteArray(i % 37, 'x')
                    + breaks[i % 3];

        // Brings either memo into the same state and then shifts, with the command under test or
        // with single line edits. Sharing the setup keeps the later comparison fair.
        const auto run = [&](platform::Memo& m, bool byLines) {
            // Size, display and text come before scrolling, because a scroll bar cuts a value to
            // its range and that range depends on all three.
            m.resize(300, 200);
            m.show();
            m.setText(text);
            const int start = m.lineStart(firstLine);
            // The selection ends three characters into the last line, which puts that line among
            // the covered ones.
            const int end = lastLine < 0 ? m.textLength() : m.lineStart(lastLine) + 3;
            m.setSelStart(start);
            m.setSelLength(end - start);
            auto* area = qobject_cast<QAbstractScrollArea*>(m.editWidget());
            area->verticalScrollBar()->setValue(topLine);
            area->horizontalScrollBar()->setValue(7);
            if (!byLines) {
                (toRight ? linecommands::shiftBlockRight : linecommands::shiftBlockLeft)(m);
                return;
            }
            // The same command as separate line edits.
            int length = m.selLength();
            // Both numbers are taken before the edits, as the inserted or removed blanks move the
            // positions behind them. The line numbers themselves hold, because no break is
            // touched.
            const int first = m.lineFromChar(start);
            const int last = m.lineFromChar(start + length);
            for (int i = first; i <= last; ++i) {
                const QByteArray line = m.line(i);
                if (toRight) {
                    m.replaceLine(i, ' ' + line);
                    ++length;
                } else if (line.startsWith(' ')) {
                    // Lines without a leading blank are not replaced and do not shorten the
                    // selection.
                    m.replaceLine(i, line.mid(1));
                    --length;
                }
            }
            // The selection is set last, after the line edits have changed the text it refers to.
            m.setSelStart(start);
            m.setSelLength(std::max(length, 0));
        };
        platform::Memo reference;
        run(reference, true);
        run(*memo, false);

        QCOMPARE(memo->text(), reference.text());
        QCOMPARE(memo->lineCount(), reference.lineCount());
        // The loop goes one past the last line on purpose of comparison: both memos must also
        // agree on the answer for a line number equal to the count.
        for (int i = 0; i <= reference.lineCount(); ++i)
            QCOMPARE(memo->lineStart(i), reference.lineStart(i));
        QCOMPARE(memo->selStart(), reference.selStart());
        QCOMPARE(memo->selLength(), reference.selLength());
        QCOMPARE(memo->modified(), reference.modified());
        QCOMPARE(memo->canUndo(), reference.canUndo());
        auto* area = qobject_cast<QAbstractScrollArea*>(memo->editWidget());
        auto* referenceArea = qobject_cast<QAbstractScrollArea*>(reference.editWidget());
        // The view has to stay the same in both directions, across as well as down.
        QCOMPARE(area->verticalScrollBar()->value(), referenceArea->verticalScrollBar()->value());
        QCOMPARE(area->horizontalScrollBar()->value(), referenceArea->horizontalScrollBar()->value());
    }

    // A shift that covers most of the text makes a new document, one that covers little of it
    // replaces the lines: each row runs both ways, as it stands with every line covered and set
    // in between a line in front and a long tail behind. The result must be the one of replacing
    // the covered lines by their shifted 1252 text: text, line starts, selection, flag and undo.
    void shiftsMatchOneReplacement_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");  // -1: the whole text selected
        QTest::addColumn<int>("length");
        const QByteArray edge(262143, 'x');  // a CR here ends the first piece the text is read in
        // With a start of -1 the length given here is ignored; the test puts in the size of the
        // text.
        QTest::newRow("CR LF, blanks, empty line, Tab, final break")
            << QByteArray(" \r\n  zwei\r\ndrei\r\n\r\n\tvier\r\n") << -1 << 0;
        QTest::newRow("last line without break") << QByteArray("eins\r\n zwei") << -1 << 0;
        QTest::newRow("lone CR and LF") << QByteArray(" a\rb\n c\r d\n") << -1 << 0;
        // Shifted left, the blank between CR and LF disappears and the two become one break, so
        // "a\r \nb\r \n" turns into "a\r\nb\r\n" and has fewer lines than before.
        QTest::newRow("blank between lone CR and LF") << QByteArray("a\r \nb\r \n") << -1 << 0;
        // The selection starts at 2, behind the CR, whose line is not covered. Removing the blank
        // still joins that CR with the LF, so a break forms across the edge of the block.
        QTest::newRow("lone CR in front of the first line") << QByteArray("a\r \nb") << 2 << 3;
        // In UTF-8 an umlaut takes two bytes and the euro sign three, but one each in 1252.
        // Positions must come out in 1252 characters.
        QTest::newRow("umlauts and the euro sign") << QByteArray(" \xE4\xF6\r\n\x80 \x80\r\n \xDF") << -1 << 0;
        QTest::newRow("selection ending at a line start") << QByteArray("ab\r\n cd\r\nef") << 0 << 4;
        QTest::newRow("caret in a line") << QByteArray("ab\r\n cd\r\nef") << 6 << 0;
        // Here the LF begins the next piece; the pair must still count as one break.
        QTest::newRow("CR LF at a piece edge") << QByteArray(edge + "\r\n y\r\n") << -1 << 0;
        // The counterpart: the CR stands at the same place, and the blank after it shows that it
        // is a break by itself.
        QTest::newRow("lone CR at a piece edge") << QByteArray(edge + "\r y\r") << -1 << 0;
        // Shifted left, this text must stay unmodified; shifted right, it changes like the others.
        QTest::newRow("no line begins with a blank") << QByteArray("a\r\n\tb\r\n") << -1 << 0;
    }
    void shiftsMatchOneReplacement()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        QFETCH(int, length);
        if (start < 0)
            length = int(text.size());
        const QByteArray front("p\r\n");
        // The tail has three characters per repeat, so it is more than three times as long as the
        // text and the covered part is less than a quarter of the whole. A text without a final
        // break simply runs into the first 'q', which the reference sees too.
        const QByteArray tail = QByteArray("q\r\n").repeated(text.size() + 10);
        for (const bool embedded : {false, true}) {
            const QByteArray whole = embedded ? front + text + tail : text;
            // A start of -1 becomes 0, and the front line moves it by three.
            const int from = std::max(start, 0) + (embedded ? int(front.size()) : 0);
            for (const bool toRight : {true, false}) {
                const auto prepareIn = [&](platform::Memo& m) {
                    m.setText(whole);
                    m.setSelStart(from);
                    m.setSelLength(length);
                };
                // The expected outcome, line by line on the text itself: the covered lines
                // shifted, loaded afresh.
                platform::Memo reference;
                // Loaded with the original first, just to ask which lines the selection covers;
                // the expected text replaces it further down.
                prepareIn(reference);
                const int first = reference.lineFromChar(from);
                const int last = reference.lineFromChar(from + length);
                QByteArray expected;
                int count = 0;
                int index = 0;
                // The lines arrive with their breaks, so joining them gives the text again.
                // Uncovered lines are added unchanged.
                platform::forEachControlLine(whole, [&](QByteArrayView line) {
                    const bool covered = index >= first && index <= last;
                    ++index;
                    const bool blank = line.startsWith(' ');
                    if (!covered)
                        expected += line.toByteArray();
                    else if (toRight)
                        expected += ' ' + line.toByteArray();
                    else
                        expected += (blank ? line.sliced(1) : line).toByteArray();
                    // Counts the lines that really change: covered ones to the right, covered ones
                    // with a leading blank to the left. Both the flag and the new selection length
                    // come from this number.
                    count += covered && (toRight || blank) ? 1 : 0;
                });
                reference.setText(expected);
                // Loading a text clears the flag, so it is set afterwards, and a shift that
                // changed no line leaves it clear.
                reference.setModified(count > 0);
                reference.setSelStart(from);
                reference.setSelLength(std::max(toRight ? length + count : length - count, 0));

                // The one memo serves all four runs of a row, so it has to be loaded anew for
                // each.
                prepareIn(*memo);
                (toRight ? linecommands::shiftBlockRight : linecommands::shiftBlockLeft)(*memo);

                const QByteArray row = QByteArray(embedded ? "embedded" : "as it stands") + (toRight ? ", right" : ", left");
                // A failure names the run that went wrong instead of printing the text, which is
                // about a megabyte long in the piece edge rows.
                QVERIFY2(memo->text() == reference.text(), row.constData());
                QCOMPARE(memo->lineCount(), reference.lineCount());
                for (int i = 0; i <= reference.lineCount(); ++i)
                    QCOMPARE(memo->lineStart(i), reference.lineStart(i));
                // Long texts are sampled in steps of a 64th of their length, those under 128
                // characters at each position. The step must be at least 1, or the loop would not
                // end.
                for (int p = 0; p <= reference.textLength(); p += std::max(1, reference.textLength() / 64))
                    QCOMPARE(memo->lineFromChar(p), reference.lineFromChar(p));
                QCOMPARE(memo->selStart(), reference.selStart());
                QCOMPARE(memo->selLength(), reference.selLength());
                QCOMPARE(memo->modified(), reference.modified());
                QCOMPARE(memo->canUndo(), reference.canUndo());
            }
        }
    }

    // Without the memory for the new document a shift over every line leaves the text as it was.
    // The document is larger than any heap malloc keeps for a thread, so that what was freed
    // before cannot be handed out again under the limit.
    void shiftWithoutMemoryKeepsText()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator does not bear a limit of the address space");
#endif
        const QByteArray line(" \x80\x80\x80\x80\x80\x80\r\n");  // 21 bytes of UTF-8 in the edit area
        // 4194304 lines make about 38 million characters, or 88 million bytes at 21 per line, far
        // beyond the 8 MiB allowed below.
        const QByteArray text = line.repeated(4 << 20);
        memo->setText(text);
        const int lines = memo->lineCount();
        {
            // The inner block ends the limit before the checks, since text() needs memory of its
            // own. Both directions have to fail in the same way.
            const AddressSpaceLimit limit(8 << 20);
            QVERIFY_THROWS_EXCEPTION(platform::EMemoCapacity, memo->shiftLinesRight(0, lines));
            QVERIFY_THROWS_EXCEPTION(platform::EMemoCapacity, memo->shiftLinesLeft(0, lines));
        }
        QVERIFY(memo->text() == text);
        QCOMPARE(memo->lineCount(), lines);
        // lineCount() leaves out the empty piece behind the final break, so the number lines - 1
        // is the last line with content. It starts 9 characters before the end.
        QCOMPARE(memo->lineStart(lines - 1), int(text.size() - line.size()));
        QVERIFY(!memo->modified());
        // With the limit gone the same shift succeeds on the kept text. It returns the number of
        // changed lines, and the text is shorter by one character for each.
        QCOMPARE(memo->shiftLinesLeft(0, lines), lines);
        QCOMPARE(memo->textLength(), int(text.size()) - lines);
    }

    // The typing limit does not cut a command: every line gets its blank.
    void rightAtSizeLimitAddsEveryBlank()
    {
        const QByteArray text("ab\r\ncd\r\nef");
        prepare(text, 0, text.size());
        // The text already has 10 characters, exactly the limit. The shift takes it to 13
        // regardless.
        memo->setMaxLength(text.size());
        linecommands::shiftBlockRight(*memo);
        QCOMPARE(memo->text(), QByteArray(" ab\r\n cd\r\n ef"));
        QCOMPARE(memo->selLength(), text.size() + 3);
    }

    // Line commands replace whole lines, which undo cannot take back.
    void lineCommandsAreNotUndone()
    {
        prepare("ab\r\ncd", 4, 0);
        linecommands::deleteCurrentLine(*memo);
        QCOMPARE(memo->text(), QByteArray("ab\r\n"));
        // Undo must leave the text as the command made it, without bringing "cd" back.
        memo->undo();
        QCOMPARE(memo->text(), QByteArray("ab\r\n"));
    }

    void lineOffsets_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("offset");
        // Each line has four characters with its break, so line n, counted from 1, starts at (n -
        // 1) * 4.
        const QByteArray three("l1\r\nl2\r\nl3\r\n");
        QTest::newRow("1") << three << 1 << 0;
        // Numbers below 1 are taken as the first line.
        QTest::newRow("0") << three << 0 << 0;
        QTest::newRow("-3") << three << -3 << 0;
        QTest::newRow("2") << three << 2 << 4;
        QTest::newRow("line count") << three << 3 << 8;
        // The empty piece at position 12 does not count as a line here, so the answer is -1.
        QTest::newRow("line count + 1: the empty piece is out of reach") << three << 4 << -1;
        // An empty text has no first line for this function, although lineDisplay shows "Zeile: 1"
        // for it.
        QTest::newRow("empty text, 1") << QByteArray() << 1 << -1;
        // 5000 characters and two for the break.
        QTest::newRow("behind a long line, counted whole") << QByteArray(kLong + "\r\nz") << 2 << 5002;
        QTest::newRow("behind an empty line") << QByteArray("\r\n\r\nz") << 3 << 4;
    }
    void lineOffsets()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, number);
        memo->setText(text);
        QTEST(linecommands::lineOffset(*memo, number), "offset");
    }

    void goToLine_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        // Success selects the first character of the line, hence the length of 1.
        QTest::newRow("1") << "1" << true << 0 << 1;
        QTest::newRow("0") << "0" << true << 0 << 1;
        QTest::newRow("-3") << "-3" << true << 0 << 1;
        QTest::newRow("blanks around") << "  3 " << true << 8 << 1;
        // The last line has no break but counts, so 4 is the highest number accepted for this
        // text.
        QTest::newRow("line count") << "4" << true << 12 << 1;
        QTest::newRow("line count + 1") << "5" << false << 5 << 0;
        QTest::newRow("letters") << "abc" << false << 5 << 0;
        QTest::newRow("empty (Cancel)") << "" << false << 5 << 0;
        QTest::newRow("blanks only") << "   " << false << 5 << 0;
        // One more than the largest 32-bit int. It is refused like letters and not cut down to the
        // last line.
        QTest::newRow("out of 32 bits") << "2147483648" << false << 5 << 0;
    }
    void goToLine()
    {
        QFETCH(QString, entry);
        // The caret starts at 5, inside the second line. No successful row ends there, so a start
        // of 5 shows that a refused entry left the selection alone.
        prepare("l1\r\nl2\r\nl3\r\nl4", 5, 0);
        QTEST(linecommands::goToLine(*memo, entry), "selected");
        QTEST(memo->selStart(), "start");
        QTEST(memo->selLength(), "length");
        QCOMPARE(memo->modified(), false);
    }

    void lineDisplay_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("display");
        QTest::newRow("empty text") << QByteArray() << 0 << 0 << "Zeile: 1";
        QTest::newRow("caret at 0") << QByteArray("ab\r\ncd") << 0 << 0 << "Zeile: 1";
        // The place in front of the break still belongs to the line it ends.
        QTest::newRow("before a CR") << QByteArray("ab\r\ncd") << 2 << 0 << "Zeile: 1";
        // Position 8 is the end of the text. The empty piece there is shown as a line of its own,
        // although lineOffset does not count it.
        QTest::newRow("behind the final break") << QByteArray("ab\r\ncd\r\n") << 8 << 0 << "Zeile: 3";
        QTest::newRow("selection shows its start line")
            << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n") << 6 << 12 << "Zeile: 3";
    }
    void lineDisplay()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        QFETCH(int, length);
        prepare(text, start, length);
        QTEST(linecommands::lineDisplay(*memo), "display");
    }
};

TARNEX_TEST_MAIN(LineCommandsTest)
#include "test_linecommands.moc"
