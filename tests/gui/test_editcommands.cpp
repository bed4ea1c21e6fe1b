// The Edit menu's clipboard, undo and selection commands and the menu's shortcuts in the main window:
// menu entry, tool-bar button and shortcut give the same result, and the edit area's own key
// bindings never run beside the menu's.
#include "base/exedir.h"
#include "editor/Main.h"
#include "platform/editarea/memo.h"
#include "mainwindowfixture.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

// Drives the real main window through its Edit commands and compares the edit area's text, caret,
// selection, modified flag and the clipboard with expected values. Each test starts on a fresh
// window made by init, fills the edit area through prepare, fires a command through run, a menu
// action or a key press, and then checks the state. A slot ending in _data builds a table, and Qt
// Test runs the slot of the same name once per row, with init and cleanup around each one. The
// clipboard belongs to the whole application and outlives a window, so tests that depend on it set
// it themselves first.
enum class Route { Menu, Button, Shortcut };

// One command of the Edit menu with its button (if any) and shortcut (if any).
struct EditCommand {
    const char* tag;
    const char* action;
    // Null when the tool bar has no button for the command; commands_data then leaves out the
    // button rows.
    const char* button;
    // Pressed together with Ctrl by run. Qt::Key_unknown stands for no shortcut and must not reach
    // run with Route::Shortcut.
    Qt::Key key;
};

const EditCommand kUndo{"undo", "MnRueckgaengig", "BnUndo", Qt::Key_Z};
const EditCommand kCut{"cut", "MnBlockAusschneiden", "BnCut", Qt::Key_X};
const EditCommand kCopy{"copy", "MnBlockKopieren", "BnCopy", Qt::Key_C};
const EditCommand kPaste{"paste", "MnBlockEinfuegen", "BnPaste", Qt::Key_V};
const EditCommand kDelete{"delete", "MnBlockLoeschen", nullptr, Qt::Key_unknown};
const EditCommand kSelectAll{"select all", "MnAllesmarkieren", nullptr, Qt::Key_A};

// What the clipboard holds before a command: plain text, or something that is no text at all.
const QString kNoText = QStringLiteral("<no text>");

// The marker is never stored as text. It is turned into data of a binary type, so that hasText()
// is false and a paste finds nothing it can insert.
void setClipboard(const QString& content)
{
    if (content == kNoText) {
        // No delete is needed, as the clipboard takes ownership of the object in setMimeData.
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02"));
        QGuiApplication::clipboard()->setMimeData(mime);
    } else {
        QGuiApplication::clipboard()->setText(content);
    }
}

// Returns the same marker that setClipboard accepts, so a table can name text and non-text content
// in one string column. Empty text stays "" and is not mixed up with the marker.
QString clipboardText()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasText() ? mime->text() : kNoText;
}

}  // namespace

// Lets Route be a column type in addColumn and QFETCH. It has to stand at global scope and ahead
// of the first such use.
Q_DECLARE_METATYPE(Route)

class EditCommandsTest : public QObject, public MainWindowFixture {
    Q_OBJECT

    QTemporaryDir config;

    QAction* action(const char* name) { return window->menuAction(QString::fromLatin1(name)); }

    // Positions count bytes of the text, with CR LF as two. The text goes in first because start
    // and length refer to it. The modified flag is expected to be clear afterwards, which commands
    // checks.
    void prepare(const QByteArray& text, int start, int length)
    {
        memo().setText(text);
        memo().setSelStart(start);
        memo().setSelLength(length);
    }

