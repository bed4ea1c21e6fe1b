// The recent files in the File menu: which entries show, their captions, opening one, and clearing the list.
#include "base/exedir.h"
#include "base/recentfiles.h"
#include "base/registry.h"
#include "editor/Main.h"
#include "editor/settings.h"
#include "platform/editarea/memo.h"
#include "testui.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

namespace {

// The key under which the stored list lies. Tests write AnzFiles and File1, File2 and so on here
// before the window starts.
const QString kKey = QStringLiteral("\\SOFTWARE\\KESTRAN\\TARNEX");

}  // namespace

// Each test starts the main window itself through startWindow(), because some must write the
// stored list first while others replace the list in memory afterwards. The list, its count and
// the settings are global variables, so they outlast the window.
class RecentMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<TestUi> ui;
    std::unique_ptr<TFMain> window;

    // Only builds the path and creates nothing, so it also serves to name files that do not exist.
    QString file(const QString& name) const { return home->path() + QStringLiteral("/Texte/") + name; }

    QString makeFile(const QString& name, const QByteArray& content = "text") const
    {
        QFile out(file(name));
        // QVERIFY cannot be used in a function that returns a value, so a failure to write ends
        // the whole run.
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file(name)));
        out.write(content);
        return file(name);
    }

    // Starting loads the stored list. Values meant for that go into the registry before this call,
    // and setList() belongs after it.
    void startWindow()
    {
        window = std::make_unique<TFMain>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Writes the global list directly, newest first, without the handling of AddRecentFile(). Two
    // names fill slots 0 and 1 and leave RecentCount at 2. The names must fit into RecentFiles and
    // need not exist as files.
    void setList(const QStringList& names)
    {
        RecentCount = 0;
        for (const QString& name : names)
            RecentFiles[std::size_t(RecentCount++)] = name;
    }

    // Opens the File menu as the user does, which rebuilds the entries, and closes it again.
    void openFileMenu()
    {
        // Alt+D is handled only in the active window, so activation is awaited before the key is
        // sent.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(window->MainDatei->isVisible());
        window->MainDatei->hide();
    }

    // The captions of the visible entries, and whether the separator shows.
    QStringList shownCaptions() const
    {
        QStringList captions;
        // The entries are a fixed set of actions that are shown or hidden, so visibility and not
        // existence tells what the user sees.
        for (QAction* entry : window->MnAlteDatei)
            if (entry->isVisible())
                captions << entry->text();
        return captions;
    }
    bool separatorShown() const { return window->MnStrichAlteDateien->isVisible(); }

private slots:
    void init()
    {
        // A new directory for each test, so no list stored by an earlier one is loaded. The
        // variable must point to it before InitializeBase() runs.
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(home->path() + QStringLiteral("/Texte")));
        qputenv("XDG_CONFIG_HOME", home->path().toUtf8());
        InitializeBase();
        // The count is global and would carry over from the previous test. AnzahlAlteDateien is
        // not reset here, so a test that depends on it sets it itself.
        RecentCount = 0;
        ui = std::make_unique<TestUi>();
    }
    void cleanup()
    {
        // The window goes first, while the message recorder and the settings directory that it may
        // still use on closing exist.
        window.reset();
        ui.reset();
        home.reset();
    }

    void emptyListShowsNothing()
    {
        startWindow();
        QCOMPARE(MaxRecent, 9);
        QVERIFY(!separatorShown());
        QCOMPARE(shownCaptions(), QStringList());
        // Checked before and after opening the menu, because start and the rebuild on opening are
        // two separate occasions at which entries could appear.
        openFileMenu();
        QVERIFY(!separatorShown());
        QCOMPARE(shownCaptions(), QStringList());
    }

    void startShowsTheStoredListNewestFirst()
    {
        const QString a = makeFile(QStringLiteral("a.txt"));
        const QString b = makeFile(QStringLiteral("Größe & Co.txt"));
        const QString c = makeFile(QStringLiteral("c.txt"));
        // The stored count includes the missing file, so four names are read and three remain.
        WriteRegInteger(kKey, QStringLiteral("AnzFiles"), 4);
        WriteRegString(kKey, QStringLiteral("File1"), a);
        // This file is never created. Start leaves it out and the numbers close up, so File4
        // appears as entry 3.
        WriteRegString(kKey, QStringLiteral("File2"), file(QStringLiteral("fehlt.txt")));
        WriteRegString(kKey, QStringLiteral("File3"), b);
        WriteRegString(kKey, QStringLiteral("File4"), c);
        AnzahlAlteDateien = 9;
        startWindow();
        QVERIFY(separatorShown());
        QString escaped = b;
        // A single & in a menu text marks the access key and is not drawn, so the caption needs it
        // doubled: "Größe & Co.txt" becomes "Größe && Co.txt". The & before the number is meant as
        // an access key and stays single.
        escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QStringList expected = {QStringLiteral("&1. ") + a, QStringLiteral("&2. ") + escaped,
                                      QStringLiteral("&3. ") + c};
        QCOMPARE(shownCaptions(), expected);
        openFileMenu();
        QCOMPARE(shownCaptions(), expected);
        // The first four entries carry the hint and help context, the others none.
        for (int i = 0; i < 9; ++i) {
            // Object names count from 1 and the array from 0, so index 0 is MnAlteDatei1.
            QCOMPARE(window->MnAlteDatei[i]->objectName(), QStringLiteral("MnAlteDatei%1").arg(i + 1));
            QCOMPARE(window->MnAlteDatei[i]->statusTip().isEmpty(), i >= 4);
            QCOMPARE(window->MnAlteDatei[i]->property(platform::kHelpContextProperty).isValid(), i < 4);
            QVERIFY(window->MnAlteDatei[i]->shortcut().isEmpty());
        }
    }

    void numberOfEntriesFollowsTheSetting_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("shown");
        // The setting is limited to the range 0 to 9 and then by the length of the list, which is
        // 5 here: -3 gives 0, 25 becomes 9 and shows 5.
        QTest::newRow("2 of 5") << 2 << 2;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("negative") << -3 << 0;
        QTest::newRow("above 9") << 25 << 5;
        QTest::newRow("9") << 9 << 5;
    }
    void numberOfEntriesFollowsTheSetting()
    {
        QFETCH(int, setting);
        QFETCH(int, shown);
        startWindow();
        // None of these files exists, yet they show: the rebuild on opening the menu does not drop
        // missing files as start does.
        setList({QStringLiteral("/e1"), QStringLiteral("/e2"), QStringLiteral("/e3"), QStringLiteral("/e4"),
                 QStringLiteral("/e5")});
        // Changed with the window already running, so the entries must follow the setting at the
        // next opening of the menu, without a restart.
        AnzahlAlteDateien = setting;
        openFileMenu();
        QStringList expected;
        for (int i = 1; i <= shown; ++i)
            expected << QStringLiteral("&%1. /e%1").arg(i);
        QCOMPARE(shownCaptions(), expected);
        QCOMPARE(separatorShown(), shown > 0);
    }

    void nineEntriesAtMost()
    {
        startWindow();
        // With room for 16 names and a setting of 12, only the menu's own nine entries can limit
        // the result.
        MaxRecent = 16;
        QStringList names;
        for (int i = 1; i <= 12; ++i)
            names << QStringLiteral("/f%1").arg(i);
        setList(names);
        AnzahlAlteDateien = 12;
        openFileMenu();
        QCOMPARE(shownCaptions().size(), 9);
        QCOMPARE(shownCaptions().last(), QStringLiteral("&9. /f9"));
        // MaxRecent is global and init() does not reset it, so it is put back for the tests that
        // follow.
        MaxRecent = 9;
    }

    void separatorStaysOnceShown()
    {
        startWindow();
        AnzahlAlteDateien = 9;
        setList({QStringLiteral("/a")});
        openFileMenu();
        QVERIFY(separatorShown());
        // Hiding the entries through the setting leaves the separator visible; so does an emptied
        // list further down. Clearing the list by its command does hide it, as the next test
        // shows.
        AnzahlAlteDateien = 0;
        openFileMenu();
        QCOMPARE(shownCaptions(), QStringList());
        QVERIFY(separatorShown());
        AnzahlAlteDateien = 9;
        RecentCount = 0;
        openFileMenu();
        QCOMPARE(shownCaptions(), QStringList());
        QVERIFY(separatorShown());
    }

    void clearHidesEverythingUntilADocumentIsLeft()
    {
        startWindow();
        AnzahlAlteDateien = 9;
        setList({QStringLiteral("/a"), QStringLiteral("/b")});
        openFileMenu();
        QCOMPARE(shownCaptions().size(), 2);
        QAction* clear = window->menuAction(QStringLiteral("MnDateilisteloeschen"));
        QVERIFY(clear);
        // The command takes effect at once, so the entries are checked before the menu is opened
        // again. Opening it then must not bring the separator back.
        clear->trigger();
        QCOMPARE(RecentCount, 0);
        QVERIFY(!separatorShown());
        QCOMPARE(shownCaptions(), QStringList());
        openFileMenu();
        QVERIFY(!separatorShown());
        QCOMPARE(shownCaptions(), QStringList());

        // Stands for leaving a document: one new name in the list is enough to bring back the
        // separator and the numbering from 1.
        AddRecentFile(QStringLiteral("/c"));
        openFileMenu();
        QVERIFY(separatorShown());
        QCOMPARE(shownCaptions(), QStringList{QStringLiteral("&1. /c")});
    }

    void choosingAnEntryOpensItsFile()
    {
        const QString current = makeFile(QStringLiteral("aktuell.txt"), "aktuell");
        const QString a = makeFile(QStringLiteral("a.txt"), "A");
        const QString b = makeFile(QStringLiteral("b.txt"), "B");
        startWindow();
        AnzahlAlteDateien = 9;
        window->OeffneDatei(current);
        QCOMPARE(window->FileName, current);
        // Set after the first file was opened, so the list holds exactly a and b whatever that
        // opening did to it.
        setList({a, b});
        openFileMenu();
        // Leaving the current document puts it on top of the list while the open runs; entry 2
        // must still open the file its caption named.
        window->MnAlteDatei[1]->trigger();
        QCOMPARE(window->FileName, b);
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  ") + b);
        QCOMPARE(window->Memo1->text(), QByteArray("B"));
        // Leaving the current document puts it before a and b, and b goes from the list as it is
        // opened, so the count is again 2. RecentFile() counts from 1, unlike the RecentFiles
        // array.
        QCOMPARE(RecentCount, 2);
        QCOMPARE(RecentFile(1), current);
        QCOMPARE(RecentFile(2), a);
        QVERIFY(ui->messages.empty());
    }

    void choosingADeletedFileWarnsAndKeepsTheEntry()
    {
        startWindow();
        AnzahlAlteDateien = 9;
        const QString gone = file(QStringLiteral("weg.txt"));
        setList({gone});
        openFileMenu();
        // The file was never written, so the open fails: one warning, the untitled document stays,
        // and the name is still listed when the menu opens again.
        window->MnAlteDatei[0]->trigger();
        QCOMPARE(int(ui->messages.size()), 1);
        QCOMPARE(ui->messages[0].text, QStringLiteral("Die Datei\r\n") + gone + QStringLiteral("\r\nexistiert nicht"));
        QCOMPARE(ui->messages[0].icon, platform::MessageIcon::Warning);
        QCOMPARE(window->FileName, QStringLiteral("noname"));
        openFileMenu();
        QCOMPARE(shownCaptions(), QStringList{QStringLiteral("&1. ") + gone});
    }
};

// As in the other test sources with a Q_OBJECT class, the moc output follows the class it
// describes.
TARNEX_TEST_MAIN(RecentMenuTest)
#include "test_recentmenu.moc"
