// The shell start: result codes of real starts, arguments passed untouched, stand-in programs, error texts.
#include "base/shellstart.h"
#include "platform/services/shell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

// Readable failure messages for texts and lists of texts.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Sets or unsets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    // Restores newest first, so a variable changed twice ends at its oldest value. In the
    // real-opener test PATH goes from "/usr/bin:/bin" back to the bin folder and then to what it
    // was before SetUp.
    ~ScopedEnv()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->value)
                qputenv(it->name.constData(), *it->value);
            else
                qunsetenv(it->name.constData());
        }
    }
    void set(const char* name, const QByteArray& value)
    {
        // Must come before the change, or the new value would be saved as the old one.
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }

private:
    // No value means the variable was not set at all, which is kept apart from set but empty;
    // GetComSpec treats the two differently.
    struct Saved {
        QByteArray name;
        std::optional<QByteArray> value;
    };
    void remember(const char* name)
    {
        saved_.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    }
    // One entry per change in the order made, repeated names included; the destructor depends on
    // that order.
    std::vector<Saved> saved_;
};

constexpr QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kPlain = QFile::ReadOwner | QFile::WriteOwner;

// Puts the verb last so that most calls can leave it out; ShellExecuteA itself takes it before the
// file. An empty directory names no working folder.
int start(const QString& file, const QString& parameters = QString(), const QString& directory = QString(),
          const QString& verb = QStringLiteral("open"))
{
    return platform::ShellExecuteA(nullptr, verb, file, parameters, directory, platform::SW_SHOW);
}

// Results up to 32 are error codes. The comparison is unsigned, so a negative result such as -1
// becomes 4294967295 and counts as started.
bool started(int result) { return static_cast<unsigned>(result) > 32; }