    // The caller must pick a route the command really has; nothing here tests for a missing button
    // or key.
    void run(const EditCommand& command, Route route)
    {
        switch (route) {
        case Route::Menu:
            action(command.action)->trigger();
            break;
        case Route::Button:
            QTest::mouseClick(window->findChild<QToolButton*>(QString::fromLatin1(command.button)), Qt::LeftButton);
            break;
        case Route::Shortcut:
            // The key goes to the edit area itself, so the menu's shortcut has to win over
            // whatever the edit area would do with it.
            QTest::keyClick(edit(), command.key, Qt::ControlModifier);
            break;
        }
    }

private slots:
    void init()
    {
        // Must come before InitializeBase and create, so that anything they look up under this
        // variable comes from the temporary directory and not from the user's own settings. The
        // directory is a member and is shared by all tests of one run.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        InitializeBase();
        create();
        // Key presses and focus checks depend on this. If it fails here, Qt Test skips the test
        // body.
        QVERIFY(showWithEditFocus());
    }
    void cleanup()
    {
        close();
    }

    // Text, selection, clipboard and modified flag after each command, by every way to start it.
    void commands_data()
    {
        QTest::addColumn<Route>("route");
        // The command travels as an untyped pointer, which needs no metatype of its own; commands
        // casts it back. The pointers stay valid because the commands are constants of the
        // namespace.
        QTest::addColumn<const void*>("command");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("expectedStart");
        QTest::addColumn<int>("expectedLength");
        QTest::addColumn<QString>("expectedClipboard");
        QTest::addColumn<bool>("modified");

        struct Row {
            const char* tag;
            const EditCommand* command;
            QByteArray text;
            int start, length;
            QString clipboard;
            QByteArray expected;
            int expectedStart, expectedLength;
            QString expectedClipboard;
            bool modified;
        };
        // A content no command would produce, so finding it afterwards shows that the clipboard
        // was left alone.
        const QString old = QStringLiteral("old");
        // Text in the edit area has one byte per character and CR LF breaks, the clipboard has
        // Unicode and line feeds. Cutting 4 bytes from the start of "a\r\nb\r\nc" takes "a\r\nb",
        // puts "a\nb" on the clipboard and leaves "\r\nc". Pasting the 5 characters "a\tb\nc"
        // inserts 6 bytes, so the caret ends at 6. Only the copy and select all rows expect a
        // clear modified flag; an undo with nothing to take back sets it too.
        const Row rows[] = {
            {"nothing to undo", &kUndo, "abc", 1, 0, old, "abc", 1, 0, old, true},
            {"selection", &kCut, "abcdef", 1, 2, old, "adef", 1, 0, "bc", true},
            {"caret only", &kCut, "abcdef", 1, 0, old, "abcdef", 1, 0, old, true},
            {"lines with CR LF give line feeds", &kCut, "a\r\nb\r\nc", 0, 4, old, "\r\nc", 0, 0, "a\nb", true},
            {"selection", &kCopy, "abcdef", 1, 2, old, "abcdef", 1, 2, "bc", false},
            {"caret only", &kCopy, "abcdef", 1, 0, old, "abcdef", 1, 0, old, false},
            {"umlauts and euro", &kCopy, "\xE4\x80\xDF", 0, 3, old, "\xE4\x80\xDF", 0, 3,
             QString::fromUtf8("ä€ß"), false},
            {"at the caret", &kPaste, "abcd", 2, 0, "XY", "abXYcd", 4, 0, "XY", true},
            {"over the selection", &kPaste, "abcd", 1, 2, "XY", "aXYd", 3, 0, "XY", true},
            {"line feeds become CR LF, Tabs stay", &kPaste, "", 0, 0, "a\tb\nc", "a\tb\r\nc", 6, 0, "a\tb\nc",
             true},
            {"empty clipboard", &kPaste, "abcd", 2, 0, "", "abcd", 2, 0, "", true},
            {"clipboard without text", &kPaste, "abcd", 2, 0, kNoText, "abcd", 2, 0, kNoText, true},
            {"selection", &kDelete, "abcdef", 1, 2, old, "adef", 1, 0, old, true},
            {"caret only", &kDelete, "abcdef", 1, 0, old, "abcdef", 1, 0, old, true},
            {"whole text", &kSelectAll, "ab\r\ncd", 1, 0, old, "ab\r\ncd", 0, 6, old, false},
            {"empty text", &kSelectAll, "", 0, 0, old, "", 0, 0, old, false},
        };
        // Crosses each row with the routes its command offers: a paste row gives three tests, a
        // select all row two and a delete row one.
        for (const Row& row : rows) {
            for (Route route : {Route::Menu, Route::Button, Route::Shortcut}) {
                if ((route == Route::Button && !row.command->button)
                    || (route == Route::Shortcut && row.command->key == Qt::Key_unknown))
                    continue;
                const char* how = route == Route::Menu ? "menu" : route == Route::Button ? "button" : "shortcut";
                // The command's tag comes first because row tags such as "selection" repeat
                // between commands. The values must follow in the order of the addColumn calls
                // above.
                QTest::addRow("%s, %s, %s", row.command->tag, row.tag, how)
                    << route << static_cast<const void*>(row.command) << row.text << row.start << row.length
                    << row.clipboard << row.expected << row.expectedStart << row.expectedLength
                    << row.expectedClipboard << row.modified;
            }
        }
    }
    void commands()
    {
        QFETCH(Route, route);
        QFETCH(const void*, command);
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, clipboard);
        prepare(text, start, length);
        setClipboard(clipboard);
        // Without this check an expected flag of true would prove nothing, since it could have
        // been set before the command ran.
        QVERIFY(!memo().modified());

