// Tests of the safe file writer and reader: kept links, owners and modes, refused targets, and real
// write failures (full tmpfs, file size limit, injected errors, no permission) that lose nothing.
#include "base/fileutils.h"
#include "editor/textformat.h"
#include "platform/core/errors.h"
#include "platform/services/safefile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <csignal>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The document every save here writes: a few lines, or some megabytes of them.
QByteArray documentText(bool large)
{
    // The small text is 36 bytes, ends without a line break and holds the raw byte 0x80. A save
    // that added a final break or re-encoded the bytes would therefore fail the comparison.
    if (!large)
        return QByteArray("Zeile eins\r\nZeile zwei \x80\r\nZeile drei");
    // With 36 fixed bytes a line plus the digits of the number, this makes 2,448,890 bytes. That
    // is far more than the 256k tmpfs of the write failure test holds, and enough for the reader
    // to deliver it in several blocks.
    QByteArray text;
    for (int i = 0; i < 60000; ++i)
        text += "Zeile " + QByteArray::number(i) + " \xE4\xF6\xFC mit etwas Text dahinter\r\n";
    return text;
}

// Builds the request that both the tests and the child process save with, so a failure seen in the
// child is that of the same save. The size is worked out before anything is written and has to
// match what the content callback will later emit, so both use the same text and form.
platform::SaveRequest requestFor(const QString& fileName, const QByteArray& text, LineEnding form, bool backup)
{
    platform::SaveRequest request;
    request.fileName = fileName;
    request.size = encodedSize(text, form);
    // The text is captured by value, so the callback stays usable after the caller's temporary
    // byte array is gone. QByteArray shares its data, which keeps the copy cheap even for the
    // large text.
    request.content = [text, form](const platform::ByteSink& sink) { encodeLineBreaks(text, form, sink); };
    // CrLf saves report errors in the Stream style and the other forms in the InOut style. The
    // tests that compare messages by form depend on this choice.
    request.errors = form == LineEnding::CrLf ? platform::WriteErrors::Stream : platform::WriteErrors::InOut;
    // With no backup wanted the callback stays empty. When it is set, it receives the name the
    // save passes in, and the link test expects the result beside the link's target, not beside
    // the link.
    if (backup)
        request.backupNameFor = [](const QString& real) { return BackupFileName(real); };
    return request;
}

// The same save run by the test program itself in a child process (under a shim, a limit, another
// user or a namespace): what to do comes in the environment, the outcome goes to stdout.
int runChildIfAsked()
{
    // Without TSF_FILE this is an ordinary test run: the function returns and the tests start as
    // usual.
    const char* file = std::getenv("TSF_FILE");
    if (!file)
        return 0;
    const bool large = std::getenv("TSF_LARGE") && std::string(std::getenv("TSF_LARGE")) == "1";
    const bool backup = std::getenv("TSF_BACKUP") && std::string(std::getenv("TSF_BACKUP")) == "1";
    // The number is cast straight to LineEnding, and the tests pass 0 to 2. Form 0 is CrLf, the
    // one with the Stream error style, and form 2 is Cr; a change to the enum's order would shift
    // what the child saves.
    const auto form = LineEnding(std::atoi(std::getenv("TSF_FORM") ? std::getenv("TSF_FORM") : "0"));
    std::string outcome;
    try {
        platform::saveFile(requestFor(QString::fromUtf8(file), documentText(large), form, backup));
        outcome = "OK";
    } catch (const platform::Exception& error) {
        // The prefix tells the platform's own exceptions from other ones. The parent compares the
        // whole string, so an unexpected standard exception shows as EXC: and cannot pass for the
        // expected message.
        outcome = "ERR:" + error.message().toStdString();
    } catch (const std::exception& error) {
        outcome = std::string("EXC:") + error.what();
    }
    std::fputs(outcome.c_str(), stdout);
    // _exit does not flush the stdio buffers, so without this flush the outcome would be lost and
    // the parent would read an empty string.
    std::fflush(stdout);
    // Ends the child here, so main and the tests never run in it and no static destructors are
    // called.
    _exit(0);
}
// Initialising this constant runs the child's save before main. Objects defined further down, such
// as kOriginal and kOldBackup, are not built yet at that moment, so the child's code must not use
// them.
const int childHook = runChildIfAsked();