// Every test gets a folder of its own, a PATH holding only its bin folder, and no leftover children.
class ShellStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("bin")));
        // With only this folder on PATH, a bare name finds nothing but what the test put there.
        // The scripts therefore have to call /bin/mv and /bin/sleep by full path.
        env.set("PATH", QFile::encodeName(bin()));
    }
    // Runs while tmp still exists, so a slow script does not lose its folder while working, and no
    // child is carried into the count of the next test.
    void TearDown() override { EXPECT_TRUE(waitUntilReaped()) << "a started child was never reaped"; }

    QString bin() const { return tmp.filePath(QStringLiteral("bin")); }
    QString path(const QString& name) const { return tmp.filePath(name); }

    // Replaces an existing file, which lets a test swap the stub opener between cases. The file is
    // closed before it is used, since starting a program that is still open for writing can fail.
    // Returns the name so that calls can be nested.
    QString write(const QString& file, const QByteArray& content, QFile::Permissions permissions) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        f.write(content);
        f.close();
        f.setPermissions(permissions);
        return file;
    }

    // A script that writes the path it was started by, its arguments and its working folder, one to a line, to marker.
    QString recorder(const QString& file, const QString& marker, const QByteArray& tail = QByteArray()) const
    {
        // The lines go to a .part file that is renamed when complete, so whoever sees the marker
        // sees all of it. "$@" in quotes keeps an argument with spaces on one line. The tail runs
        // after the rename, so the marker can appear while the script is still busy. The marker
        // path stands between single quotes and must not contain one.
        const QByteArray script = "#!/bin/sh\n{ printf '%s\\n' \"$0\" \"$@\"; pwd; } > '" + QFile::encodeName(marker) +
                                  ".part' && /bin/mv '" + QFile::encodeName(marker) + ".part' '" +
                                  QFile::encodeName(marker) + "'\n" + tail;
        return write(file, script, kExecutable);
    }

    // The stub opener on PATH: records its arguments, then ends as tail says.
    QString opener(const QByteArray& tail) const
    {
        return recorder(bin() + QStringLiteral("/xdg-open"), path(QStringLiteral("opened")), tail);
    }

    static QStringList waitForLines(const QString& marker, int milliseconds = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(marker) && clock.elapsed() < milliseconds)
            QThread::msleep(10);
        QFile f(marker);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The closing newline yields one empty piece: "a\nb\n" splits into "a", "b" and "", and
        // only that last piece is dropped.
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Each call to reapStartedPrograms collects the children that have ended; a result above 0
    // means some are still running. The 8 seconds leave room for the sleeps of 1 and 2 seconds
    // used by the tests.
    static bool waitUntilReaped(int milliseconds = 8000)
    {
        QElapsedTimer clock;
        clock.start();
        while (platform::reapStartedPrograms() > 0) {
            if (clock.elapsed() > milliseconds)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    // Members are destroyed in reverse order, so the environment is restored before the folder
    // that PATH points into is removed.
    QTemporaryDir tmp;
    ScopedEnv env;
};

TEST_F(ShellStart, FailedStartsGiveTheShellsCodes)
{
    // Lies on PATH but lacks the execute bit: looked up by bare name it must give access denied,
    // not "file not found".
    write(bin() + QStringLiteral("/nicht-ausfuehrbar"), "#!/bin/sh\nexit 0\n", kPlain);
    write(path(QStringLiteral("skript-ohne-recht")), "#!/bin/sh\nexit 0\n", kPlain);
    QFile elf(QStringLiteral("/bin/true"));
    ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
    write(path(QStringLiteral("programm-ohne-recht")), elf.readAll(), kPlain);
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the \x7f escape. The file has the execute bit and starts like an ELF program, but the rest
    // is no valid header.
    write(path(QStringLiteral("kaputt")), "\x7f" "ELF\x01\x02 kein Programm\n", kExecutable);
    write(path(QStringLiteral("ausfuehrbarer-text.txt")), "nur Text\n", kExecutable);
    // An ordinary file that one case uses as if it were a folder, which counts as a missing path.
    write(path(QStringLiteral("datei")), "x", kPlain);

    // A missing last component gives SE_ERR_FNF, a missing folder on the way SE_ERR_PNF. The same
    // PNF comes back when the program exists but the working folder does not. "./kaputt" is
    // resolved against the directory of its row. An empty verb here stands for "open" and is
    // replaced in the loop.
    const struct {
        QString file;
        int code;
        QString directory;
        QString verb;
    } cases[] = {
        {QString(), platform::SE_ERR_FNF, {}, {}},
        {QStringLiteral("tarnex-gibt-es-nicht"), platform::SE_ERR_FNF, {}, {}},
        {QStringLiteral("nicht-ausfuehrbar"), platform::SE_ERR_ACCESSDENIED, {}, {}},
        {path(QStringLiteral("fehlt.exe")), platform::SE_ERR_FNF, {}, {}},
        {path(QStringLiteral("ordner-fehlt/prog.exe")), platform::SE_ERR_PNF, {}, {}},
        {path(QStringLiteral("datei/prog")), platform::SE_ERR_PNF, {}, {}},
        {path(QStringLiteral("skript-ohne-recht")), platform::SE_ERR_ACCESSDENIED, {}, {}},
        {path(QStringLiteral("programm-ohne-recht")), platform::SE_ERR_ACCESSDENIED, {}, {}},
        {path(QStringLiteral("kaputt")), platform::SE_ERR_BAD_FORMAT, {}, {}},
        {QStringLiteral("./kaputt"), platform::SE_ERR_BAD_FORMAT, tmp.path(), {}},
        // A document, execute bit or not: with no opener on PATH nothing is associated with it.
        {path(QStringLiteral("ausfuehrbarer-text.txt")), platform::SE_ERR_NOASSOC, {}, {}},
        {QStringLiteral("/bin/true"), platform::SE_ERR_PNF, path(QStringLiteral("kein-ordner")), {}},
        {QStringLiteral("/bin/true"), platform::SE_ERR_NOASSOC, {}, QStringLiteral("print")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(start(c.file, {}, c.directory, c.verb.isEmpty() ? QStringLiteral("open") : c.verb), c.code)
            << c.file.toStdString() << " in " << c.directory.toStdString();
}

TEST_F(ShellStart, ProgramGetsItsArgumentsAndWorkingFolder)
{
    const QString marker = path(QStringLiteral("ran"));
    recorder(bin() + QStringLiteral("/werkzeug"), marker);
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("arbeit")));

    // As on the shell's command line, double quotes group and single quotes are plain characters.
    for (const QString& verb : {QStringLiteral("open"), QString()}) {
        // The second pass would otherwise read the marker of the first and pass without any start.
        QFile::remove(marker);
        EXPECT_TRUE(started(start(QStringLiteral("werkzeug"), QStringLiteral("eins \"zwei drei\" 'vier' $HOME"),
                                  path(QStringLiteral("arbeit")), verb)));
        // The parameter text becomes four arguments: the double quotes vanish after joining "zwei
        // drei", the single quotes stay, and $HOME is not expanded. The first line shows that the
        // bare name was resolved to its full path on PATH.
        EXPECT_EQ(waitForLines(marker), (QStringList{bin() + QStringLiteral("/werkzeug"), QStringLiteral("eins"),
                                                     QStringLiteral("zwei drei"), QStringLiteral("'vier'"),
                                                     QStringLiteral("$HOME"), path(QStringLiteral("arbeit"))}));
    }
}

TEST_F(ShellStart, ProgramStillRunningCountsAsStartedAndIsReapedLater)
{
    const QString marker = path(QStringLiteral("ran"));
    // Runs for at least a second after writing the marker; the file "done" appears only if the
    // script gets to its end.
    recorder(bin() + QStringLiteral("/langsam"), marker, "/bin/sleep 1\necho fertig > '" +
                                                             QFile::encodeName(path(QStringLiteral("done"))) + "'\n");
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(started(start(QStringLiteral("langsam"))));
    // The bound lies well below the one-second sleep, so a start that waited for the program could
    // not meet it.
    EXPECT_LT(clock.elapsed(), 500) << "the start waited for the program";
    EXPECT_GE(platform::reapStartedPrograms(), 1);
    EXPECT_TRUE(waitUntilReaped());
    // Checked after the child is reaped: it ended by itself and was not cut off.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("done"))));
}

TEST_F(ShellStart, ShellCharactersInNamesAndParametersRunNothingElse)
{
    // Folder name with separators, both kinds of substitution, both kinds of quotes and a
    // wildcard. Each touch in this test has its own file name, so a leftover file tells which text
    // was run as a command.
    const QString odd = QStringLiteral("a;b $(touch gehackt) `touch gehackt2` 'x\" y&|*");
    ASSERT_TRUE(QDir(tmp.path()).mkdir(odd));
    const QString marker = path(QStringLiteral("ran"));
    // The marker stays outside the odd folder because the recorder script could not quote that
    // name.
    const QString program = recorder(path(odd) + QStringLiteral("/prog ; touch gehackt3"), marker);
    const QString document = write(path(odd) + QStringLiteral("/brief $(touch gehackt4).txt"), "text", kPlain);
    opener("exit 0\n");

    // Double quotes are removed from the first three arguments, while the backslash in \>datei
    // stays. The working folder is tmp, so a touch that did run would leave its file where the
    // listing below finds it.
    EXPECT_TRUE(started(start(program, QStringLiteral("\"$(touch gehackt5)\" \";\" \"|\" \\>datei"), tmp.path())));
    EXPECT_EQ(waitForLines(marker), (QStringList{program, QStringLiteral("$(touch gehackt5)"), QStringLiteral(";"),
                                                 QStringLiteral("|"), QStringLiteral("\\>datei"), tmp.path()}));
    EXPECT_TRUE(started(start(document, {}, tmp.path())));
    EXPECT_EQ(waitForLines(path(QStringLiteral("opened"))).mid(0, 2),
              (QStringList{bin() + QStringLiteral("/xdg-open"), document}));

    // Lists files only, sorted by name, so the bin and odd folders do not appear. The two markers
    // are all that may be left; the .part files are gone through the rename.
    const QStringList left = QDir(tmp.path()).entryList(QDir::Files);
    EXPECT_EQ(left, (QStringList{QStringLiteral("opened"), QStringLiteral("ran")}));
    // Looks in the folder of the test process too, in case a command ran before the working folder
    // was changed.
    EXPECT_FALSE(QDir::current().exists(QStringLiteral("gehackt")));
}

TEST_F(ShellStart, DocumentsAndAddressesOpenWithTheOpenerAndMapItsExitCodes)
{
    const QString document = write(path(QStringLiteral("brief.txt")), "Hallo", kPlain);
    // Codes without an entry of their own, such as 9, and an opener ended by a signal both count
    // as no association.
    const struct {
        QByteArray tail;
        int code;
    } cases[] = {
        {"exit 0\n", platform::SHELL_STARTED},
        {"exit 1\n", platform::SE_ERR_ASSOCINCOMPLETE},
        {"exit 2\n", platform::SE_ERR_FNF},
        {"exit 3\n", platform::SE_ERR_NOASSOC},
        {"exit 4\n", platform::SE_ERR_NOASSOC},
        {"exit 5\n", platform::SE_ERR_ACCESSDENIED},
        {"exit 9\n", platform::SE_ERR_NOASSOC},
        {"kill -9 $$\n", platform::SE_ERR_NOASSOC},
    };
    for (const auto& c : cases) {
        opener(c.tail);
        // The opener ends at once here, so its exit code is known before the start returns and
        // decides the result.
        EXPECT_EQ(start(document), c.code) << c.tail.constData();
    }

    // What the opener is given: an absolute name for a document or folder, an address unchanged.
    opener("exit 0\n");
    // "./-brief.txt" must arrive as an absolute path, because a name beginning with a dash could
    // be taken for an option. The address keeps its space, $(...) and quotes.
    const struct {
        QString file;
        QString directory;
        QString passed;
    } targets[] = {
        {QStringLiteral("./brief.txt"), tmp.path(), document},
        {QStringLiteral("./-brief.txt"), tmp.path(), path(QStringLiteral("-brief.txt"))},
        {tmp.path(), {}, tmp.path()},
        {QStringLiteral("https://example.org/a b?x=$(touch y)&z='1'"), {},
         QStringLiteral("https://example.org/a b?x=$(touch y)&z='1'")},
        {QStringLiteral("mailto:info@example.org"), {}, QStringLiteral("mailto:info@example.org")},
    };
    write(path(QStringLiteral("-brief.txt")), "x", kPlain);
    for (const auto& t : targets) {
        QFile::remove(path(QStringLiteral("opened")));
        EXPECT_TRUE(started(start(t.file, QStringLiteral("ignoriert"), t.directory))) << t.file.toStdString();
        // Index 1 is the first argument, after the script's own path. value() gives an empty text
        // if the list is too short, so a missing marker fails the comparison instead of reading
        // past the end.
        EXPECT_EQ(waitForLines(path(QStringLiteral("opened"))).value(1), t.passed);
    }
}

TEST_F(ShellStart, OpenerStillBusyCountsAsStartedAndIsReapedLater)
{
    opener("/bin/sleep 2\n");
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(started(start(QStringLiteral("https://example.org/"))));
    // The opener sleeps for 2 seconds, so staying under 1.8 shows that the start gave up waiting
    // for an exit code and reported success.
    EXPECT_LT(clock.elapsed(), 1800) << "the start waited for the opener's handler";
    // Exactly the one opener is still running; TearDown waits for it to end.
    EXPECT_EQ(platform::reapStartedPrograms(), 1);
}

TEST_F(ShellStart, WithoutAnOpenerNothingIsAssociated)
{
    // The document exists, so the code speaks of the missing opener and not of a missing file.
    EXPECT_EQ(start(write(path(QStringLiteral("brief.txt")), "x", kPlain)), platform::SE_ERR_NOASSOC);
    EXPECT_EQ(start(QStringLiteral("https://example.org/")), platform::SE_ERR_NOASSOC);
}

TEST_F(ShellStart, CalcExeStartsTheFirstCalculatorOnPath)
{
    // With no calculator on PATH the result is "file not found", as for any unknown program.
    EXPECT_EQ(start(QStringLiteral("Calc.exe")), platform::SE_ERR_FNF);

    const QString marker = path(QStringLiteral("ran"));
    recorder(bin() + QStringLiteral("/xcalc"), marker);
    for (const QString& name : {QStringLiteral("Calc.exe"), QStringLiteral("CALC.EXE"), QStringLiteral("calc.exe")}) {
        QFile::remove(marker);
        EXPECT_TRUE(started(start(name)));
        EXPECT_EQ(waitForLines(marker).value(0), bin() + QStringLiteral("/xcalc")) << name.toStdString();
    }
    // xcalc is still in the same folder, so galculator winning shows a fixed order of preference
    // between the names.
    recorder(bin() + QStringLiteral("/galculator"), marker);
    QFile::remove(marker);
    EXPECT_TRUE(started(start(QStringLiteral("Calc.exe"))));
    EXPECT_EQ(waitForLines(marker).value(0), bin() + QStringLiteral("/galculator"));
}

TEST_F(ShellStart, CommandInterpreterRunsInsideATerminal)
{
    const QString marker = path(QStringLiteral("ran"));
    // /bin/sh itself exists; the code refers to the terminal it needs.
    EXPECT_EQ(start(QStringLiteral("/bin/sh")), platform::SE_ERR_FNF) << "no terminal on PATH";

    // Terminals differ in how they take a command: after -e, after --, after -x, or directly as
    // with kitty.
    const struct {
        const char* terminal;
        QStringList arguments;
    } cases[] = {
        {"x-terminal-emulator", {QStringLiteral("-e"), QStringLiteral("/bin/sh")}},
        {"xterm", {QStringLiteral("-e"), QStringLiteral("/bin/sh")}},
        {"gnome-terminal", {QStringLiteral("--"), QStringLiteral("/bin/sh")}},
        {"xfce4-terminal", {QStringLiteral("-x"), QStringLiteral("/bin/sh")}},
        {"kitty", {QStringLiteral("/bin/sh")}},
    };
    for (const auto& c : cases) {
        // The whole folder is emptied so that each pass finds one terminal only; otherwise one
        // from an earlier pass could be chosen.
        QDir(bin()).removeRecursively();
        QDir().mkpath(bin());
        recorder(bin() + QLatin1Char('/') + QLatin1String(c.terminal), marker);
        QFile::remove(marker);
        EXPECT_TRUE(started(start(QStringLiteral("/bin/sh"), {}, tmp.path())));
        // Expected are the terminal's path, its own arguments ending in /bin/sh, and the working
        // folder as last line.
        EXPECT_EQ(waitForLines(marker), QStringList{bin() + QLatin1Char('/') + QLatin1String(c.terminal)} << c.arguments << tmp.path())
            << c.terminal;
    }

    // Debian's alternative comes before any terminal of its own name.
    recorder(bin() + QStringLiteral("/x-terminal-emulator"), marker);
    // kitty from the last pass is still in the folder, so the choice between two terminals is
    // really tested.
    QFile::remove(marker);
    EXPECT_TRUE(started(start(QStringLiteral("/bin/sh"), QStringLiteral("-c \"echo x\""))));
    // The parameters follow the interpreter, with "echo x" kept as one argument. Only five lines
    // are compared because no working folder was given and the sixth would depend on where the
    // tests run.
    EXPECT_EQ(waitForLines(marker).mid(0, 5),
              (QStringList{bin() + QStringLiteral("/x-terminal-emulator"), QStringLiteral("-e"), QStringLiteral("/bin/sh"),
                           QStringLiteral("-c"), QStringLiteral("echo x")}));
}

TEST_F(ShellStart, RealOpenerFindsNoProgramForAnUnknownType)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/xdg-open")))
        GTEST_SKIP() << "xdg-utils is not installed";
    // A bare environment: no desktop, no display, a browser that does not exist.
    env.set("PATH", "/usr/bin:/bin");
    // Home, configuration and data folders all point into tmp, so file associations of the user or
    // the system cannot supply a program.
    env.set("HOME", QFile::encodeName(tmp.path()));
    env.set("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("config"))));
    env.set("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
    env.set("XDG_DATA_DIRS", QFile::encodeName(path(QStringLiteral("data"))));
    env.set("BROWSER", "/nonexistent/tarnex-kein-browser");
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID"})
        env.unset(name);
    // The ending is made up, so no program can be registered for it.
    const QString document = write(path(QStringLiteral("daten.tarnexunbekannt")), "\x01\x02\x03", kPlain);

    EXPECT_EQ(start(document), platform::SE_ERR_NOASSOC);
    EXPECT_EQ(start(QStringLiteral("tarnexunbekannt:etwas")), platform::SE_ERR_NOASSOC);
}

// With result 2 a box appears only if the name ends in .exe or .com, in any case. The ending must
// belong to the last part of the name: "/opt/my.exe/prog" and "drive.exe:prog" give none. Other
// results up to 32 do not look at the name.
TEST(ShellOpenErrorText, FollowsTheResultTable)
{
    const QString head = QStringLiteral("Fehler beim Aufruf der Datei/des Programms\r\n");
    // Three kinds of row: for "brief.txt" with 3 the text is the head, the name and the reason
    // line; with 4 it is the head and the name only; with 2 it is empty.
    const struct {
        const char* file;
        std::int32_t result;
        const char* reason;  // nullptr: no box; "": a box without a reason line
    } cases[] = {
        {"Calc.exe", 0, "Zu wenig Speicher"},
        {"Calc.exe", 2, "Das Programm existiert nicht"},
        {"calc.exe", 2, "Das Programm existiert nicht"},
        {"Calc.Exe", 2, "Das Programm existiert nicht"},
        {"CALC.EXE", 2, "Das Programm existiert nicht"},
        {"command.com", 2, "Das Programm existiert nicht"},
        {"/opt/x/Prog.cOm", 2, "Das Programm existiert nicht"},
        {"brief.txt", 2, nullptr},
        {"prog", 2, nullptr},
        {"prog.exe.bak", 2, nullptr},
        {"C:\\my.exe\\prog", 2, nullptr},
        {"/opt/my.exe/prog", 2, nullptr},
        {"drive.exe:prog", 2, nullptr},
        {"prog.ex", 2, nullptr},
        {"https://example.org/", 2, nullptr},
        {"prog.exe", 3, "Der Pfad wurde nicht gefunden"},
        {"brief.txt", 3, "Der Pfad wurde nicht gefunden"},
        {"prog.exe", 5, "Auf das Programm konnte nicht zugegriffen werden. Zugriffsverweigerung"},
        {"prog.exe", 8, "Zu wenig Speicher"},
        {"prog.exe", 11, "Das Programm ist fehlerhaft"},
        {"brief.txt", 26, "Zugriff verweigert. A sharing violation occurred."},
        {"brief.txt", 27, "Die Dateizuordnung ist fehlerhaft oder nicht vorhanden"},
        {"brief.txt", 28, "DDE Fehler"},
        {"brief.txt", 29, "DDE Fehler"},
        {"brief.txt", 30, "DDE Fehler"},
        {"brief.txt", 31, "Für diese Datei existiert keine Verknüpfung"},
        {"prog.exe", 32, "Die DLL konnte nicht gefunden werden"},
        {"brief.txt", 1, ""},
        {"brief.txt", 4, ""},
        {"prog.exe", 6, ""},
        {"prog.exe", 7, ""},
        {"prog.exe", 9, ""},
        {"prog.exe", 10, ""},
        {"prog.exe", 12, ""},
        {"prog.exe", 25, ""},
        {"prog.exe", 33, nullptr},
        {"prog.exe", 42, nullptr},
        {"prog.exe", -1, nullptr},  // the comparison is unsigned: the highest bit set is success
        {"prog.exe", INT32_MIN, nullptr},
    };
    for (const auto& c : cases) {
        const QString file = QString::fromUtf8(c.file);
        QString expected;
        if (c.reason)
            expected = head + file + (*c.reason ? QStringLiteral("\r\n") + QString::fromUtf8(c.reason) : QString());
        EXPECT_EQ(ShellOpenErrorText(file, c.result), expected) << c.file << " " << c.result;
    }
}

TEST(GetComSpec, ComspecWholeElseShellElseEmpty)
{
    ScopedEnv env;
    // The spaces at both ends and the /k show that the value is returned as it stands, neither
    // trimmed nor cut down to the program.
    env.set("COMSPEC", " C:\\WINDOWS\\system32\\cmd.exe /k ");
    env.set("SHELL", "/bin/bash");
    EXPECT_EQ(GetComSpec(), QStringLiteral(" C:\\WINDOWS\\system32\\cmd.exe /k "));
    // Set but empty still counts as set: the result is empty although SHELL holds a value. Only
    // removing COMSPEC lets SHELL take over.
    env.set("COMSPEC", QByteArray());
    EXPECT_EQ(GetComSpec(), QString());
    env.unset("COMSPEC");
    EXPECT_EQ(GetComSpec(), QStringLiteral("/bin/bash"));
    env.unset("SHELL");
    EXPECT_EQ(GetComSpec(), QString());
}

}  // namespace
