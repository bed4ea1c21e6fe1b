// The shell start: which program runs for a file, starting it detached, and the shell's result codes.
#include "platform/services/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// How long xdg-open may take to report a failure before it counts as started: without a desktop
// environment it runs the handler in the foreground and would otherwise hold up the editor.
constexpr auto kOpenerGrace = std::chrono::milliseconds(1000);

// What stands in for "Calc.exe": the calculators Debian offers, in order of preference.
constexpr const char* kCalculators[] = {"gnome-calculator", "kcalc", "galculator", "mate-calc",
                                        "qalculate-gtk", "speedcrunch", "xcalc"};

// Terminals and the option after which the rest of the command line is the program to run
// (nullptr: the program follows directly). Debian's alternative comes first.
struct Terminal {
    const char* name;
    const char* option;
};
constexpr Terminal kTerminals[] = {
    {"x-terminal-emulator", "-e"}, {"xterm", "-e"},          {"gnome-terminal", "--"},
    {"konsole", "-e"},             {"xfce4-terminal", "-x"}, {"mate-terminal", "-x"},
    {"terminator", "-x"},          {"alacritty", "-e"},      {"kitty", nullptr},
    {"urxvt", "-e"},
};

std::vector<pid_t> running;  // started children that have not been reaped yet
QPointer<QTimer> reapTimer;

int errnoResult(int error)
{
    switch (error) {
    case ENOENT: return SE_ERR_FNF;
    case ENOTDIR: return SE_ERR_PNF;
    case EACCES:
    case EPERM: return SE_ERR_ACCESSDENIED;
    case ENOMEM: return SE_ERR_OOM;
    case EAGAIN:
    case EMFILE:
    case ENFILE: return SE_ERR_OUT_OF_RESOURCES;
    case ETXTBSY: return SE_ERR_SHARE;
    case ENOEXEC:
    case ELOOP:
    case ENAMETOOLONG:
    case E2BIG:
    case ELIBBAD: return SE_ERR_BAD_FORMAT;
    default: return SE_ERR_UNKNOWN;
    }
}

// xdg-open: 1 bad arguments, 2 file missing, 3 no tool found, 4 action failed, 5 no read permission.
int openerResult(int status)
{
    if (!WIFEXITED(status))
        return SE_ERR_NOASSOC;  // the handler chain was killed: nothing opened the file
    switch (WEXITSTATUS(status)) {
    case 0: return SHELL_STARTED;
    case 1: return SE_ERR_ASSOCINCOMPLETE;
    case 2: return SE_ERR_FNF;
    case 5: return SE_ERR_ACCESSDENIED;
    default: return SE_ERR_NOASSOC;
    }
}

void track(pid_t pid)
{
    running.push_back(pid);
    auto* app = QCoreApplication::instance();
    if (!app)
        return;  // without an event loop the next start or an explicit call reaps it
    if (!reapTimer) {
        reapTimer = new QTimer(app);
        reapTimer->setInterval(1000);
        QObject::connect(reapTimer, &QTimer::timeout, [] {
            if (reapStartedPrograms() == 0)
                reapTimer->stop();
        });
    }
    reapTimer->start();
}

struct Found {
    QByteArray path;
    int error = 0;  // 0 when found, else the errno execvp would give
};

// The full path of name on PATH. Empty entries would mean the current folder, from which
// nothing is started unasked.
Found searchPath(const QByteArray& name)
{
    int error = ENOENT;
    const QList<QByteArray> dirs = qgetenv("PATH").split(':');
    for (const QByteArray& dir : dirs) {
        if (dir.isEmpty())
            continue;
        const QByteArray candidate = dir + '/' + name;
        struct stat st {};
        if (::stat(candidate.constData(), &st) != 0) {
            if (errno == EACCES)
                error = EACCES;
            continue;
        }
        if (S_ISREG(st.st_mode) && ::access(candidate.constData(), X_OK) == 0)
            return {candidate, 0};
        error = EACCES;
    }
    return {{}, error};
}

// Starts a program detached: a session of its own (so it outlives the editor and its terminal),
// no input, no descriptors of the editor beyond stdout and stderr, default signal handling.
// Returns 0 or the errno of the failed start.
int spawnDetached(const QByteArray& program, const QList<QByteArray>& args, const QByteArray& workDir)
{
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const QByteArray& arg : args)
        argv.push_back(const_cast<char*>(arg.constData()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (!workDir.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, workDir.constData());

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);  // the editor ignores SIGPIPE; its programs must not
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.constData(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0)
        track(pid);
    return rc;
}

int startResult(int spawnError) { return spawnError == 0 ? SHELL_STARTED : errnoResult(spawnError); }

bool isCommandInterpreter(const QByteArray& path)
{
    const QString canonical = QFileInfo(QFile::decodeName(path)).canonicalFilePath();
    QFile shells(QStringLiteral("/etc/shells"));
    if (canonical.isEmpty() || !shells.open(QIODevice::ReadOnly))
        return false;
    while (!shells.atEnd()) {
        const QByteArray line = shells.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (QFileInfo(QFile::decodeName(line)).canonicalFilePath() == canonical)
            return true;
    }
    return false;
}

