// The search and conversion commands on the real main window: find dialog, F3, warnings, conversion.
#include "base/exedir.h"
#include "editor/Main.h"
#include "platform/core/codepages.h"
#include "platform/core/cp1252.h"
#include "platform/dialogs/finddialog.h"
#include "platform/editarea/memo.h"
#include "mainwindowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

using platform::FindDialog;

// Searches report in two ways that the tests read back: a hit becomes the selection of the edit
// area, a miss adds one entry to ui->messages. Document texts are Windows-1252 bytes, while search
// texts are QStrings, so one character counts as one position in both.
class SearchTest : public QObject, public MainWindowFixture {
    Q_OBJECT

    QTemporaryDir config;

    // Fetched from the window at each use, because every test creates a new main window.
    platform::Memo* memo() const { return window->Memo1; }

    // Gives null if there is no dialog or it does not appear in time. Calling it with the dialog
    // already open is allowed and returns the same one.
    FindDialog* openDialog()
    {
        window->MnSuchenClick();
        FindDialog* dialog = window->FindDialog1;
        if (dialog && !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    }

    template <typename T>
    T* control(const char* name) const
    {
        // Looks the control up by object name and gives null if the name or the type does not fit.
        // A base class such as QAbstractButton matches every kind of button.
        return window->FindDialog1->findChild<T*>(QString::fromLatin1(name));
    }

    void setDocument(const QByteArray& text, int selStart = 0, int selLength = 0)
    {
        // The text comes first because start and length refer to it. Positions count characters,
        // with a line break counting as two.
        memo()->setText(text);
        memo()->setSelStart(selStart);
        memo()->setSelLength(selLength);
    }

    // The dialog as the user leaves it before pressing F3.
    void prepareSearch(const QString& text, bool matchCase, bool down)
    {
        FindDialog* dialog = openDialog();
        QVERIFY(dialog);
        dialog->setFindText(text);
        // The present options are read and only two flags changed, so the others keep their state.
        // The dialog stays open; the next MnWeitersuchenClick() closes it and takes text and
        // options from it.
        platform::FindOptions options = dialog->options();
        options.setFlag(platform::frMatchCase, matchCase);
        options.setFlag(platform::frDown, down);
        dialog->setOptions(options);
    }

    void focusOtherControl()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Parks the focus outside the edit area, so that a test can tell whether a command moved
        // it there or left it alone.
        window->cbDateiformat->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->cbDateiformat));
    }

    QString warningText(const QString& pattern) const
    {
        // The pattern is inserted as it was searched for, which with case ignored is the
        // upper-cased text.
        return QStringLiteral("Der Suchstring\r\n") + pattern + QStringLiteral("\r\nkonnte nicht gefunden werden");
    }

