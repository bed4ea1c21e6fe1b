// The program and system-tool commands on the real main window, with a PATH of test programs and dialogs answered by the test.
#include "base/exedir.h"
#include "base/shellstart.h"
#include "editor/Main.h"
#include "platform/editarea/memo.h"
#include "platform/services/shell.h"
#include "mainwindowfixture.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>
#include <optional>

using platform::MessageIcon;

namespace {

// Keeps an unset variable apart from an empty one, which qgetenv alone cannot do: unset gives
// nullopt, empty gives an empty array.
std::optional<QByteArray> saved(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

// Also serves commandInterpreter() as a setter: nullopt removes the variable, an empty array sets
// it to empty.
void restore(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

}  // namespace

// Triggers menu entries on the real main window and checks their two visible effects: the boxes
// recorded in ui->messages and the programs that were started. PATH is cut down to a temporary bin
// folder, so a test decides through program() what can be found there. Such a program runs in its
// own process and reports through the marker file, so tests poll for the marker, or wait a while
// before checking that it is absent. Afterwards cleanup() waits for the started programs, removes
// the folder and restores the environment.
class ToolsTest : public QObject, public MainWindowFixture {
    Q_OBJECT

    QTemporaryDir config;
    std::unique_ptr<QTemporaryDir> files;
    // Read when the test object is built, before a test changes these variables.
    std::optional<QByteArray> path = saved("PATH"), comspec = saved("COMSPEC"), shell = saved("SHELL");

    QString bin() const { return files->filePath(QStringLiteral("bin")); }
    QString marker() const { return files->filePath(QStringLiteral("ran")); }

    // A test program on PATH that writes the path it ran by and its arguments to the marker.
    void program(const QString& name, QFile::Permissions permissions = QFile::ReadOwner | QFile::ExeOwner)
    {
        QFile f(bin() + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written to a ".part" file and then renamed, so a polling test sees no marker or a
        // complete one, never half of it. mv needs its full path because PATH holds only the
        // test's bin folder.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + QFile::encodeName(marker()) + ".part' && /bin/mv '" +
                QFile::encodeName(marker()) + ".part' '" + QFile::encodeName(marker()) + "'\n");
        f.close();
        f.setPermissions(permissions);
    }

    // The first entry is the path the program ran by, the rest are its arguments, without empty
    // ones. No marker yet gives an empty list, so QTRY_COMPARE can keep asking.
    QStringList ranWith() const
    {
        QFile f(marker());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void trigger(const char* name)
    {
        QAction* action = window->menuAction(QLatin1String(name));
        // Returns here with the entry's name in the report if the menu has no such action, before
        // the pointer is used.
        QVERIFY2(action, name);
        action->trigger();
    }

    void compareMessages(const std::vector<TestUi::Message>& expected)
    {
        // The order counts as well as the content. A different number of boxes ends the comparison
        // here, which keeps the index below in range; an empty list demands that no box came up.
        QCOMPARE(ui->messages.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(ui->messages[i].caption, expected[i].caption);
            QCOMPARE(ui->messages[i].text, expected[i].text);
            QCOMPARE(ui->messages[i].icon, expected[i].icon);
        }
    }

    // Polls every 20 ms for up to 8 seconds until the count of started programs falls to 0, and
    // fails if some are still left.
    static void waitUntilReaped()
    {
        QElapsedTimer clock;
        clock.start();
        while (platform::reapStartedPrograms() > 0 && clock.elapsed() < 8000)
            QTest::qWait(20);
        QCOMPARE(platform::reapStartedPrograms(), 0);
    }

private slots:
    void init()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        files = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(files->path()).mkdir(QStringLiteral("bin")));
        qputenv("PATH", QFile::encodeName(bin()));
        InitializeBase();
        create();
        QVERIFY(show());
        window->Memo1->setText("Zeile eins\r\nZeile zwei");
        // Set after the text, so each test starts with a known text marked as modified. The tests
        // of commands that must change nothing check both.
        window->Memo1->setModified(true);
        // Drops what start-up may have recorded, so compareMessages() sees only the boxes of the
        // test itself.
        ui->messages.clear();
    }
    void cleanup()
    {
        // Comes first because a program that is still running may yet write its marker into the
        // folder removed below.
        waitUntilReaped();
        close();
        files.reset();
        restore("PATH", path);
        restore("COMSPEC", comspec);
        restore("SHELL", shell);
    }

    void calculatorThatCannotBeFoundGivesTwoBoxes()
    {
        // The bin folder is empty, so no calculator is found. The box about the failed start comes
        // first, then the calculator command's own.
        trigger("MnTaschenrechner");
        compareMessages({{QStringLiteral("Fehler"),
                          QStringLiteral("Fehler beim Aufruf der Datei/des Programms\r\nCalc.exe\r\n"
                                         "Das Programm existiert nicht"),
                          MessageIcon::Error},
                         {QStringLiteral("Fehler"), QStringLiteral("Fehler beim Aufruf des Taschenrechners"),
                          MessageIcon::Error}});
    }

    void calculatorOnPathStartsWithoutABox()
    {
        program(QStringLiteral("mate-calc"));
        trigger("MnTaschenrechner");
        // The list holds the path alone, so the calculator was started without arguments.
        QTRY_COMPARE(ranWith(), QStringList{bin() + QStringLiteral("/mate-calc")});
        compareMessages({});
    }

    void commandInterpreter_data()
    {
        QTest::addColumn<QVariant>("comspecValue");  // invalid: unset
        QTest::addColumn<QVariant>("shellValue");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QString>("warning");  // empty: none, the terminal ran the interpreter
        QTest::addColumn<QStringList>("ran");

        // What the terminal is expected to receive: "-e" and then the interpreter to run.
        const QStringList sh{QStringLiteral("-e"), QStringLiteral("/bin/sh")};
        QTest::newRow("nothing set") << QVariant() << QVariant() << true << "Fehler: 2" << QStringList();
        // A QVariant holding an empty string is still valid, so COMSPEC is set, but to nothing.
        // SHELL names a real program here and the start still fails: only an unset COMSPEC lets
        // SHELL stand in.
        QTest::newRow("COMSPEC empty") << QVariant(QString()) << QVariant(QStringLiteral("/bin/sh")) << true
                                       << "Fehler: 2" << QStringList();
        // A folder that does not exist gives code 3; the next row has an existing folder without
        // the program and gives 2.
        QTest::newRow("missing folder") << QVariant(QStringLiteral("/tarnex-nirgends/cmd.exe")) << QVariant() << true
                                        << "Fehler: 3" << QStringList();
        QTest::newRow("missing program") << QVariant(QStringLiteral("/bin/tarnex-gibt-es-nicht")) << QVariant()
                                         << true << "Fehler: 2" << QStringList();
        // The interpreter exists, but there is no terminal on PATH to run it in, which also gives
        // 2.
        QTest::newRow("no terminal") << QVariant(QStringLiteral("/bin/sh")) << QVariant() << false << "Fehler: 2"
                                     << QStringList();
        // SHELL names a missing program, so this row passes only if COMSPEC is the one used.
        QTest::newRow("COMSPEC first") << QVariant(QStringLiteral("/bin/sh"))
                                       << QVariant(QStringLiteral("/bin/tarnex-gibt-es-nicht")) << true << ""
                                       << sh;
        QTest::newRow("SHELL stands in") << QVariant() << QVariant(QStringLiteral("/bin/sh")) << true << "" << sh;
    }
    void commandInterpreter()
    {
        QFETCH(QVariant, comspecValue);
        QFETCH(QVariant, shellValue);
        QFETCH(bool, terminal);
        QFETCH(QString, warning);
        QFETCH(QStringList, ran);
        restore("COMSPEC", comspecValue.isValid() ? std::optional(comspecValue.toString().toUtf8()) : std::nullopt);
        restore("SHELL", shellValue.isValid() ? std::optional(shellValue.toString().toUtf8()) : std::nullopt);
        if (terminal)
            program(QStringLiteral("x-terminal-emulator"));

        trigger("MnDOSEbene");

        if (warning.isEmpty()) {
            // mid(1) drops the terminal's own path and leaves its arguments. While there is no
            // marker the list is empty, and the check is repeated.
            QTRY_COMPARE(ranWith().mid(1), ran);
            compareMessages({});
        } else {
            compareMessages({{QStringLiteral("Fehler"), warning, MessageIcon::Warning}});
            // Gives a terminal started by mistake time to write its marker before its absence is
            // checked.
            QTest::qWait(100);
            QVERIFY(!QFile::exists(marker()));
        }
    }

    void shellOpenShowsItsBoxAndReturnsTheCode()
    {
        // Readable and writable but not executable, so the file is found and yet cannot be
        // started: code 5, with the box about denied access.
        program(QStringLiteral("nicht-ausfuehrbar.exe"), QFile::ReadOwner | QFile::WriteOwner);
        const QString plain = bin() + QStringLiteral("/nicht-ausfuehrbar.exe");
        QCOMPARE(ShellOpen(plain, QString(), QString(), platform::SW_SHOW), 5);
        compareMessages({{QStringLiteral("Fehler"),
                          QStringLiteral("Fehler beim Aufruf der Datei/des Programms\r\n") + plain +
                              QStringLiteral("\r\nAuf das Programm konnte nicht zugegriffen werden. "
                                             "Zugriffsverweigerung"),
                          MessageIcon::Error}});

        // A document that is not there: code 2 and no box at all.
        ui->messages.clear();
        QCOMPARE(ShellOpen(files->filePath(QStringLiteral("fehlt.txt")), QString(), QString(), platform::SW_SHOW), 2);
        compareMessages({});
    }

    void systemDialogsRunAndLeaveEverythingAsItWas_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void systemDialogsRunAndLeaveEverythingAsItWas()
    {
        QFETCH(bool, confirmed);
        // Set before the entries are triggered, as it is the answer the test dialogs give. Neither
        // answer may alter the text, the modified mark or the title.
        ui->systemDialogAnswer = confirmed;
        trigger("MnDruckerSetup");
        trigger("MnNetzwerklaufwerkVerbinden");
        trigger("MnNetzwerklaufwerkTrennen");
        QCOMPARE(ui->printerSetupRuns, 1);
        QCOMPARE(ui->connectNetworkDriveRuns, 1);
        QCOMPARE(ui->disconnectNetworkDriveRuns, 1);
        compareMessages({});
        QCOMPARE(window->Memo1->text(), QByteArray("Zeile eins\r\nZeile zwei"));
        QVERIFY(window->Memo1->modified());
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  noname"));
    }

    void inactiveEntriesDoNothing()
    {
        // Programs that would show whether any entry started something.
        program(QStringLiteral("x-terminal-emulator"));
        program(QStringLiteral("gnome-calculator"));
        // Together with the terminal above this makes a working command interpreter, as in the row
        // "COMSPEC first", so an entry that started one would leave a marker.
        qputenv("COMSPEC", "/bin/sh");
        window->activateWindow();
        // Ctrl+P below can act as a shortcut only while the window is active; without this wait
        // the check could pass for the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));

        for (const char* name : {"MnDrucken1", "MnWrite", "MnDateiEinfuegen1", "MnDOSEbene2"})
            trigger(name);
        window->BnDrucken->click();
        QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
        // Programs start in the background, so a wrongly started one needs time to leave its
        // marker.
        QTest::qWait(200);

        compareMessages({});
        QVERIFY(!QFile::exists(marker()));
        QCOMPARE(ui->printerSetupRuns + ui->connectNetworkDriveRuns + ui->disconnectNetworkDriveRuns, 0);
        QCOMPARE(window->Memo1->text(), QByteArray("Zeile eins\r\nZeile zwei"));
        QVERIFY(window->Memo1->modified());
    }
};

TARNEX_TEST_MAIN(ToolsTest)
#include "test_tools.moc"