        run(*static_cast<const EditCommand*>(command), route);

        // QTEST compares with the named column of the current row, which is why the expected
        // values are not fetched above.
        QTEST(memo().text(), "expected");
        QTEST(memo().selStart(), "expectedStart");
        QTEST(memo().selLength(), "expectedLength");
        QTEST(clipboardText(), "expectedClipboard");
        QTEST(memo().modified(), "modified");
    }

    // Undo takes back the last change and, pressed again, takes back the undo; the flag is set
    // although the text is back where it was.
    void undoTwiceBringsTheChangeBack_data()
    {
        QTest::addColumn<Route>("route");
        QTest::newRow("menu") << Route::Menu;
        QTest::newRow("button") << Route::Button;
        QTest::newRow("shortcut") << Route::Shortcut;
    }
    void undoTwiceBringsTheChangeBack()
    {
        QFETCH(Route, route);
        prepare("abc", 3, 0);
        // Both typed letters count as one change: a single undo goes from "abcde" straight back to
        // "abc".
        QTest::keyClicks(edit(), "de");
        QCOMPARE(memo().text(), QByteArray("abcde"));
        // Typing has set the flag; clearing it shows that the undo below sets it again by itself.
        memo().setModified(false);
        run(kUndo, route);
        QCOMPARE(memo().text(), QByteArray("abc"));
        QVERIFY(memo().modified());
        run(kUndo, route);
        QCOMPARE(memo().text(), QByteArray("abcde"));
    }

    // A line command cannot be taken back.
    void undoAfterALineCommandKeepsTheNewLines()
    {
        prepare("ab\r\ncd", 0, 0);
        // Removes the caret's line together with its break, so "ab\r\ncd" becomes "cd".
        QTest::keyClick(edit(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(memo().text(), QByteArray("cd"));
        QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo().text(), QByteArray("cd"));
    }

    // Every shortcut of the Edit menu runs its command exactly once, with the edit area or the
    // format box focused; a binding of the edit area for the same key would change the result
    // (Ctrl+L cuts the line there, Ctrl+Y and Ctrl+Z redo and undo, Ctrl+V twice pastes twice).
    void shortcutsRunTheMenuOnly_data()
    {
        QTest::addColumn<bool>("inFormatBox");
        // Stored as a plain int and turned back into Qt::Key when the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("expectedStart");
        QTest::addColumn<int>("expectedLength");
        struct Row {
            const char* tag;
            Qt::Key key;
            QByteArray text;
            int start, length;
            QByteArray expected;
            int expectedStart, expectedLength;
        };
        // The values are chosen so that a wrong or second run shows. With "P" on the clipboard,
        // Ctrl+V over "bc" in "abcd" gives "aPd" and caret 2, while a double paste would give
        // "aPPd". For Ctrl+Y the caret at 5 is in the line "cd", which covers bytes 4 to 7; they
        // go, and the caret lands on 4, the start of "ef". Ctrl+R leaves the inserted blank
        // selected, hence length 1.
        const Row rows[] = {
            {"Ctrl+Y deletes the line", Qt::Key_Y, "ab\r\ncd\r\nef", 5, 0, "ab\r\nef", 4, 0},
            {"Ctrl+K deletes to the end", Qt::Key_K, "abcd\r\nef", 2, 0, "ab\r\nef", 2, 0},
            {"Ctrl+L shifts left", Qt::Key_L, " ab\r\n cd", 0, 0, "ab\r\n cd", 0, 0},
            {"Ctrl+R shifts right", Qt::Key_R, "ab\r\ncd", 0, 0, " ab\r\ncd", 0, 1},
            {"Ctrl+X cuts", Qt::Key_X, "abcd", 1, 2, "ad", 1, 0},
            {"Ctrl+V pastes once", Qt::Key_V, "abcd", 1, 2, "aPd", 2, 0},
            {"Ctrl+A selects all", Qt::Key_A, "ab\r\ncd", 3, 0, "ab\r\ncd", 0, 6},
            {"Ctrl+C copies", Qt::Key_C, "abcd", 1, 2, "abcd", 1, 2},
        };
        for (bool inFormatBox : {false, true}) {
            for (const Row& row : rows) {
                QTest::addRow("%s%s", row.tag, inFormatBox ? ", format box focused" : "")
                    << inFormatBox << int(row.key) << row.text << row.start << row.length << row.expected
                    << row.expectedStart << row.expectedLength;
            }
        }
    }
    void shortcutsRunTheMenuOnly()
    {
        QFETCH(bool, inFormatBox);
        QFETCH(int, key);
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        QFETCH(int, length);
        prepare(text, start, length);
        setClipboard(QStringLiteral("P"));
        QWidget* target = inFormatBox ? static_cast<QWidget*>(window->cbDateiformat) : edit();
        target->setFocus();
        // Focus may change only once events are processed, so this waits before the key is sent.
        QTRY_COMPARE(QApplication::focusWidget(), target);

        QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);

        QTEST(memo().text(), "expected");
        QTEST(memo().selStart(), "expectedStart");
        QTEST(memo().selLength(), "expectedLength");
        // The format box must not react to the key either, for instance by jumping to another
        // entry.
        QCOMPARE(window->cbDateiformat->currentIndex(), 1);
        // Copying leaves text and selection as they were, so only the clipboard, changed from "P"
        // to "bc", shows that the command ran.
        if (key == Qt::Key_C)
            QCOMPARE(clipboardText(), QStringLiteral("bc"));
    }

    // Ctrl+G asks once through the input box and selects the first character of the line.
    void goToLineAsksOnce_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        // The lines of "ab\r\ncd\r\nef" start at 0, 4 and 8, so entry 2 selects one character at
        // 4. A rejected entry or Cancel leaves the caret at 1 with nothing selected.
        QTest::newRow("2") << true << "2" << 4 << 1;
        QTest::newRow("7 with blanks, above the count") << true << " 7 " << 1 << 0;
        QTest::newRow("3, the last line") << true << "3" << 8 << 1;
        QTest::newRow("letters") << true << "zwei" << 1 << 0;
        QTest::newRow("Cancel") << false << "2" << 1 << 0;
    }
    void goToLineAsksOnce()
    {
        QFETCH(bool, ok);
        QFETCH(QString, entry);
        prepare("ab\r\ncd\r\nef", 1, 0);
        // The answer has to be queued before the key press, which opens the input box.
        ui->inputAnswers.push_back({ok, entry});
        QTest::keyClick(edit(), Qt::Key_G, Qt::ControlModifier);
        // A list of exactly one prompt also proves that the question came only once.
        QCOMPARE(ui->inputPrompts, QStringList{QString::fromUtf8("Gehe Zu|gewünschte Zeile")});
        QTEST(memo().selStart(), "start");
        QTEST(memo().selLength(), "length");
        // Holds for the unusable entries as well: they are ignored without a message.
        QVERIFY(ui->messages.empty());
        QVERIFY(!memo().modified());
    }

    // Shifting right hides the edit area for a moment; it is shown again with the focus it had.
    void shiftRightKeepsTheFocus()
    {
        prepare("ab", 0, 0);
        action("MnBlocknachrechts")->trigger();
        QCOMPARE(memo().text(), QByteArray(" ab"));
        QVERIFY(memo().isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), edit());

        // The second half covers focus outside the edit area: showing the area again must not pull
        // the focus away from the format box.
        window->cbDateiformat->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->cbDateiformat));
        action("MnBlocknachrechts")->trigger();
        QCOMPARE(memo().text(), QByteArray("  ab"));
        QVERIFY(memo().isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->cbDateiformat));
    }

    // A paste that would grow the text beyond the size limit inserts what fits, never half a break.
    void pasteAtTheSizeLimitInsertsWhatFits_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QByteArray>("expected");
        // The limit covers the whole text in bytes. With 4 present, a limit of 6 leaves room for
        // "XY". A limit of 5 leaves one byte, too few for CR LF, and the "X" behind the break is
        // dropped too instead of moving up. A limit of 7 takes the break and one letter.
        QTest::newRow("all fits") << 7 << "XYZ" << QByteArray("abXYZcd");
        QTest::newRow("two of three") << 6 << "XYZ" << QByteArray("abXYcd");
        QTest::newRow("full") << 4 << "XYZ" << QByteArray("abcd");
        QTest::newRow("a break needs both characters") << 5 << "\nX" << QByteArray("abcd");
        QTest::newRow("break and one more") << 7 << "\nXY" << QByteArray("ab\r\nXcd");
    }
    void pasteAtTheSizeLimitInsertsWhatFits()
    {
        QFETCH(int, limit);
        QFETCH(QString, clipboard);
        prepare("abcd", 2, 0);
        memo().setMaxLength(limit);
        setClipboard(clipboard);
        QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
        QTEST(memo().text(), "expected");
        // Expected even in the rows where nothing fits.
        QVERIFY(memo().modified());
    }

    // The shifted selection is scrolled into view although the edit area was hidden meanwhile.
    void shiftRightScrollsToTheSelection()
    {
        QByteArray text;
        for (int i = 0; i < 500; ++i)
            text += "line\r\n";
        prepare(text, 0, 0);
        QScrollBar* bar = static_cast<QAbstractScrollArea*>(edit())->verticalScrollBar();
        // Fixes the starting point, so that the later position can only come from scrolling.
        QCOMPARE(bar->value(), 0);
        memo().setSelStart(memo().lineStart(400));
        QTest::keyClick(edit(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(memo().line(400), QByteArray(" line"));
        QTRY_VERIFY(bar->value() > 300 && bar->value() <= 400);
    }

    // Cut, paste and delete mark the document even without a change, so closing asks.
    void anEmptyCutCountsAsAChange()
    {
        prepare("abc", 1, 0);
        action("MnBlockAusschneiden")->trigger();
        QVERIFY(memo().modified());
        QCOMPARE(memo().text(), QByteArray("abc"));
    }
};

// The moc include after this line is needed because a Q_OBJECT class defined in a .cpp file gets
// its meta-object code from there; it must follow the class.
TARNEX_TEST_MAIN(EditCommandsTest)
#include "test_editcommands.moc"