QByteArray readBytes(const QString& path)
{
    // A file that cannot be opened gives a marker text, not an empty array. That keeps a lost file
    // apart from one that was saved empty, which is a valid result in one of the tests.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // Opening with Truncate rewrites an existing file in place, so its inode, mode and other hard
    // links stay. A failed ASSERT here only leaves this helper; the test that called it goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entries(const QString& dir)
{
    // Hidden brings in the dot files, which is how leftover helper files are noticed, and System
    // brings in fifos and dangling links. The list is sorted by name, so expected lists must be in
    // that order: "Brief.txt" comes before "Brief.~tx" because t sorts before the tilde.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Returns what the command wrote to its standard output and drops the exit status, so callers
// judge by the text alone. They add 2>&1 to see error messages as well.
std::string runShell(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "<popen failed>";
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

std::string selfPath()
{
    char path[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. The path
    // leads to the running test program, which the tests start again as the child.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Wraps a path for the shell. Nothing inside is escaped, so the path must not hold a single quote
// itself.
std::string quoted(const QString& s) { return "'" + s.toStdString() + "'"; }

// A preloaded library that makes write, pwrite, fdatasync or rename fail as the environment says,
// for regular files only, and notes each fault it injects in SHIM_LOG.
const char kShimSource[] = R"(
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
static long long budget = -1;
static int writeErrno = EIO, once = 0, fired = 0;
static ssize_t (*realWrite)(int, const void*, size_t);
static ssize_t (*realPwrite)(int, const void*, size_t, off_t);
static int (*realFdatasync)(int);
static int (*realRename)(const char*, const char*);
static int (*realOpen)(const char*, int, ...);
static int (*realFsetxattr)(int, const char*, const void*, size_t, int);
static long long envNumber(const char* name, long long otherwise) {
    const char* v = getenv(name);
    return v && *v ? atoll(v) : otherwise;
}
__attribute__((constructor)) static void setup(void) {
    realWrite = dlsym(RTLD_NEXT, "write");
    realPwrite = dlsym(RTLD_NEXT, "pwrite");
    realFdatasync = dlsym(RTLD_NEXT, "fdatasync");
    realRename = dlsym(RTLD_NEXT, "rename");
    realOpen = dlsym(RTLD_NEXT, "open");
    realFsetxattr = dlsym(RTLD_NEXT, "fsetxattr");
    budget = envNumber("SHIM_WRITE_BUDGET", -1);
    writeErrno = (int)envNumber("SHIM_WRITE_ERRNO", EIO);
    once = (int)envNumber("SHIM_ONCE", 0);
}
static void note(const char* what) {
    const char* log = getenv("SHIM_LOG");
    if (!log) return;
    int fd = realOpen(log, O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (fd < 0) return;
    realWrite(fd, what, strlen(what));
    realWrite(fd, "\n", 1);
    close(fd);
}
static int regular(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}
/* How many of count bytes may go through; -1 with errno set when the call must fail. */
static long long allowed(int fd, size_t count) {
    if (budget < 0 || (once && fired) || !regular(fd)) return (long long)count;
    if ((long long)count <= budget) { budget -= (long long)count; return (long long)count; }
    if (budget > 0) { long long part = budget; budget = 0; return part; }  /* a short write first */
    fired = 1;
    note("write");
    if (once) budget = -1;
    errno = writeErrno;
    return -1;
}
ssize_t write(int fd, const void* buf, size_t count) {
    long long n = allowed(fd, count);
    return n < 0 ? -1 : realWrite(fd, buf, (size_t)n);
}
ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
    long long n = allowed(fd, count);
    return n < 0 ? -1 : realPwrite(fd, buf, (size_t)n, offset);
}
ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) { return pwrite(fd, buf, count, offset); }
int fdatasync(int fd) {
    int e = (int)envNumber("SHIM_FDATASYNC_ERRNO", 0);
    if (e) { note("fdatasync"); errno = e; return -1; }
    return realFdatasync(fd);
}
/* SHIM_NO_TMPFILE: a file system without unnamed files. */
int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
    va_end(args);
    if (!realOpen) realOpen = dlsym(RTLD_NEXT, "open");  /* called before the constructor too */
    if ((flags & O_TMPFILE) == O_TMPFILE && envNumber("SHIM_NO_TMPFILE", 0)) {
        note("tmpfile");
        errno = EOPNOTSUPP;
        return -1;
    }
    return realOpen(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
    va_end(args);
    return open(path, flags, mode);
}
int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    int e = (int)envNumber("SHIM_SETXATTR_ERRNO", 0);
    if (e) { note("fsetxattr"); errno = e; return -1; }
    if (!realFsetxattr) realFsetxattr = dlsym(RTLD_NEXT, "fsetxattr");
    return realFsetxattr(fd, name, value, size, flags);
}
int rename(const char* from, const char* to) {
    int e = (int)envNumber("SHIM_RENAME_ERRNO", 0);
    if (e) { note("rename"); errno = e; return -1; }
    return realRename(from, to);
}
)";

// Gives each test a fresh temporary folder, which is removed together with its contents when the
// fixture is destroyed. Tests can therefore compare the complete list of entries without meeting
// leftovers of another test.
class SafeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works with an
        // invalid folder path.
        ASSERT_TRUE(dir.isValid());
        ::chmod(dir.path().toUtf8().constData(), 0755);  // the dropped-root child must reach it
    }
    QString path(const QString& name) const { return dir.path() + '/' + name; }
    // The shim, built from its source for this test; empty when it does not build.
    QString buildShim()
    {
        const QString shim = path("shim.so");
        writeBytes(path("shim.c"), kShimSource);
        // The compiler's messages are captured too, and any output counts as a failed build, even
        // a mere warning. The library is linked with -ldl because the shim finds the real
        // functions through dlsym.
        const std::string output = runShell("cc -shared -fPIC -O1 -o " + quoted(shim) + " " + quoted(path("shim.c")) + " -ldl 2>&1");
        QFile::remove(path("shim.c"));
        EXPECT_EQ(output, "");
        return output.empty() ? shim : QString();
    }
    QTemporaryDir dir;
};

// These are 5401 bytes, much longer than the 36 of the small text. A save in place that forgot to
// cut the file to its new length would leave a visible tail of the old text.
const QByteArray kOriginal = QByteArray("ORIGINAL ").repeated(600) + '\n';
const QByteArray kOldBackup = "OLD BACKUP\n";

}  // namespace

TEST_F(SafeFile, SavesEachFormWithAndWithoutBackup)
{
    for (bool backup : {false, true}) {
        // The files are written anew in each round, since the round before has replaced the text
        // and perhaps the backup. The old backup has its own content, so the check can tell a
        // backup that was replaced from one that was left alone.
        for (int form = 0; form < 3; ++form) {
            const QString file = path("Brief.txt");
            writeBytes(file, kOriginal);
            writeBytes(path("Brief.~tx"), kOldBackup);
            const QByteArray text = documentText(false);
            platform::saveFile(requestFor(file, text, LineEnding(form), backup));
            EXPECT_EQ(readBytes(file), encodeLineBreaks(text, LineEnding(form)));
            EXPECT_EQ(readBytes(path("Brief.~tx")), backup ? kOriginal : kOldBackup);
            EXPECT_EQ(entries(dir.path()), QStringList({"Brief.txt", "Brief.~tx"})) << "nothing else left behind";
        }
    }
}