// A command interpreter shows nothing without a terminal, so it runs inside one.
int startInTerminal(const QByteArray& interpreter, const QList<QByteArray>& args, const QByteArray& workDir)
{
    for (const Terminal& terminal : kTerminals) {
        const Found found = searchPath(terminal.name);
        if (found.error)
            continue;
        QList<QByteArray> argv{terminal.name};
        if (terminal.option)
            argv << terminal.option;
        argv << interpreter << args;
        return startResult(spawnDetached(found.path, argv, workDir));
    }
    return SE_ERR_FNF;
}

int startProgram(const QByteArray& path, const QByteArray& argv0, const QList<QByteArray>& args,
                 const QByteArray& workDir)
{
    if (isCommandInterpreter(path))
        return startInTerminal(path, args, workDir);
    return startResult(spawnDetached(path, QList<QByteArray>{argv0} << args, workDir));
}

int startCalculator(const QList<QByteArray>& args, const QByteArray& workDir)
{
    for (const char* name : kCalculators) {
        const Found found = searchPath(name);
        if (!found.error)
            return startResult(spawnDetached(found.path, QList<QByteArray>{name} << args, workDir));
    }
    return SE_ERR_FNF;
}

// Waits a moment for xdg-open to tell how the opening went.
int awaitOpener(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + kOpenerGrace;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            running.erase(std::remove(running.begin(), running.end(), pid), running.end());
            return openerResult(status);
        }
        if (done < 0 && errno != EINTR)
            return SHELL_STARTED;  // reaped by someone else: it was started, its outcome is gone
        if (std::chrono::steady_clock::now() >= deadline)
            return SHELL_STARTED;  // still busy with the handler: started; the timer reaps it
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int openWithOpener(const QByteArray& target, const QByteArray& workDir)
{
    const Found opener = searchPath("xdg-open");
    if (opener.error)
        return SE_ERR_NOASSOC;  // nothing here can open documents or addresses
    const int rc = spawnDetached(opener.path, {"xdg-open", target}, workDir);
    if (rc != 0)
        return errnoResult(rc);
    return awaitOpener(running.back());
}

bool isAddress(const QString& file)
{
    // Two letters at least, so that a drive-like "C:" is no scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return scheme.match(file).hasMatch();
}

bool isCalculator(const QString& file) { return file.compare(QLatin1String("calc.exe"), Qt::CaseInsensitive) == 0; }

// A file is a program when it begins like one (a script's "#!" or an ELF header), with or without
// the execute bit: a program that may not be run must fail as such rather than open as a
// document, while documents with execute bits (as on FAT or NTFS disks) still open as documents.
// A file that cannot be read counts as a program when it has an execute bit.
bool isProgramFile(const QByteArray& path, const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    char head[4] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    return (got >= 2 && std::memcmp(head, "#!", 2) == 0) || (got == 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0);
}

int missingResult(const QString& path, int error)
{
    if (error == ENOENT && !QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return SE_ERR_PNF;
    return errnoResult(error);
}

}  // namespace

int ShellExecuteA(QWidget* /*parent*/, const QString& verb, const QString& file, const QString& parameters,
                  const QString& directory, int /*showCommand*/)
{
    reapStartedPrograms();
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    if (file.isEmpty())
        return SE_ERR_FNF;

    QByteArray workDir;
    if (!directory.isEmpty()) {
        const QFileInfo dir(directory);
        if (!dir.isDir())
            return SE_ERR_PNF;
        workDir = QFile::encodeName(dir.absoluteFilePath());
    }
    if (isAddress(file))
        return openWithOpener(file.toUtf8(), workDir);

    QList<QByteArray> args;
    for (const QString& arg : QProcess::splitCommand(parameters))
        args << QFile::encodeName(arg);

    if (!file.contains(QLatin1Char('/'))) {
        if (isCalculator(file))
            return startCalculator(args, workDir);
        const QByteArray name = QFile::encodeName(file);
        const Found found = searchPath(name);
        if (found.error)
            return errnoResult(found.error);
        return startProgram(found.path, name, args, workDir);
    }

    const QString path = directory.isEmpty() ? file : QDir(directory).absoluteFilePath(file);
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st {};
    if (::stat(encoded.constData(), &st) != 0)
        return missingResult(path, errno);
    if (isProgramFile(encoded, st))
        return startProgram(encoded, encoded, args, workDir);
    // An absolute name: xdg-open would take a name beginning with "-" for an option.
    return openWithOpener(QFile::encodeName(QFileInfo(path).absoluteFilePath()), workDir);
}

int reapStartedPrograms()
{
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [](pid_t pid) {
                                     int status = 0;
                                     const pid_t done = ::waitpid(pid, &status, WNOHANG);
                                     return done == pid || (done < 0 && errno == ECHILD);
                                 }),
                  running.end());
    return static_cast<int>(running.size());
}

}  // namespace platform
