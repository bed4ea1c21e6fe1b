// The main window after its start sequence: layout, menu table, tool bar, focus order and help.
#include "base/exedir.h"
#include "base/registry.h"
#include "editor/Main.h"
#include "editor/settings.h"
#include "platform/editarea/memo.h"
#include "platform/ui/statusbar.h"
#include "mainwindowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <memory>

// Drives a freshly built main window through Qt Test and compares its visible state with literal
// German texts, pixel positions and help numbers. The window, the captured messages and the
// captured help calls come from the fixture base; init builds the window before each test function
// and cleanup closes it afterwards. The configuration directory belongs to the test object and is
// not renewed between functions, so settings stored by one test are still there for the next. Two
// tests replace the window themselves, to see what a second construction makes of stored settings.
class MainWindowTest : public QObject, public MainWindowFixture {
    Q_OBJECT

    QTemporaryDir config;

private slots:
    void init()
    {
        // The variable has to be set before the base is initialised and the window is created, so
        // that a settings path derived from it lands in the temporary directory and not in the
        // user's own configuration.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        InitializeBase();
        create();
        // A failed check in init makes Qt Test skip the test function, so the tests can rely on a
        // window that is already shown.
        QVERIFY(show());
    }
    void cleanup()
    {
        close();
    }

    void startStateHolds()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  noname"));
        QCOMPARE(window->FileName, QStringLiteral("noname"));
        QCOMPARE(window->cbDateiformat->count(), 3);
        QCOMPARE(window->cbDateiformat->itemText(0), QStringLiteral("DOS/Windows CR+LF"));
        QCOMPARE(window->cbDateiformat->itemText(1), QStringLiteral("Unix        LF"));
        QCOMPARE(window->cbDateiformat->itemText(2), QStringLiteral("Apple       CR"));
        // Index 1 is the LF entry of the three checked above, so an empty new document starts with
        // Unix line ends.
        QCOMPARE(window->cbDateiformat->currentIndex(), 1);
        QCOMPARE(window->StatusBar1->panelCount(), 4);
        // The first two panels hold a single blank while the last two are truly empty; the
        // comparison tells these apart.
        QCOMPARE(window->StatusBar1->panelText(0), QStringLiteral(" "));
        QCOMPARE(window->StatusBar1->panelText(1), QStringLiteral(" "));
        QCOMPARE(window->StatusBar1->panelText(2), QString());
        QCOMPARE(window->StatusBar1->panelText(3), QString());
        QCOMPARE(window->Memo1->textLength(), 0);
        QVERIFY(!window->Memo1->modified());
        QCOMPARE(window->FileFilter,
                 QStringLiteral("Alle Dateien (*.*)|*.*|Text-Dateien (*.DAT;*.TXT;*.ERG)|*.DAT;*.TXT;*.ERG"));
        QCOMPARE(window->DefaultMask, QStringLiteral("*.*"));
        QCOMPARE(window->MnExit->text(), QStringLiteral("&Beenden\tAlt+F4"));
        // The file name is joined directly to ExeDir, with no separator put in between.
        QCOMPARE(platform::TApplication::instance()->helpFile(), ExeDir + QStringLiteral("MORVEX32.HLP"));
        // An inactive timer passes with whatever interval it has; only a running one must tick
        // every 100 ms.
        QVERIFY(!window->Timer1->isActive() || window->Timer1->interval() == 100);
    }

    void menuTableMatches()
    {
        // menu / entry name, caption, shortcut as the menu shows it, hint, help context (-1: none)
        struct Row {
            const char* name;
            const char* caption;
            const char* shortcut;
            const char* hint;
            int help;
        };
        // Row 0 of each list describes the menu itself and the later rows its entries in display
        // order, with "-" for a separator. The File list, for instance, has 14 rows: the menu and
        // 13 entries. Adding, removing or moving an entry in the window needs the same change
        // here.
        const QList<QList<Row>> menus = {
            {{"MainDatei", "&Datei", "", "Menü Datei", 100},
             {"MnNeu", "&Neu...", "Strg+N", "Neue Datei erzeugen", 101},
             {"MnOeffnen", "&Öffnen...", "Strg+O", "Alte Datei öffnen", 102},
             {"MnDateiEinfuegen1", "&Einfügen", "", "", -1},
             {"-", "", "", "", -1},
             {"MnSpeichern1", "&Speichern...", "Strg+S", "", -1},
             {"MnSpeichernUnter", "Speichern &unter...", "", "", -1},
             {"-", "", "", "", -1},
             {"MnDrucken1", "&Drucken...", "Strg+P", "", -1},
             {"MnDruckerSetup", "Drucker-Setup...", "", "Aufruf des Druckersetup (Drucker wechseln, Hoch/Querformat)", 115},
             {"-", "", "", "", -1},
             {"MnDOSEbene2", "D&OS-Ebene", "", "Wechseln zur DOS-Ebene (Bitte mit EXIT verlassen)", 113},
             {"-", "", "", "", -1},
             {"MnExit", "&Beenden\tAlt+F4", "", "Das Programm beenden", 120}},
            {{"MainBearbeiten1", "&Bearbeiten", "", "", -1},
             {"MnRueckgaengig", "&Rückgängig", "Strg+Z", "", -1},
             {"-", "", "", "", -1},
             {"MnBlockAusschneiden", "&Ausschneiden", "Strg+X", "", -1},
             {"MnBlockKopieren", "&Kopieren", "Strg+C", "", -1},
             {"MnBlockEinfuegen", "&Einfügen", "Strg+V", "", -1},
             {"MnBlockLoeschen", "&Löschen", "", "", -1},
             {"MnBlockalsDateiSichern", "&Block als Datei &sichern", "", "", -1},
             {"-", "", "", "", -1},
             {"MnAktuelleZeileloeschen", "Aktuelle &Zeile löschen", "Strg+Y", "", -1},
             {"MnZeilebisEndeLoeschen", "Zeile bi&s Ende löschen", "Strg+K", "", -1},
             {"MnBlocknachlinks", "Block nach links", "Strg+L", "", -1},
             {"MnBlocknachrechts", "Block nach rechts", "Strg+R", "", -1},
             {"-", "", "", "", -1},
             {"MnGehezu", "&Gehe zu...", "Strg+G", "", -1},
             {"-", "", "", "", -1},
             {"MnKonverttextvonDOSnachWindows", "Konverttext von DOS nach &Windows", "", "", -1},
             {"MnKonverttextvonWindowsnachDOS", "Konverttext von Windows nach &DOS", "", "", -1},
             {"-", "", "", "", -1},
             {"MnAllesmarkieren", "Alles &markieren", "Strg+A", "", -1}},
            {{"MainSuchen", "Suchen", "", "", -1},
             {"MnSuchen", "Suchen", "Strg+F", "", -1},
             {"MnWeitersuchen", "Weitersuchen", "F3", "", -1},
             {"MnSelect", "select", "", "", -1}},
            {{"MainProgramme", "&Programme", "", "", -1},
             {"MnTaschenrechner", "Taschen&rechner", "", "", -1},
             {"MnDOSEbene", "D&OS-Ebene", "", "Wechseln zur DOS-Ebene (Bitte mit EXIT verlassen)", 113},
             {"MnWrite", "&Write", "", "", -1}},
            {{"MainOptionen", "&Optionen", "", "Menü zusätzliche Funktionen", 700},
             {"MnSchriftFuerDasEditorfenster", "&Schrift für den Editor...", "", "", -1},
             {"-", "", "", "", -1},
             {"MnNetzwerklaufwerkVerbinden", "Netzwerklaufwerk verbinden", "", "", -1},
             {"MnNetzwerklaufwerkTrennen", "Netzwerklaufwerk trennen", "", "", -1},
             {"-", "", "", "", -1},
             {"MnDateilisteloeschen", "&Dateiliste löschen", "", "Löschen der Dateiliste im Menü Datei", 722},
             {"-", "", "", "", -1},
             {"MnEinstellungen", "&Einstellungen...", "", "Dialogfenster für die verschiedenen Einstellungen", 730}},
            {{"MainHilfe", "&Hilfe", "", "Menü dient zum Anzeigen von Hilfeinformationen", 900},
             {"MnProduktInfo", "Produkt &Info...", "", "Zeigt Programm-Informationen, die Versionsnummer und Copyrightmeldungen", -1}},
        };
        const auto bar = window->menuBar()->actions();
        // Stops the test on a differing menu count before bar[m] is indexed by the table's size.
        QCOMPARE(bar.size(), menus.size());
        // An unset dynamic property yields an invalid QVariant, which is mapped to -1, so a
        // missing context stays distinct from a stored 0. A failing QCOMPARE in here leaves only
        // the lambda: the failure is recorded, but the calling loop goes on.
        auto checkHelp = [](const QAction* action, int help) {
            const QVariant context = action->property(platform::kHelpContextProperty);
            QCOMPARE(context.isValid() ? context.toInt() : -1, help);
        };
        for (int m = 0; m < menus.size(); ++m) {
            const Row& head = menus[m][0];
            QAction* menuAction = bar[m];
            QCOMPARE(menuAction->objectName(), QString::fromUtf8(head.name));
            QCOMPARE(menuAction->text(), QString::fromUtf8(head.caption));
            QCOMPARE(menuAction->statusTip(), QString::fromUtf8(head.hint));
            checkHelp(menuAction, head.help);
            // The recent-file separator and entries follow the table's rows of the File menu.
            QList<QAction*> entries = menuAction->menu()->actions().mid(0, menus[m].size() - 1);
            // Table rows run one ahead of the menu's actions because row 0 is the menu: in the
            // File menu, row 13 is compared with entries[12], which is MnExit.
            for (int i = 1; i < menus[m].size(); ++i) {
                const Row& row = menus[m][i];
                QAction* entry = entries[i - 1];
                // Wrapping the name in a QByteArray compares the characters; a bare == would
                // compare pointers. The remaining columns of a separator row are not looked at.
                if (QByteArray(row.name) == "-") {
                    QVERIFY(entry->isSeparator());
                    continue;
                }
                QCOMPARE(entry->objectName(), QString::fromUtf8(row.name));
                QCOMPARE(entry->text(), QString::fromUtf8(row.caption));
                // NativeText gives the translated key names, so the expected "Strg+N" depends on
                // German key names being in effect; PortableText would give "Ctrl+N".
                QCOMPARE(entry->shortcut().toString(QKeySequence::NativeText), QString::fromUtf8(row.shortcut));
                QCOMPARE(entry->statusTip(), QString::fromUtf8(row.hint));
                checkHelp(entry, row.help);
            }
        }
        // Behind "&Beenden": the hidden separator and the nine recent entries; 1 to 4 carry hint and help.
        const auto file = window->MainDatei->actions();
        const int exitAt = file.indexOf(window->MnExit);
        // MnExit itself, one separator and nine entries make up the 11. With the 13 table entries,
        // exitAt is 12 and the menu holds 23 actions. Checking this first keeps the indexing below
        // in range.
        QCOMPARE(file.size(), exitAt + 11);
        QVERIFY(file[exitAt + 1]->isSeparator());
        // With exitAt at 12, i = 0 looks at action 14, named MnAlteDatei1, and i = 8 at action 22,
        // named MnAlteDatei9. The hint and context 121 end with i = 3.
        for (int i = 0; i < 9; ++i) {
            QAction* entry = file[exitAt + 2 + i];
            QCOMPARE(entry->objectName(), QStringLiteral("MnAlteDatei%1").arg(i + 1));
            QCOMPARE(entry->statusTip(),
                     i < 4 ? QStringLiteral("Zeigt eine Liste der zuletzt geschlossenen Dateien an") : QString());
            checkHelp(entry, i < 4 ? 121 : -1);
        }
    }

    void toolBarButtons()
    {
        struct Button {
            const char* name;
            int x, y;
            const char* hint;
        };
        // The positions follow no single step, so they are listed one by one: the first four
        // buttons are 4 pixels apart, the others 2, 2 and 1. Between BnDrucken, ending at 95 + 25
        // = 120, and BnUndo at 141 lies a wider gap.
        const Button buttons[] = {
            {"BnDateiOeffnen", 8, 4, "Datei Öffnen (^O)"},       {"BnNeu", 37, 4, "Neue Datei (^N)"},
            {"BnSaveFile", 66, 4, "Datei speichern (^S)"},       {"BnDrucken", 95, 4, "Aktuelles Fenster drucken (^P)"},
            {"BnUndo", 141, 5, "Wiederherstellen (^Z)"},         {"BnCut", 168, 5, "Auschneiden (^X)"},
            {"BnCopy", 195, 5, "Kopieren (^C)"},                 {"BnPaste", 221, 5, "Einfügen (^V)"},
        };
        for (const Button& b : buttons) {
            auto* button = window->Panel1->findChild<QToolButton*>(QString::fromUtf8(b.name));
            // findChild returns null when no tool button has that name; stopping here avoids using
            // the null pointer and prints the name that was missing.
            QVERIFY2(button, b.name);
            QCOMPARE(button->geometry(), QRect(b.x, b.y, 25, 25));
            QCOMPARE(button->toolTip(), QString::fromUtf8(b.hint));
            QCOMPARE(button->statusTip(), QString::fromUtf8(b.hint));
            QVERIFY(!button->icon().isNull());
            // A button may carry a text as long as its style shows the icon alone.
            QVERIFY(button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly);
        }
        QCOMPARE(window->Panel1->height(), 33);
        QCOMPARE(window->cbDateiformat->geometry().topLeft(), QPoint(300, 3));
        QCOMPARE(window->cbDateiformat->width(), 200);
    }

    void tabMovesFocusBetweenEditAreaAndFormatBox()
    {
        QWidget* edit = window->Memo1->editWidget();
        // A widget reports focus only while its window is the active one, so activation comes
        // before setFocus.
        window->activateWindow();
        edit->setFocus();
        // Activation and focus changes may arrive through the event loop, hence the polling check
        // instead of an immediate one.
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_VERIFY(window->cbDateiformat->hasFocus());
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the backward step is
        // sent in that form.
        QTest::keyClick(window->cbDateiformat, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(edit->hasFocus());
        // Shows that Tab moved the focus without also being typed into the edit area as a
        // character.
        QCOMPARE(window->Memo1->textLength(), 0);
    }

    void placementSurvivesARestart()
    {
        window->move(120, 80);
        window->resize(640, 480);
        QVERIFY(window->close());
        // The old window is destroyed before its successor is built; assigning the new one
        // directly would construct it while the first still existed. The new window is never shown
        // here, so its position and size come from construction alone.
        window.reset();
        window = std::make_unique<TFMain>();
        QCOMPARE(window->pos(), QPoint(120, 80));
        QCOMPARE(window->size(), QSize(640, 480));
    }

    void aStoredSizeBeyond16BitsIsShownAndTheWindowStaysUsable()
    {
        // The window from init goes first, so nothing it might store on its way out can replace
        // the value written next.
        window.reset();
        // 40000 lies above 32767, the largest signed 16-bit number, yet fits easily into the
        // integer that is stored.
        WriteRegInteger(SettingsKey, QStringLiteral("Height"), 40000);
        // Emptied just before construction, so that the single message counted below must come
        // from building the window.
        ui->messages.clear();
        window = std::make_unique<TFMain>();
        QCOMPARE(ui->messages.size(), size_t(1));
        QCOMPARE(ui->messages[0].text, QStringLiteral("Fehler bei Bereichsprüfung."));
        QCOMPARE(ui->messages[0].icon, platform::MessageIcon::Error);
        // The format box and title are checked again to show that the window is set up in spite of
        // the message; its size is 700 x 550, not the stored height.
        QCOMPARE(window->cbDateiformat->count(), 3);
        QCOMPARE(window->cbDateiformat->currentIndex(), 1);
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  noname"));
        QCOMPARE(window->size(), QSize(700, 550));
        // The configuration directory is shared with the tests that follow, whose windows would
        // otherwise meet the 40000 again.
        WriteRegInteger(SettingsKey, QStringLiteral("Height"), 550);
    }

    void f1OnAMenuEntryAsksForItsHelpContext()
    {
        // Entry with a context of its own, entry using its menu's, entry without any in its chain.
        const struct {
            const char* menu;
            const char* entry;
            // The expected value is the entry's own context, else that of its menu, else 0.
            // MnSpeichern1 has none and so yields the 100 of MainDatei; neither MnRueckgaengig nor
            // MainBearbeiten1 has one, which gives 0.
            int context;
        } cases[] = {{"MainDatei", "MnNeu", 101}, {"MainDatei", "MnSpeichern1", 100},
                     {"MainBearbeiten1", "MnRueckgaengig", 0}, {"MainOptionen", "MnEinstellungen", 730}};
        for (const auto& c : cases) {
            auto* menu = window->menuBar()->findChild<QMenu*>(QString::fromUtf8(c.menu));
            QVERIFY(menu);
            // popup returns at once, whereas exec would block the test until the menu was closed.
            menu->popup(QPoint(0, 0));
            QTRY_VERIFY(menu->isVisible());
            // F1 is sent to the menu and not to an entry, so the entry in question has to be made
            // the active one first.
            menu->setActiveAction(window->menuAction(QString::fromUtf8(c.entry)));
            // Cleared for each case, so the count of one below proves that this key press asked
            // for help exactly once.
            ui->helpCalls.clear();
            QTest::keyClick(menu, Qt::Key_F1);
            QCOMPARE(ui->helpCalls.size(), size_t(1));
            QCOMPARE(ui->helpCalls[0].second, c.context);
            menu->hide();
        }
    }
};

// Because the Q_OBJECT class is defined in a .cpp file, its generated meta-object code has to be
// included here, after the class; without it the private slots could not be found as test
// functions.
TARNEX_TEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