TEST_F(SafeFile, NewFileEmptyContentAndLongName)
{
    // The umask can only be read by setting it, so it is changed and put back at once. With a mask
    // of 022 the new file must end up with mode 0644, as if it had been created plainly.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const QString file = path("neu.txt");
    // A backup is asked for although there is no file yet. The save must succeed all the same and
    // create no backup.
    platform::saveFile(requestFor(file, documentText(false), LineEnding::Lf, true));
    EXPECT_EQ(readBytes(file), encodeLineBreaks(documentText(false), LineEnding::Lf));
    struct stat st;
    ASSERT_EQ(::stat(file.toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
    EXPECT_EQ(entries(dir.path()), QStringList({"neu.txt"}));  // no backup of a file that was not there

    platform::saveFile(requestFor(file, QByteArray(), LineEnding::Cr, false));
    EXPECT_EQ(readBytes(file), QByteArray());

    // 251 letters plus ".txt" fill the name completely. A helper name made by adding a prefix and
    // a suffix to it would be too long, so the save has to manage without failing on that. The
    // backup name has the same length and still fits.
    const QString longName = path(QString(251, 'n') + ".txt");  // 255 bytes, the longest name
    writeBytes(longName, kOriginal);
    platform::saveFile(requestFor(longName, documentText(false), LineEnding::CrLf, true));
    // The document text already uses CRLF breaks, so in the CrLf form it is expected back
    // unchanged.
    EXPECT_EQ(readBytes(longName), documentText(false));
    EXPECT_EQ(readBytes(path(QString(251, 'n') + ".~tx")), kOriginal);
}

TEST_F(SafeFile, KeepsLinksOwnerAndMode)
{
    const QByteArray text = documentText(false);
    // A symbolic link stays a link; its target receives the text and the backup lies beside it.
    QDir(dir.path()).mkdir("real");
    writeBytes(path("real/ziel.txt"), kOriginal);
    // The link's target is relative and is resolved from the folder of the link, not from the
    // working directory of the tests.
    ASSERT_EQ(::symlink("real/ziel.txt", path("link.txt").toUtf8().constData()), 0);
    platform::saveFile(requestFor(path("link.txt"), text, LineEnding::CrLf, true));
    EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
    EXPECT_EQ(readBytes(path("real/ziel.txt")), text);
    // The backup is looked for in the target's folder. One made beside the link would leave this
    // file missing.
    EXPECT_EQ(readBytes(path("real/ziel.~tx")), kOriginal);

    // A hard link keeps sharing the new text; the backup still gets the old one.
    writeBytes(path("a.txt"), kOriginal);
    // Renaming a new file over a.txt would part the two names and leave b.txt with the old text.
    // Only writing into the existing inode keeps them together.
    ASSERT_EQ(::link(path("a.txt").toUtf8().constData(), path("b.txt").toUtf8().constData()), 0);
    platform::saveFile(requestFor(path("a.txt"), text, LineEnding::CrLf, true));
    EXPECT_EQ(readBytes(path("a.txt")), text);
    EXPECT_EQ(readBytes(path("b.txt")), text);
    EXPECT_EQ(readBytes(path("a.~tx")), kOriginal);

    // Mode and owner survive (the test runs as root, so another owner can be given).
    writeBytes(path("m.txt"), kOriginal);
    // 02640 is setgid plus rw-r-----. Without group execute permission the setgid bit survives the
    // chown below, so the full mode can still be asked for after the save.
    ASSERT_EQ(::chmod(path("m.txt").toUtf8().constData(), 02640), 0);
    const bool root = ::geteuid() == 0;
    // Giving the file to another user needs root. In an ordinary run the mode is still checked and
    // only the owner checks are left out.
    if (root) {
        ASSERT_EQ(::chown(path("m.txt").toUtf8().constData(), 65534, 65534), 0);
    }
    platform::saveFile(requestFor(path("m.txt"), text, LineEnding::Lf, false));
    struct stat st;
    ASSERT_EQ(::stat(path("m.txt").toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(readBytes(path("m.txt")), encodeLineBreaks(text, LineEnding::Lf));
}

TEST_F(SafeFile, BackupRulesAtTheEdges)
{
    const QByteArray text = documentText(false);
    // A file whose backup name is its own: saved, nothing deleted, no backup.
    writeBytes(path("x.~~~"), kOriginal);
    platform::saveFile(requestFor(path("x.~~~"), text, LineEnding::CrLf, true));
    EXPECT_EQ(readBytes(path("x.~~~")), text);
    // The backup name of "x.~~~" comes out as "x.~~~" again. If the save cleared the backup name
    // first or renamed the old file to it, the file itself would be at stake, so the folder must
    // hold this one entry with the new text.
    EXPECT_EQ(entries(dir.path()), QStringList({"x.~~~"}));
}

// Whatever stands at the backup's name is replaced itself or stays, never written through or
// deleted beyond itself: on the rename path and on the in-place path (a second hard link).
TEST_F(SafeFile, BackupNeverGoesThroughWhatStandsAtItsName)
{
    enum class AtBackup { Link, DanglingLink, Folder, ReadOnlyFile };
    const struct {
        const char* name;
        AtBackup what;
    } cases[] = {
        {"a symbolic link to another file", AtBackup::Link},
        {"a symbolic link to nothing", AtBackup::DanglingLink},
        {"a folder", AtBackup::Folder},
        {"a read-only file", AtBackup::ReadOnlyFile},
    };
    const QByteArray text = documentText(false);
    int round = 0;
    for (const auto& c : cases) {
        // Four kinds of obstacle times two ways of saving make eight rounds, each in a folder of
        // its own, case1 to case8. The obstacle of one round cannot influence the next.
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in place" : ", by rename"));
            const QString work = path(QStringLiteral("case%1").arg(++round));
            ASSERT_TRUE(QDir().mkpath(work));
            const QString file = work + "/Brief.txt";
            const QString backup = work + "/Brief.~tx";
            writeBytes(file, kOriginal);
            QStringList expected{"Brief.txt", "Brief.~tx"};
            if (inPlace) {
                // A second hard link is what makes the save write in place. The check on
                // Zweitname.txt further down proves it, because after a rename that name would
                // still show the old text.
                ASSERT_EQ(::link(file.toUtf8().constData(), (work + "/Zweitname.txt").toUtf8().constData()), 0);
                expected << "Zweitname.txt";
            }
            switch (c.what) {
            case AtBackup::Link:
                writeBytes(work + "/wertvoll.txt", "wertvoll");
                ASSERT_EQ(::symlink("wertvoll.txt", backup.toUtf8().constData()), 0);
                expected << "wertvoll.txt";
                break;
            case AtBackup::DanglingLink:
                // The link points to a file that does not exist. Writing the backup through it
                // would create neu.txt, which would then turn up as an extra entry in the folder.
                ASSERT_EQ(::symlink("neu.txt", backup.toUtf8().constData()), 0);
                break;
            case AtBackup::Folder:
                ASSERT_TRUE(QDir().mkpath(backup));
                // The file inside the folder shows that the folder was neither emptied nor
                // replaced. In this case the save succeeds without a backup.
                writeBytes(backup + "/inside", "keep");
                break;
            case AtBackup::ReadOnlyFile:
                writeBytes(backup, kOldBackup);
                ::chmod(backup.toUtf8().constData(), 0444);
                break;
            }
            platform::saveFile(requestFor(file, text, LineEnding::CrLf, true));
            EXPECT_EQ(readBytes(file), text);
            if (inPlace) {
                EXPECT_EQ(readBytes(work + "/Zweitname.txt"), text) << "not saved in place";
            }
            // entries returns names in sorted order, while this list grew in the order of the
            // cases.
            expected.sort();
            EXPECT_EQ(entries(work), expected);
            if (c.what == AtBackup::Folder) {
                EXPECT_TRUE(QFileInfo(backup).isDir());
                EXPECT_EQ(readBytes(backup + "/inside"), "keep");
            } else {
                // The backup is a file of its own now, the link itself replaced.
                EXPECT_FALSE(QFileInfo(backup).isSymLink());
                EXPECT_EQ(readBytes(backup), kOriginal);
            }
            if (c.what == AtBackup::Link) {
                EXPECT_EQ(readBytes(work + "/wertvoll.txt"), "wertvoll");
            }
        }
    }
}

TEST_F(SafeFile, RefusesTargetsThatAreNoWritableRegularFile)
{
    ASSERT_EQ(::mkfifo(path("fifo").toUtf8().constData(), 0644), 0);
    QDir(dir.path()).mkdir("ordner");
    // Root may open a file of mode 0444 for writing. When the tests run as root, the refusal
    // expected here cannot come from the kernel's permission check and has to follow from the
    // file's mode.
    writeBytes(path("nurlesen.txt"), kOriginal);
    ::chmod(path("nurlesen.txt").toUtf8().constData(), 0444);
    // Each target is tried in two forms. With CrLf the message is the same sentence with the
    // target's name whatever the reason, while with Lf it depends on the cause: access denied for
    // existing targets, an invalid name for a missing folder or a name of 256 bytes, one over the
    // limit.
    struct Case {
        QString target;
        const char* streamText;  // empty: "Datei <name> kann nicht erstellt werden"
        const char* inOutText;
    } cases[] = {
        {path("fifo"), "", "Dateizugriff verweigert"},
        {path("ordner"), "", "Dateizugriff verweigert"},
        {QStringLiteral("/dev/null"), "", "Dateizugriff verweigert"},
        {path("nurlesen.txt"), "", "Dateizugriff verweigert"},
        {path("fehlt/neu.txt"), "", "Ungültiger Dateiname"},
        {path(QString(256, 'l')), "", "Ungültiger Dateiname"},
    };
    for (const Case& c : cases) {
        for (LineEnding form : {LineEnding::CrLf, LineEnding::Lf}) {
            try {
                platform::saveFile(requestFor(c.target, documentText(false), form, true));
                // Reached only when the save did not throw, which for these targets is the
                // failure.
                ADD_FAILURE() << "saved " << c.target.toStdString();
            } catch (const platform::Exception& error) {
                const QString expected = form == LineEnding::CrLf
                                             ? QStringLiteral("Datei %1 kann nicht erstellt werden").arg(c.target)
                                             : QString::fromUtf8(c.inOutText);
                EXPECT_EQ(error.message(), expected) << c.target.toStdString();
            }
        }
    }
    EXPECT_EQ(readBytes(path("nurlesen.txt")), kOriginal);
    // No helper file and no backup may appear, even though each request asked for a backup. The
    // read-only file is the one target for which a backup could have been made.
    EXPECT_EQ(entries(dir.path()), QStringList({"fifo", "nurlesen.txt", "ordner"}));
}

TEST_F(SafeFile, ReaderRefusesWhatIsNoRegularFileWithoutBlocking)
{
    ASSERT_EQ(::mkfifo(path("fifo").toUtf8().constData(), 0644), 0);  // nobody writes: a read would hang
    QDir(dir.path()).mkdir("ordner");
    for (const QString& name : {path("fifo"), path("ordner"), QStringLiteral("/dev/zero"), path("fehlt")}) {
        bool sunk = false;
        try {
            // The limit of 2^40 bytes is far above anything here, so the refusal cannot be blamed
            // on the size. The null argument leaves out the callback that receives the size.
            platform::readRegularFile(name, qint64(1) << 40, nullptr, [&](const char*, qsizetype) { sunk = true; });
            ADD_FAILURE() << "read " << name.toStdString();
        } catch (const platform::EFOpenError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(name));
        }
        // The refusal must come before the first byte is handed over, so a caller never has to
        // discard partial content.
        EXPECT_FALSE(sunk);
        EXPECT_FALSE(platform::isRegularFile(name));
    }

    // A file larger than allowed is refused from its size alone: a sparse file of 3 GB is never read.
    {
        QFile big(path("gross"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Growing an empty file by resize leaves a hole, so it takes hardly any disk space. Its
        // 3,221,225,472 bytes exceed the limit of 2,147,483,647 used below.
        ASSERT_TRUE(big.resize(qint64(3) << 30));
    }
    bool sunk = false;
    EXPECT_THROW(platform::readRegularFile(path("gross"), qint64(INT32_MAX), nullptr,
                                           [&](const char*, qsizetype) { sunk = true; }),
                 platform::EMemoCapacity);
    EXPECT_FALSE(sunk);

    // A file of several blocks arrives whole and in order, through a link too.
    const QByteArray content = documentText(true);
    writeBytes(path("text.txt"), content);
    ::symlink("text.txt", path("link").toUtf8().constData());
    QByteArray got;
    qint64 hint = -1;
    int blocks = 0;
    // The limit equals the exact size of the file, so a file that just reaches it must be
    // accepted. The size callback has to report that same number, and the sink has to append,
    // since the data comes in more than one call.
    platform::readRegularFile(path("link"), content.size(), [&](qint64 size) { hint = size; },
                              [&](const char* data, qsizetype n) {
                                  got.append(data, n);
                                  ++blocks;
                              });
    EXPECT_EQ(got, content);
    EXPECT_EQ(hint, content.size());
    EXPECT_GT(blocks, 1);
    EXPECT_TRUE(platform::isRegularFile(path("link")));
}

// Real write failures, each run in a child process: the original and the old backup stay byte
// for byte, the message is the one of the form's error style, and no helper file is left behind.
TEST_F(SafeFile, RealWriteFailuresLoseNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root for the namespace and for dropping to another user";
    const std::string self = selfPath();
    ASSERT_FALSE(self.empty());

    const QString shim = buildShim();
    ASSERT_FALSE(shim.isEmpty());

    // The file size limit is made for the program itself (tests/e2e): it alone decides how it
    // takes the signal that comes with EFBIG.
    enum class Method { FullTmpfs, ShimWrite, ShimShortThenError, ShimSync, ShimRename,
                        // The two in-place methods create conditions under which the file itself
                        // is overwritten. There a failure cannot be dropped along with a helper
                        // file; the old bytes have to be written back.
                        InPlaceHardLink, InPlaceReadOnlyFolder };
    // One kind of failure with the message it must lead to. Forms 1 and 2 name the cause, so
    // ENOSPC, EDQUOT and EFBIG share the text about missing space and EIO has its own. Form 0
    // gives one fixed message for each of them, which is why it is not stored here.
    struct Fault {
        const char* name;
        Method method;
        int error;                 // what the fault raises
        const char* inOutText;     // the message of forms 1 and 2
        bool noTmpfile = false;    // on a file system without unnamed files: named from the start
    } faults[] = {
        {"full tmpfs", Method::FullTmpfs, ENOSPC, "Zu wenig Speicherplatz"},
        {"write EIO", Method::ShimWrite, EIO, "E/A-Fehler 29"},
        {"write ENOSPC", Method::ShimWrite, ENOSPC, "Zu wenig Speicherplatz"},
        {"write EDQUOT", Method::ShimWrite, EDQUOT, "Zu wenig Speicherplatz"},
        {"short write, then EFBIG", Method::ShimShortThenError, EFBIG, "Zu wenig Speicherplatz"},
        {"fdatasync EIO", Method::ShimSync, EIO, "E/A-Fehler 29"},
        {"rename EIO", Method::ShimRename, EIO, "E/A-Fehler 29"},
        {"no O_TMPFILE, write ENOSPC", Method::ShimWrite, ENOSPC, "Zu wenig Speicherplatz", true},
        {"no O_TMPFILE, short write, then EFBIG", Method::ShimShortThenError, EFBIG, "Zu wenig Speicherplatz", true},
        {"no O_TMPFILE, rename EIO", Method::ShimRename, EIO, "E/A-Fehler 29", true},
        {"in place (hard link), write EIO", Method::InPlaceHardLink, EIO, "E/A-Fehler 29"},
        {"in place (read-only folder, other user), write ENOSPC", Method::InPlaceReadOnlyFolder, ENOSPC,
         "Zu wenig Speicherplatz"},
    };

    QDir().mkpath(path("logs"));
    ::chmod(path("logs").toUtf8().constData(), 0777);  // the dropped-root child's shim writes here too
    int round = 0;
    // Twelve faults times two sizes, two backup choices and three forms give 144 child runs. Each
    // has its own folder and log, so a log left by one run cannot count as proof for another.
    for (const Fault& fault : faults) {
        for (bool large : {false, true}) {
            for (bool backup : {false, true}) {
                for (int form = 0; form < 3; ++form) {
                    const std::string label = std::string(fault.name) + (large ? ", large" : ", small")
                                              + (backup ? ", backup" : ", no backup") + ", form "
                                              + std::to_string(form);
                    SCOPED_TRACE(label);
                    const QString work = path(QStringLiteral("case%1").arg(++round));
                    ASSERT_TRUE(QDir().mkpath(work));
                    ::chmod(work.toUtf8().constData(), 0755);
                    const QString file = work + "/Brief.txt";
                    writeBytes(file, kOriginal);
                    writeBytes(work + "/Brief.~tx", kOldBackup);
                    QStringList expectedEntries{"Brief.txt", "Brief.~tx"};
                    const qint64 newSize = encodedSize(documentText(large), LineEnding(form));
                    const QString log = path(QStringLiteral("logs/shim%1.log").arg(round));

                    std::string env = "TSF_FILE=" + quoted(file) + " TSF_LARGE=" + (large ? "1" : "0")
                                      + " TSF_BACKUP=" + (backup ? "1" : "0") + " TSF_FORM=" + std::to_string(form);
                    // The shim creates its log only when it injects something. That the file
                    // exists is later taken as the sign that the fault was really reached.
                    const std::string shimEnv = "LD_PRELOAD=" + quoted(shim) + " SHIM_LOG=" + quoted(log)
                                                + (fault.noTmpfile ? " SHIM_NO_TMPFILE=1" : "");
                    std::string command;
                    // Half the new size lets a save begin properly and break off in the middle.
                    // For the small text in CrLf form, 36 bytes give a budget of 18: a single
                    // write of 36 passes 18 bytes and the next one fails. The budget is shared by
                    // writes to any regular file, not just to the new text.
                    const std::string half = std::to_string(newSize / 2);
                    switch (fault.method) {
                    case Method::FullTmpfs:
                        // The folder becomes a small tmpfs holding the two files, then filled up; what
                        // is left in it is copied out before the namespace ends.
                    {
                        // The tmpfs is mounted in a private namespace and disappears with it.
                        // Outside, the folder keeps showing the untouched files beneath the mount,
                        // so checking there would prove nothing; the checks read the copied out
                        // folder instead.
                        const QString script = path(QStringLiteral("tmpfs%1.sh").arg(round));
                        const std::string w = quoted(work);
                        const std::string keep = quoted(work + ".keep");
                        const std::string out = quoted(path(QStringLiteral("out%1").arg(round)));
                        // dd is meant to fail once the tmpfs is full, and the "true" behind it
                        // keeps the chain going. The filler is needed for the small text, which
                        // would otherwise fit. Copying "/." at the end takes hidden files along,
                        // so a helper left behind shows up in the list.
                        writeBytes(script, QByteArray::fromStdString(
                                               "mkdir -p " + keep + " " + out + " && cp " + w + "/* " + keep + "/ &&\n"
                                               "mount -t tmpfs -o size=256k tmpfs " + w + " && cp " + keep + "/* " + w + "/ &&\n"
                                               "{ dd if=/dev/zero of=" + w + "/filler bs=4096 2>/dev/null; true; } &&\n"
                                               "env " + env + " " + self + "\n"
                                               "rm -f " + w + "/filler; cp -a " + w + "/. " + out + "/\n"));
                        // unshare maps the user to root in a new user namespace and adds a mount
                        // namespace, in which the script may mount without touching the rest of
                        // the system.
                        command = "unshare -rm bash " + quoted(script);
                        break;
                    }
                    case Method::ShimWrite:
                        // A budget of 0 fails the first write of any data to a regular file. The
                        // child's stdout is a pipe, which the shim lets through, so the outcome
                        // still reaches the parent.
                        command = "env " + shimEnv + " SHIM_WRITE_BUDGET=0 SHIM_WRITE_ERRNO=" +
                                  std::to_string(fault.error) + " " + env + " " + self;
                        break;
                    case Method::ShimShortThenError:
                        command = "env " + shimEnv + " SHIM_WRITE_BUDGET=" + half + " SHIM_WRITE_ERRNO=" +
                                  std::to_string(fault.error) + " " + env + " " + self;
                        break;
                    case Method::ShimSync:
                        // The writes themselves succeed here and fdatasync fails each time it is
                        // called. The save must not replace the original with data that it could
                        // not confirm to be on disk.
                        command = "env " + shimEnv + " SHIM_FDATASYNC_ERRNO=" + std::to_string(fault.error) + " " +
                                  env + " " + self;
                        break;
                    case Method::ShimRename:
                        // The new text is complete by this point and only putting it in place
                        // fails, so whatever had been prepared for the swap has to be undone as
                        // well.
                        command = "env " + shimEnv + " SHIM_RENAME_ERRNO=" + std::to_string(fault.error) + " " +
                                  env + " " + self;
                        break;
                    case Method::InPlaceHardLink:
                        ASSERT_EQ(::link(file.toUtf8().constData(), (work + "/Zweitname.txt").toUtf8().constData()), 0);
                        // The list is replaced as a whole because the second name is an additional
                        // entry. SHIM_ONCE in the command below lifts the budget after the first
                        // fault, which lets the writes that restore the old text go through.
                        expectedEntries = QStringList{"Brief.txt", "Brief.~tx", "Zweitname.txt"};
                        // Fails once, half-way: the old bytes must be written back.
                        command = "env " + shimEnv + " SHIM_ONCE=1 SHIM_WRITE_BUDGET=" + half +
                                  " SHIM_WRITE_ERRNO=" + std::to_string(fault.error) + " " + env + " " + self;
                        break;
                    case Method::InPlaceReadOnlyFolder:
                        // Another user may write the file but not the folder: no file can be made beside it.
                        ::chown(file.toUtf8().constData(), 65534, 65534);
                        ::chmod(work.toUtf8().constData(), 0555);
                        // env stands before setpriv, so the variables and the preloaded shim are
                        // inherited by the program after the change of user. --clear-groups also
                        // drops root's supplementary groups, which could otherwise still give
                        // access.
                        command = "env " + shimEnv + " SHIM_ONCE=1 SHIM_WRITE_BUDGET=" + half +
                                  " SHIM_WRITE_ERRNO=" + std::to_string(fault.error) + " " + env +
                                  " setpriv --reuid=65534 --regid=65534 --clear-groups " + self;
                        break;
                    }
                    // Standard error is mixed into the outcome, so a message from the shell, mount
                    // or the loader breaks the exact comparison and does not go unnoticed.
                    const std::string outcome = runShell(command + " 2>&1");
                    const QString expected = form == 0 ? QStringLiteral("Stream-Schreibfehler")
                                                       : QString::fromUtf8(fault.inOutText);
                    EXPECT_EQ(outcome, "ERR:" + expected.toStdString());
                    const QString seen = fault.method == Method::FullTmpfs ? path(QStringLiteral("out%1").arg(round)) : work;
                    EXPECT_EQ(readBytes(seen + "/Brief.txt"), kOriginal);
                    EXPECT_EQ(readBytes(seen + "/Brief.~tx"), kOldBackup);
                    // This list covers hidden names too. It fails both when a helper file stays
                    // behind and when one of the original entries has vanished.
                    EXPECT_EQ(entries(seen), expectedEntries);
                    if (fault.method == Method::InPlaceHardLink) {
                        EXPECT_EQ(readBytes(work + "/Zweitname.txt"), kOriginal);
                    }
                    // The full tmpfs is a real failure that needs no shim, so it has no log to
                    // look for.
                    if (command.find("LD_PRELOAD") != std::string::npos) {
                        EXPECT_TRUE(QFile::exists(log)) << "the shim injected no fault";
                    }
                    if (fault.noTmpfile) {
                        // The log line shows that an unnamed file was requested and refused, so
                        // this round really went the way of files that have a name from the start.
                        EXPECT_TRUE(readBytes(log).contains("tmpfile\n")) << "unnamed files were not refused";
                    }
                    ::chmod(work.toUtf8().constData(), 0755);
                }
            }
        }
    }
}

// The dropped-root cases that succeed or fail for want of permission alone.
TEST_F(SafeFile, PermissionsAsAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to drop to another user";
    const std::string self = selfPath();
    // Runs a save of the small text as user and group 65534 without supplementary groups. The
    // outcome comes back as the child printed it, "OK" or the message with its prefix.
    const auto runAsNobody = [&](const QString& file, int form, bool backup) {
        return runShell("env TSF_FILE=" + quoted(file) + " TSF_LARGE=0 TSF_BACKUP=" + (backup ? "1" : "0") +
                        " TSF_FORM=" + std::to_string(form) + " setpriv --reuid=65534 --regid=65534 --clear-groups " +
                        self + " 2>&1");
    };
    const QString locked = path("gesperrt");
    QDir().mkpath(locked);
    writeBytes(locked + "/Brief.txt", kOriginal);
    writeBytes(locked + "/Brief.~tx", kOldBackup);
    ::chown((locked + "/Brief.txt").toUtf8().constData(), 65534, 65534);
    ::chmod(locked.toUtf8().constData(), 0555);

    // The file is writable, its folder is not: written in place; the backup cannot be made there.
    EXPECT_EQ(runAsNobody(locked + "/Brief.txt", 2, true), "OK");
    EXPECT_EQ(readBytes(locked + "/Brief.txt"), encodeLineBreaks(documentText(false), LineEnding::Cr));
    // The folder takes no new entries and the old backup belongs to root, so it stays as it was.
    // The save still reports success: a backup that cannot be made does not stop it.
    EXPECT_EQ(readBytes(locked + "/Brief.~tx"), kOldBackup);
    EXPECT_EQ(entries(locked), QStringList({"Brief.txt", "Brief.~tx"}));

    // A new file in that folder cannot be created.
    EXPECT_EQ(runAsNobody(locked + "/neu.txt", 0, false),
              "ERR:" + QStringLiteral("Datei %1/neu.txt kann nicht erstellt werden").arg(locked).toStdString());
    // The same refusal as in form 0 above, in the other error style: the Stream form names the
    // file, while this one only says that access was denied.
    EXPECT_EQ(runAsNobody(locked + "/neu.txt", 1, false), "ERR:Dateizugriff verweigert");

    // Someone else's file in a folder open to all: neither replaced nor written.
    const QString open = path("offen");
    QDir().mkpath(open);
    ::chmod(open.toUtf8().constData(), 0777);
    // The file belongs to root, but the open folder would let another user rename a new file over
    // it. The permissions of the folder alone would allow the replacement, so the save has to
    // respect those of the file.
    writeBytes(open + "/fremd.txt", kOriginal);
    for (int form : {0, 1}) {
        const std::string outcome = runAsNobody(open + "/fremd.txt", form, true);
        EXPECT_EQ(outcome, form == 0 ? "ERR:" + QStringLiteral("Datei %1/fremd.txt kann nicht erstellt werden")
                                                     .arg(open).toStdString()
                                     : std::string("ERR:Dateizugriff verweigert"));
        EXPECT_EQ(readBytes(open + "/fremd.txt"), kOriginal);
        // A backup was requested, yet none may be left over from a save that was refused.
        EXPECT_EQ(entries(open), QStringList({"fremd.txt"}));
    }
    ::chmod(locked.toUtf8().constData(), 0755);
}

// Helper files that a killed save left beside the file go with the next save of that file; those
// that a running save holds, and whatever else only resembles them, stay.
TEST_F(SafeFile, NextSaveRemovesWhatAKilledSaveLeft)
{
    const QString file = path("Brief.txt");
    writeBytes(file, kOriginal);
    writeBytes(path("Brief.~tx"), kOldBackup);
    // These names are a dot, the file's name, one of two marks and a short ending of small letters
    // and digits, here of one, six and seven characters. The third one belongs to the backup's
    // name, so leftovers from making a backup are cleared too.
    const QStringList dead{".Brief.txt.tarnex-1x3kq0", ".Brief.txt.backup-0", ".Brief.~tx.tarnex-zz9zz9z"};
    for (const QString& name : dead)
        writeBytes(path(name), kOriginal);
    // The old version under a staged name, as a killed save leaves it: a second link to the file.
    ASSERT_EQ(::link(file.toUtf8().constData(), path(".Brief.txt.backup-q7").toUtf8().constData()), 0);
    // Each name misses the pattern in one point: an empty ending, capital letters, eight
    // characters, another mark, another file's name, or no leading dot.
    const QStringList resembling{".Brief.txt.tarnex-", ".Brief.txt.tarnex-ABC", ".Brief.txt.tarnex-12345678",
                                 ".Brief.txt.anders-abc", ".Andere.txt.tarnex-abc", "Brief.txt.tarnex-abc"};
    for (const QString& name : resembling)
        writeBytes(path(name), "fremd");
    // The folder, the fifo and the link that follow have fitting names but are no regular files,
    // so the name alone must not decide. The link's target is checked later to show that nothing
    // acted through the link.
    ASSERT_TRUE(QDir().mkpath(path(".Brief.txt.tarnex-ordner")));
    ASSERT_EQ(::mkfifo(path(".Brief.txt.tarnex-fifo1").toUtf8().constData(), 0644), 0);
    writeBytes(path("ziel"), "ziel");
    ASSERT_EQ(::symlink("ziel", path(".Brief.txt.tarnex-link").toUtf8().constData()), 0);

    // One held by a running save (another process with the lock a save takes).
    const QString held = path(".Brief.txt.tarnex-held1");
    writeBytes(held, kOriginal);
    // The path is converted before the fork, so the child needs nothing but plain system calls.
    // After a fork, allocating memory is risky if the parent had other threads.
    const QByteArray heldPath = held.toUtf8();
    // The pipe tells the parent when the lock is held. Without it the save could start before the
    // child has locked the file and would rightly treat it as abandoned.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(heldPath.constData(), O_RDONLY);
        // A shared lock does not get in the way of other shared ones, so a save can notice this
        // holder only by trying for an exclusive lock.
        if (fd < 0 || ::flock(fd, LOCK_SH) != 0)
            _exit(1);
        ::write(ready[1], "x", 1);
        // The lock lasts as long as the descriptor is open, so the child waits here until it is
        // killed and never returns into the test code.
        for (;;)
            ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);

    struct stat before, after;
    ASSERT_EQ(::stat(file.toUtf8().constData(), &before), 0);
    platform::saveFile(requestFor(file, documentText(false), LineEnding::CrLf, true));
    ASSERT_EQ(::stat(file.toUtf8().constData(), &after), 0);
    // The link named .Brief.txt.backup-q7 gives the file a link count of two, which looks like a
    // real second name. The save must remove it before choosing its way; otherwise it would write
    // in place and the inode would stay the same.
    EXPECT_NE(before.st_ino, after.st_ino) << "the staged link made the save go in place";
    EXPECT_EQ(readBytes(file), documentText(false));
    EXPECT_EQ(readBytes(path("Brief.~tx")), kOriginal);
    // The dead names and the staged link are missing from this list on purpose. The lookalikes,
    // the three that are no regular files and the held one must all still be there.
    QStringList expected = resembling + QStringList{".Brief.txt.tarnex-ordner", ".Brief.txt.tarnex-link", ".Brief.txt.tarnex-fifo1",
                                                    ".Brief.txt.tarnex-held1", "Brief.txt", "Brief.~tx", "ziel"};
    expected.sort();
    EXPECT_EQ(entries(dir.path()), expected);
    EXPECT_EQ(readBytes(path("ziel")), "ziel");

    // Once its save has ended, the held one goes too.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    platform::saveFile(requestFor(file, documentText(false), LineEnding::CrLf, true));
    // Killing the holder and waiting for it releases the lock before the second save, so exactly
    // this one entry must now be gone.
    expected.removeOne(".Brief.txt.tarnex-held1");
    EXPECT_EQ(entries(dir.path()), expected);
}

// Extended attributes and the POSIX ACL stay with the file on the rename path; where one cannot be
// given to the new file, the file is written in place and keeps them all.
TEST_F(SafeFile, KeepsExtendedAttributesAndAcls)
{
    const QString file = path("Brief.txt");
    writeBytes(file, kOriginal);
    const std::string f = quoted(file);
    // setfattr prints nothing when it succeeds, so any output means that attributes cannot be
    // tested here and the test is skipped.
    if (runShell("setfattr -n user.herkunft -v Scanner " + f + " 2>&1") != "")
        GTEST_SKIP() << "the file system of " << dir.path().toStdString() << " takes no user attributes";
    ASSERT_EQ(runShell("setfacl -m u:65534:rw,g:65534:r " + f + " 2>&1"), "");
    // "-m -" lists attributes of all namespaces, which is how the ACL appears as
    // system.posix_acl_access. The values are in hex so that binary ones compare exactly, and the
    // header line with the file's name is dropped.
    const std::string dump = "getfattr --absolute-names -d -m - -e hex " + f + " 2>&1 | grep -v '^# file'";
    const std::string attributes = runShell(dump);
    ASSERT_NE(attributes.find("user.herkunft"), std::string::npos);
    ASSERT_NE(attributes.find("system.posix_acl_access"), std::string::npos);
    // The inode number shows which way a save took: a rename brings a new one, while writing in
    // place keeps it.
    const auto inode = [&] {
        struct stat st {};
        ::stat(file.toUtf8().constData(), &st);
        return st.st_ino;
    };

    ino_t before = inode();
    platform::saveFile(requestFor(file, documentText(false), LineEnding::Lf, true));
    EXPECT_NE(inode(), before) << "not saved by rename";
    EXPECT_EQ(runShell(dump), attributes);
    EXPECT_EQ(readBytes(path("Brief.~tx")), kOriginal);

    // A folder whose default ACL a new file would take: a file without an ACL stays without.
    ASSERT_TRUE(QDir().mkpath(path("geteilt")));
    // A file created in this folder inherits an ACL from the default entry. That applies to the
    // new file of a save and also to ohne.txt itself, whose ACL is therefore removed below.
    ASSERT_EQ(runShell("setfacl -d -m u:65534:rwx " + quoted(path("geteilt")) + " 2>&1"), "");
    const QString plain = path("geteilt/ohne.txt");
    writeBytes(plain, kOriginal);
    ASSERT_EQ(runShell("setfacl -b " + quoted(plain) + " 2>&1"), "");
    ::chmod(plain.toUtf8().constData(), 0640);
    platform::saveFile(requestFor(plain, documentText(false), LineEnding::Lf, false));
    // Empty output means that no attribute is left at all. An ACL inherited by the replacement
    // file would be listed here, and it could widen access to a file that had none.
    EXPECT_EQ(runShell("getfattr --absolute-names -d -m - " + quoted(plain) + " 2>&1"), "");
    struct stat st;
    ASSERT_EQ(::stat(plain.toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // An attribute that cannot be set on a new file: saved in place, everything kept.
    const QString shim = buildShim();
    ASSERT_FALSE(shim.isEmpty());
    // The first save has already given the file a new inode, so the number is read again before it
    // is compared.
    before = inode();
    const QString log = path("shim.log");
    // Each fsetxattr in the child fails with EIO, so the replacement file cannot receive the
    // attributes. Form 2 and the large text differ from the first save, so the result cannot be
    // mistaken for the earlier one.
    const std::string outcome = runShell("env LD_PRELOAD=" + quoted(shim) + " SHIM_LOG=" + quoted(log) +
                                         " SHIM_SETXATTR_ERRNO=" + std::to_string(EIO) + " TSF_FILE=" + f +
                                         " TSF_LARGE=1 TSF_BACKUP=1 TSF_FORM=2 " + selfPath() + " 2>&1");
    EXPECT_EQ(outcome, "OK");
    EXPECT_TRUE(readBytes(log).contains("fsetxattr")) << "the shim injected no fault";
    EXPECT_EQ(inode(), before) << "not saved in place";
    EXPECT_EQ(readBytes(file), encodeLineBreaks(documentText(true), LineEnding::Cr));
    EXPECT_EQ(runShell(dump), attributes);
    // The backup holds what stood in the file just before this save, which is the small text of
    // the first save with Lf breaks and no longer the original.
    EXPECT_EQ(readBytes(path("Brief.~tx")), encodeLineBreaks(documentText(false), LineEnding::Lf));
}