private slots:
    void init()
    {
        // The settings directory is shared by all tests of this class, while the window is new for
        // each one.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        InitializeBase();
        create();
        QVERIFY(show());
    }
    void cleanup()
    {
        close();
    }

    void f3BeforeAnySearchTextDoesNothing()
    {
        // A selection that is neither empty nor at the start, so any change to it would be
        // noticed.
        setDocument("abc abc", 2, 3);
        focusOtherControl();
        // The key is sent to the format box and not to the edit area: F3 works from whichever
        // control has the focus.
        QTest::keyClick(window->cbDateiformat, Qt::Key_F3);
        QVERIFY(ui->messages.empty());
        QCOMPARE(memo()->selStart(), 2);
        QCOMPARE(memo()->selLength(), 3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->cbDateiformat));

        // The same with a dialog that was shown but left empty: F3 closes it and nothing else.
        FindDialog* dialog = openDialog();
        QVERIFY(dialog->isVisible());
        window->MnWeitersuchenClick();
        QVERIFY(!dialog->isVisible());
        QVERIFY(ui->messages.empty());
        QCOMPARE(memo()->selStart(), 2);
        QCOMPARE(memo()->selLength(), 3);
    }

    void dialogStartsWithTheLayoutsOptions()
    {
        FindDialog* dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Suchen"));
        QCOMPARE(dialog->options(), platform::frDown | platform::frFindNext | platform::frShowHelp);
        QCOMPARE(dialog->findText(), QString());
        QCOMPARE(control<QLineEdit>("EFindText")->maxLength(), 255);
        // Without a name, findChild() returns the first label it meets, so the prompt must stay
        // the first label of the dialog.
        QVERIFY(dialog->findChild<QLabel*>()->text() == QStringLiteral("Suchen nach:"));
        const struct {
            const char* name;
            const char* caption;
        } captions[] = {
            {"CWholeWord", "Nur ganzes Wort suchen"}, {"CMatchCase", "Groß-/Kleinschreibung beachten"},
            {"RUp", "Nach oben"},                     {"RDown", "Nach unten"},
            {"BnFindNext", "Weitersuchen"},           {"BnCancel", "Abbrechen"},
            {"BnHelp", "Hilfe"},
        };
        for (const auto& c : captions) {
            // Searching for the common base class finds check boxes, radio buttons and push
            // buttons alike.
            auto* button = control<QAbstractButton>(c.name);
            QVERIFY2(button, c.name);
            QCOMPARE(button->text(), QString::fromUtf8(c.caption));
            QVERIFY2(button->isVisible(), c.name);
        }
        QVERIFY(control<QRadioButton>("RDown")->isChecked());
        QVERIFY(!control<QCheckBox>("CMatchCase")->isChecked());
        QVERIFY(window->menuAction(QStringLiteral("MnWeitersuchen"))->isEnabled());

        // Showing it again while open brings the same window to the front.
        window->MnSuchenClick();
        // The dialog is reused and not built anew, which is also what lets its text and options
        // last between showings.
        QCOMPARE(window->FindDialog1, dialog);
        QVERIFY(dialog->isVisible());
    }

    void dialogsOwnButtonsStartNoSearch()
    {
        setDocument("xx abc", 0, 0);
        FindDialog* dialog = openDialog();
        QTest::keyClicks(control<QLineEdit>("EFindText"), QStringLiteral("abc"));
        // The document holds abc at position 3, so a search started by this button would move the
        // caret. Only F3 and its menu command search.
        QTest::mouseClick(control<QPushButton>("BnFindNext"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>("BnHelp"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(memo()->selStart(), 0);
        QCOMPARE(memo()->selLength(), 0);
        QVERIFY(ui->messages.empty());
        QVERIFY(ui->helpCalls.empty());
        QCOMPARE(dialog->findText(), QStringLiteral("abc"));
    }

    void textAndOptionsCarryOverBetweenShowings()
    {
        FindDialog* dialog = openDialog();
        QTest::keyClicks(control<QLineEdit>("EFindText"), QStringLiteral("Wort"));
        control<QRadioButton>("RUp")->setChecked(true);
        control<QCheckBox>("CMatchCase")->setChecked(true);
        control<QCheckBox>("CWholeWord")->setChecked(true);
        // Cancel just hides the dialog; it does not take back what was typed or chosen.
        QTest::mouseClick(control<QPushButton>("BnCancel"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());

        openDialog();
        QCOMPARE(window->FindDialog1, dialog);
        QCOMPARE(dialog->findText(), QStringLiteral("Wort"));
        // Checking RUp unchecks RDown, as radio buttons of one group exclude each other, so frDown
        // is missing here although the dialog started with it.
        QCOMPARE(dialog->options(),
                 platform::frMatchCase | platform::frWholeWord | platform::frFindNext | platform::frShowHelp);
    }

    void textFieldHoldsAtMost255Characters()
    {
        FindDialog* dialog = openDialog();
        // The limit also holds for text set by code: 300 characters are cut to the first 255
        // without a message.
        dialog->setFindText(QString(300, QLatin1Char('x')));
        QCOMPARE(dialog->findText().size(), 255);
    }

    // Typing in the dialog and pressing F3 there: the dialog closes, the hit is selected in the
    // edit area, which gets the focus.
    void f3InTheDialogClosesItAndSelectsTheHit()
    {
        setDocument("eins zwei drei zwei", 0, 0);
        FindDialog* dialog = openDialog();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTest::keyClicks(control<QLineEdit>("EFindText"), QStringLiteral("ZWEI"));
        // The key is sent to the dialog's own field, so the dialog must handle F3 itself; the main
        // window is not active at this moment.
        QTest::keyClick(control<QLineEdit>("EFindText"), Qt::Key_F3);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(memo()->selStart(), 5);
        QCOMPARE(memo()->selLength(), 4);
        QVERIFY(ui->messages.empty());
        // The focus moves only once the window system has activated the main window again, so it
        // is awaited and not compared at once.
        QTRY_COMPARE(QApplication::focusWidget(), memo()->editWidget());

        // F3 in the main window goes on from the hit.
        QTest::keyClick(memo()->editWidget(), Qt::Key_F3);
        // The search goes on behind the start of the first hit at 5 and finds the second word at
        // 15.
        QCOMPARE(memo()->selStart(), 15);
        QCOMPARE(memo()->selLength(), 4);
    }

    void searchTable()
    {
        struct Case {
            const char* name;
            QByteArray text;
            int selStart, selLength;
            const char* searchText;
            bool matchCase, down;
            int expected;          // selection start of the hit, -1: the warning
            // With case ignored the warning shows the upper-cased text, but ß stays as it is: a
            // change to SS would alter the length, which has to equal that of the hit.
            const char* pattern;   // as the warning names it
        };
        // Going down, an occurrence starting right at the caret counts. Going up, it must start
        // before the caret but may run past it: in xabcx with the caret at 2 the hit at 1 is
        // found, while abc with the caret at 0 has none. There is no wrapping round at either end.
        const Case cases[] = {
            {"text at the caret, caret at 0", "abc abc", 0, 0, "abc", false, true, 0, ""},
            {"caret in the middle", "abc abc", 1, 0, "abc", false, true, 4, ""},
            {"down from the end", "abc", 3, 0, "abc", false, true, -1, "ABC"},
            {"up from the start", "abc", 0, 0, "abc", false, false, -1, "ABC"},
            {"up: occurrence running past the caret", "xabcx", 2, 0, "abc", false, false, 1, ""},
            {"case ignored finds aBc", "xx aBc", 0, 0, "abc", false, true, 3, ""},
            {"case matters misses ABC", "xx ABC", 0, 0, "abc", true, true, -1, "abc"},
            {"ä finds Ä", "Gr\xC4" "TE", 0, 0, "ä", false, true, 2, ""},
            {"warning names the upper-cased text", "nichts", 0, 0, "straße ä", false, true, -1, "STRAßE Ä"},
            {"pattern longer than the rest", "abcab", 3, 0, "abc", false, true, -1, "ABC"},
            {"across lines", "eins\r\nzwei", 0, 0, "s\r\nz", false, true, 3, ""},
        };
        for (const Case& c : cases) {
            setDocument(c.text, c.selStart, c.selLength);
            // Done for each row, because a hit in the previous row has moved the focus to the edit
            // area.
            focusOtherControl();
            ui->messages.clear();
            window->SearchText(QString::fromUtf8(c.searchText), c.matchCase, c.down);
            if (c.expected >= 0) {
                QVERIFY2(ui->messages.empty(), c.name);
                QCOMPARE(memo()->selStart(), c.expected);
                QCOMPARE(memo()->selLength(), int(QString::fromUtf8(c.searchText).size()));
                QVERIFY2(QApplication::focusWidget() == memo()->editWidget(), c.name);
            } else {
                QCOMPARE(int(ui->messages.size()), 1);
                QCOMPARE(ui->messages[0].caption, QStringLiteral("Suchen"));
                QCOMPARE(ui->messages[0].text, warningText(QString::fromUtf8(c.pattern)));
                QVERIFY2(ui->messages[0].icon == platform::MessageIcon::Warning, c.name);
                // A miss must leave selection and focus as they were, so the user can go on from
                // the same place.
                QCOMPARE(memo()->selStart(), c.selStart);
                QCOMPARE(memo()->selLength(), c.selLength);
                QVERIFY2(QApplication::focusWidget() == window->cbDateiformat, c.name);
            }
        }
    }

    // Options are read from the dialog at each F3: aaaa down from 0, then up from the end.
    void repeatedF3WalksThroughOverlappingOccurrences()
    {
        setDocument("aaaa", 0, 0);
        prepareSearch(QStringLiteral("aa"), false, true);
        // The first search may match at the caret itself. Each later one begins one character
        // after the start of the last hit and not after its end, so aaaa gives 0, 1 and 2 for aa.
        for (int expected : {0, 1, 2}) {
            window->MnWeitersuchenClick();
            QCOMPARE(memo()->selStart(), expected);
            QCOMPARE(memo()->selLength(), 2);
        }
        window->MnWeitersuchenClick();
        QCOMPARE(int(ui->messages.size()), 1);
        QCOMPARE(ui->messages[0].text, warningText(QStringLiteral("AA")));
        // The fourth search found nothing and leaves the last hit selected.
        QCOMPARE(memo()->selStart(), 2);

        ui->messages.clear();
        // Going up starts behind the last character: 2 is the last place where two characters fit,
        // then come 1 and 0.
        memo()->setSelStart(4);
        // The dialog was closed by the searches above, so it is opened again here with the other
        // direction and with case respected. That is why the warning below shows aa and not AA.
        prepareSearch(QStringLiteral("aa"), true, false);
        for (int expected : {2, 1, 0}) {
            window->MnWeitersuchenClick();
            QCOMPARE(memo()->selStart(), expected);
        }
        window->MnWeitersuchenClick();
        QCOMPARE(int(ui->messages.size()), 1);
        QCOMPARE(ui->messages[0].text, warningText(QStringLiteral("aa")));
    }

    // The edit area hands a large text to the search in pieces: an occurrence standing across the
    // end of one piece and the start of the next is found, going down and going up.
    void occurrencesAcrossTheEndsOfPiecesAreFound()
    {
        // Umlauts make the control's bytes, by which the pieces are cut, differ from the characters.
        QByteArray line;
        // Nine groups of 7 characters and the line break make 65 characters a line. The literal is
        // split after \xE4 because b, c, d, e and f would otherwise be read as further hex digits.
        for (int i = 0; i < 9; ++i)
            line += "\xE4" "bcdefg";
        QByteArray text;
        while (text.size() < 1100000)
            text += line + "\r\n";
        for (const bool down : {true, false}) {
            setDocument(text);
            QList<int> cuts;
            // Records where the pieces begin, read in the same direction as the search will go,
            // since the cuts may fall elsewhere going up. The piece at 0 has no cut before it and
            // is left out. Returning true asks for the next piece.
            memo()->readText(0, memo()->textLength(), 0, !down, [&](QByteArrayView, int start) {
                if (start > 0)
                    cuts.append(start);
                return true;
            });
            // Three cuts mean at least four pieces. With fewer, the test could pass without an
            // occurrence standing across inner pieces.
            QVERIFY(cuts.size() >= 3);
            // Five characters around each cut become a text found nowhere else, each character
            // replaced by one of the same length in the control, so the cuts stay where they are.
            QByteArray marked = text;
            // For cut i the five places from cut - 2 to cut + 2 are changed: ä becomes Ö,
            // everything else the letter 'Q' + i. That gives Q for the first cut, R for the second
            // and so on, capitals that the rest of the text does not contain.
            for (int i = 0; i < cuts.size(); ++i)
                for (int p = cuts[i] - 2; p < cuts[i] + 3; ++p)
                    marked[p] = marked[p] == '\xE4' ? '\xD6' : char('Q' + i);
            for (int i = 0; i < cuts.size(); ++i) {
                // The caret starts at the far end for each cut, so the search has to pass all
                // pieces that lie before the wanted one.
                setDocument(marked, down ? 0 : int(marked.size()));
                window->SearchText(platform::cp1252ToQString(marked.mid(cuts[i] - 2, 5)), true, down);
                QVERIFY(ui->messages.empty());
                // Positions are in characters although the pieces are cut by bytes, so the hit
                // must begin exactly two characters before the cut and be five long.
                QCOMPARE(memo()->selStart(), cuts[i] - 2);
                QCOMPARE(memo()->selLength(), 5);
            }
        }
    }

    // An edit leaves the edit area's text in two runs, split behind the inserted text: an
    // occurrence standing across that place is found going down and going up, with case ignored
    // or not, and none is found where the characters around it differ.
    void occurrencesAcrossAnEditAreFound()
    {
        QByteArray text;
        while (text.size() < 300000)
            text += "\xE4" "bcdefg \x80 xyz\r\n";
        // A line has 15 characters, and 150001 = 10000 * 15 + 1, so the edit falls right behind an
        // ä, with bc following it.
        const int edit = 150001;
        const QByteArray inserted("\xC4\x9F\x8A");
        for (const bool down : {true, false})
            for (const bool matchCase : {true, false}) {
                setDocument(text);
                memo()->setSelStart(edit);
                memo()->replaceSelection(inserted);
                // The image offset is not the character position, because some characters take
                // more than one byte there; imageOffset() converts the place behind the inserted
                // text.
                const int split = memo()->imageOffset(edit + int(inserted.size()));
                QList<int> starts;
                memo()->readImage(0, memo()->imageLength(), 0, false, [&](QByteArrayView, int start) {
                    starts.append(start);
                    return true;
                });
                // Makes sure that the text really lies in two runs parted at the edit. If it lay
                // in one piece, the searches below would not cross any border and would prove
                // nothing.
                QCOMPARE(starts, QList<int>({0, split}));
                const int from = down ? 0 : memo()->textLength();
                memo()->setSelStart(from);
                // Ÿ Š b c, or with case ignored ÿ š B C.
                const QByteArray searched = matchCase ? QByteArray("\x9F\x8A" "bc") : QByteArray("\xFF\x9A" "BC");
                // Guards the arithmetic for edit: the searched text is made of the last two
                // inserted characters and these two.
                QCOMPARE(text.mid(edit, 2), QByteArray("bc"));
                window->SearchText(platform::cp1252ToQString(searched), matchCase, down);
                QVERIFY(ui->messages.empty());
                // The hit begins at the second inserted character, two characters before the
                // split, and ends two behind it.
                QCOMPARE(memo()->selStart(), edit + 1);
                QCOMPARE(memo()->selLength(), 4);
                // The hit has moved the selection, so the search for the miss starts again from
                // the same end as the first.
                memo()->setSelStart(from);
                // Agrees with the text before the split but not behind it, where bc stands, so a
                // comparison that stopped at the border would report a false hit.
                window->SearchText(platform::cp1252ToQString(QByteArray("\x9F\x8A" "cd")), matchCase, down);
                QCOMPARE(int(ui->messages.size()), 1);
                // Cleared for the next combination, which expects an empty list at its first
                // search.
                ui->messages.clear();
            }
    }

    void wholeWordOptionIsIgnored()
    {
        setDocument("Weitersuchen", 0, 0);
        prepareSearch(QStringLiteral("such"), false, true);
        // The option is checked and stored by the dialog but has no effect on the search: such is
        // found at 6, inside the word.
        control<QCheckBox>("CWholeWord")->setChecked(true);
        window->MnWeitersuchenClick();
        QVERIFY(ui->messages.empty());
        QCOMPARE(memo()->selStart(), 6);
    }

    void selectPutsTheCaretAtTheStartAndKeepsTheFocus()
    {
        // The selection runs from the second line into the third, so both its start and its length
        // have to change.
        setDocument("eins\r\nzwei\r\ndrei", 8, 5);
        focusOtherControl();
        // Despite its name the command selects nothing; it drops the selection and puts the caret
        // at 0.
        window->MnSelectClick();
        QCOMPARE(memo()->selStart(), 0);
        QCOMPARE(memo()->selLength(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->cbDateiformat));
    }

    void conversionTable()
    {
        struct Case {
            const char* name;
            QByteArray text;
            bool toWindows;
            bool modifiedBefore;
            QByteArray expected;
            bool modifiedAfter;
            int caret;
        };
        // A document counts as changed as soon as one line holds text, even if no character
        // differs; with no text at all the flag stays as it was. The caret ends behind the last
        // line's text, and a final break opens no further line: two lines of one character with a
        // final break give 4, not 6. Characters without a counterpart are replaced by a similar
        // one or by ?, so these conversions lose information.
        const Case cases[] = {
            {"empty document stays unmodified", "", true, false, "", false, 0},
            {"empty document keeps its flag", "", false, true, "", true, 0},
            {"ASCII only: unchanged but modified", "abc\r\ndef", true, false, "abc\r\ndef", true, 8},
            {"DOS to Windows", "\x84\x94\x81\r\n\xE1\xC4", true, false, "\xE4\xF6\xFC\r\n\xDF-", true, 7},
            {"Windows to DOS", "\xE4\xF6\xFC\r\n\xDF\x80", false, false, "\x84\x94\x81\r\n\xE1?", true, 7},
            {"final break: caret at the end of the last line", "\x84\r\n\x84\r\n", true, false,
             "\xE4\r\n\xE4\r\n", true, 4},
            {"empty lines stay empty", "a\r\n\r\n\r\nb", false, false, "a\r\n\r\n\r\nb", true, 8},
            {"only empty lines: not modified", "\r\n\r\n", true, false, "\r\n\r\n", false, 2},
            {"box drawing to plain characters", "\xDA\xC4\xBF\r\n\xB3 \xB3", true, false, "+-+\r\n\xA6 \xA6", true, 8},
            {"euro and typographic quotes to DOS", "\x80 \x84" "a\x93", false, false, "? \"a\"", true, 5},
            {"NUL does not end a line's conversion", QByteArray("\x84\0\x84", 3), true, false,
             QByteArray("\xE4\0\xE4", 3), true, 3},
            {"lines far longer than 4096 characters", QByteArray(10000, '\x84') + "\r\n" + QByteArray(5000, '\x81'),
             true, false, QByteArray(10000, '\xE4') + "\r\n" + QByteArray(5000, '\xFC'), true, 15002},
        };
        for (const Case& c : cases) {
            // The caret starts at 1 where there is text. No row expects 1 afterwards, so a
            // conversion that leaves the caret alone fails.
            setDocument(c.text, 1 <= c.text.size() ? 1 : 0, 0);
            // Set after the text, so that loading the document cannot disturb the flag the row
            // asks for.
            memo()->setModified(c.modifiedBefore);
            const int lines = memo()->lineCount();
            if (c.toWindows)
                window->MnKonverttextvonDOSnachWindowsClick();
            else
                window->MnKonverttextvonWindowsnachDOSClick();
            QCOMPARE(memo()->text(), c.expected);
            QCOMPARE(memo()->lineCount(), lines);
            QVERIFY2(memo()->modified() == c.modifiedAfter, c.name);
            // For an empty document only text, line count and flag are checked, not caret and
            // undo.
            if (!c.text.isEmpty()) {
                QCOMPARE(memo()->selStart(), c.caret);
                QCOMPARE(memo()->selLength(), 0);
                QVERIFY2(!memo()->canUndo(), c.name);
            }
            QVERIFY(ui->messages.empty());
        }
    }

    // An edit that could be undone before a conversion cannot be afterwards, whether or not the
    // conversion changed a character.
    void conversionCannotBeUndone()
    {
        // The first text holds nothing to convert, the second one character, which covers both
        // ways the conversion can end.
        for (const QByteArray& text : {QByteArray("abc\r\ndef"), QByteArray("\x84\r\ndef")}) {
            setDocument(text, 0, 0);
            // Replacing the empty selection inserts the x as an edit that can be undone, unlike
            // setText() alone.
            memo()->replaceSelection("x");
            QVERIFY(memo()->canUndo());
            window->MnKonverttextvonDOSnachWindowsClick();
            QVERIFY(!memo()->canUndo());
            const QByteArray converted = memo()->text();
            // The x is still there, so the conversion worked on the edited text and did not go
            // back to the earlier one.
            QVERIFY(converted.startsWith('x'));
            // With nothing left to undo, this call must change nothing.
            memo()->undo();
            QCOMPARE(memo()->text(), converted);
        }
    }

    // DOS -> Windows -> DOS gives back every character both sets hold, on every line.
    void conversionRoundTripCoversEveryLine()
    {
        QByteArray held;
        // Keeps the byte values that come back unchanged through both tables. CR and LF would come
        // back too but are left out, as they would break the line.
        for (int b = 0; b < 256; ++b)
            if (b != '\r' && b != '\n' && platform::kAnsiToOem[platform::kOemToAnsi[b]] == b)
                held += char(b);
        // 225 values survive both tables; without CR and LF 223 remain. A changed table entry
        // shows up here before the documents are compared.
        QCOMPARE(held.size(), 225 - 2);
        // Four lines, the third empty, so a conversion that stops at an empty line or skips the
        // last one is noticed.
        const QByteArray original = held + "\r\n" + held + "\r\n\r\n" + held;
        setDocument(original);
        window->MnKonverttextvonDOSnachWindowsClick();
        // Rules out that the round trip succeeds merely because neither command did anything.
        QVERIFY(memo()->text() != original);
        // Each character is replaced by exactly one other, so the line lengths stay the same.
        QCOMPARE(memo()->line(0).size(), held.size());
        QCOMPARE(memo()->line(2).size(), 0);
        QCOMPARE(memo()->line(3).size(), held.size());
        window->MnKonverttextvonWindowsnachDOSClick();
        QCOMPARE(memo()->text(), original);
    }
};

// The name of the moc file included below follows that of this source file, so renaming one means
// changing the other.
TARNEX_TEST_MAIN(SearchTest)
#include "test_search.moc"
