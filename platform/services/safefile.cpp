// Whole-file reads that never block and saves that never lose the old content (POSIX calls).
#include "platform/services/safefile.h"

#include "platform/core/errors.h"
#include "platform/services/posixfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/falloc.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A failed system call inside a save: its errno, and whether the file could not even be
// created or opened (the stream's "kann nicht erstellt werden") or failed while being written.
struct Failure {
    int error;
    bool atCreate;
};

[[noreturn]] void fail(int error, bool atCreate) { throw Failure{error, atCreate}; }

// The run-time library's error codes, which are Windows' own numbers, for this platform's errors.
int inOutCode(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return 3;  // a folder of the path is missing or the name is not a valid one
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
        return 5;
    case ENOMEM:
        return 8;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 101;  // fewer bytes written than asked
    default:
        return 29;  // the device failed to write
    }
}

// Removes a file made during the save unless the save got to keep it.
class RemoveOnFailure {
public:
    explicit RemoveOnFailure(QByteArray path = {}) : path_(std::move(path)) {}
    ~RemoveOnFailure()
    {
        if (!path_.isEmpty())
            ::unlink(path_.constData());
    }
    void set(QByteArray path) { path_ = std::move(path); }
    void keep() { path_.clear(); }

private:
    QByteArray path_;
};

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// A name beside the file for a helper file of the save: a dot, the file's own name cut short (so
// that even names of 255 bytes get one), the kind and a random part.
QByteArray siblingName(const QByteArray& folder, const QByteArray& name, const char* kind)
{
    QByteArray stem = name.left(100);
    while (!stem.isEmpty() && uchar(stem.back()) >= 0x80)
        stem.chop(1);  // never a cut UTF-8 sequence in a name the user may see after a crash
    return folder + "/." + stem + '.' + kind + '-' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// Opens a new, uniquely named file beside the file; -1 with the error when none can be made.
int createSibling(const QByteArray& folder, const QByteArray& name, const char* kind, mode_t mode,
                  QByteArray& path, int& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = siblingName(folder, name, kind);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST && errno != EINTR) {
            error = errno;
            return -1;
        }
    }
    error = EEXIST;
    return -1;
}

// writeAll that raises the failure of the save.
void writeOrFail(int fd, const char* data, qsizetype length, off_t* offset = nullptr)
{
    if (const int error = writeAll(fd, data, length, offset))
        fail(error, false);
}

struct Target {
    QByteArray path;  // the real file, links followed
    bool exists = false;
    struct stat st {};
};

QByteArray backupPathFor(const SaveRequest& request, const Target& target)
{
    if (!request.backupNameFor || !target.exists)
        return {};
    const QByteArray backup = QFile::encodeName(request.backupNameFor(QFile::decodeName(target.path)));
    return backup == target.path ? QByteArray() : backup;
}

// Moves the staged old version to the backup's name, replacing an older backup in one step. A
// failure leaves no backup and is not reported, like the backup rename of the class library.
void settleBackup(const QByteArray& staged, const QByteArray& backup)
{
    if (staged.isEmpty())
        return;
    ::rename(staged.constData(), backup.constData());
    // rename does nothing when both names are links to one file: the staged name must go anyway.
    ::unlink(staged.constData());
}

// The normal save: a complete, synced new file renamed over the old one. False, before anything
// was written, when only an in-place write can keep what the file is.
bool replaceByRename(const SaveRequest& request, const Target& target)
{
    if (target.exists && target.st.st_nlink > 1)
        return false;  // a new file would part the names: the others would keep the old text
    const QByteArray folder = folderOf(target.path);
    const QByteArray name = nameOf(target.path);
    QByteArray tempPath;
    int error = 0;
    Fd temp(createSibling(folder, name, "tarnex", 0666, tempPath, error));
    if (temp.get() < 0) {
        if (target.exists)
            return false;  // a folder the user may not write into: the file itself may still be
        fail(error, true);
    }
    RemoveOnFailure tempGuard(tempPath);

    if (target.exists) {
        struct stat own;
        if (::fstat(temp.get(), &own) != 0)
            return false;
        if ((own.st_uid != target.st.st_uid || own.st_gid != target.st.st_gid)
            && ::fchown(temp.get(), target.st.st_uid, target.st.st_gid) != 0)
            return false;  // the new file could not belong to the old owner
        if (::fchmod(temp.get(), target.st.st_mode & 07777) != 0)
            return false;
    }

    request.content([&](const char* data, qsizetype length) { writeOrFail(temp.get(), data, length); });
    if (::fdatasync(temp.get()) != 0)
        fail(errno, false);
    if (const int closeError = temp.close())
        fail(closeError, false);

    // The old version stays reachable under a staged name until the new one is in place; the
    // older backup is replaced only after that.
    const QByteArray backup = backupPathFor(request, target);
    QByteArray staged;
    bool stagedByRename = false;
    if (!backup.isEmpty()) {
        for (int attempt = 0; attempt < 100 && staged.isEmpty(); ++attempt) {
            const QByteArray candidate = siblingName(folder, name, "backup");
            if (::link(target.path.constData(), candidate.constData()) == 0)
                staged = candidate;
            else if (errno != EEXIST)
                break;
        }
        if (staged.isEmpty()) {
            // No hard links on this file system: move the old file aside and back on failure.
            const QByteArray candidate = siblingName(folder, name, "backup");
            struct stat probe;
            if (::lstat(candidate.constData(), &probe) != 0
                && ::rename(target.path.constData(), candidate.constData()) == 0) {
                staged = candidate;
                stagedByRename = true;
            }
        }
    }

    if (::rename(tempPath.constData(), target.path.constData()) != 0) {
        const int renameError = errno;
        if (stagedByRename)
            ::rename(staged.constData(), target.path.constData());
        else if (!staged.isEmpty())
            ::unlink(staged.constData());
        fail(renameError, false);
    }
    tempGuard.keep();
    settleBackup(staged, backup);
    syncFolder(folder);  // the rename's durability only; the content is already on disk
    return true;
}

QByteArray readAll(int fd, off_t size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, true);
        }
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(done);
    return bytes;
}

// The fallback: the file itself is overwritten. Its old bytes are read first and written back
// when anything fails; the space for a longer text is reserved before the first byte changes.
void writeInPlace(const SaveRequest& request, const Target& target)
{
    Fd file(::open(target.path.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        fail(errno, true);
    struct stat st;
    if (::fstat(file.get(), &st) != 0)
        fail(errno, true);
    if (!S_ISREG(st.st_mode))
        fail(EACCES, true);
    const QByteArray old = readAll(file.get(), st.st_size);

    if (request.size > old.size()
        && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, off_t(request.size)) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS && errno != EINTR)
        fail(errno, false);

    off_t written = 0;
    try {
        request.content([&](const char* data, qsizetype length) { writeOrFail(file.get(), data, length, &written); });
        if (::ftruncate(file.get(), written) != 0 || ::fdatasync(file.get()) != 0)
            fail(errno, false);
    } catch (...) {
        off_t back = 0;
        writeAll(file.get(), old.constData(), old.size(), &back);
        if (::ftruncate(file.get(), old.size()) == 0)
            ::fdatasync(file.get());
        throw;
    }
    if (const int closeError = file.close())
        fail(closeError, false);

    const QByteArray backup = backupPathFor(request, target);
    if (!backup.isEmpty()) {
        // A copy of the old bytes, made only now that the new text is in place, since the file
        // itself keeps its identity; a failed copy is no reason to report.
        try {
            SaveRequest copy;
            copy.fileName = QFile::decodeName(backup);
            copy.size = old.size();
            copy.content = [&](const ByteSink& sink) { sink(old.constData(), old.size()); };
            saveFile(copy);
            ::chmod(backup.constData(), st.st_mode & 07777);
        } catch (const std::exception&) {
        }
    }
}

void raiseStyled(const SaveRequest& request, const Failure& failure)
{
    if (request.errors == WriteErrors::InOut)
        throw EInOutError(inOutCode(failure.error));
    if (failure.atCreate)
        throw EFCreateError(request.fileName);
    throw EWriteError();
}

}  // namespace

void saveFile(const SaveRequest& request)
{
    try {
        Target target;
        // Links are followed (also one whose target does not exist yet, which the save then
        // creates), so that the link itself is never replaced.
        target.path = QFile::encodeName(request.fileName);
        if (const int error = resolveLinks(target.path))
            fail(error, true);
        if (target.path.isEmpty())
            fail(ENOENT, true);
        if (::stat(target.path.constData(), &target.st) == 0) {
            target.exists = true;
            if (!S_ISREG(target.st.st_mode))
                fail(S_ISDIR(target.st.st_mode) ? EISDIR : EACCES, true);
            if (!(target.st.st_mode & S_IWUSR))
                fail(EACCES, true);  // read-only on this platform, for root as for everyone
        } else if (errno != ENOENT) {
            fail(errno, true);
        }
        if (!replaceByRename(request, target))
            writeInPlace(request, target);
    } catch (const Failure& failure) {
        raiseStyled(request, failure);
    }
}

bool isRegularFile(const QString& fileName)
{
    struct stat st;
    const QByteArray path = QFile::encodeName(fileName);
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

void readRegularFile(const QString& fileName, qint64 maxSize, const std::function<void(qint64)>& sizeHint,
                     const ByteSink& sink)
{
    const QByteArray path = QFile::encodeName(fileName);
    // Only a regular file is opened at all: opening a device can have effects of its own, and
    // O_NONBLOCK keeps a FIFO that took its place meanwhile from blocking.
    if (!isRegularFile(fileName))
        throw EFOpenError(fileName);
    Fd file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st;
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw EFOpenError(fileName);
    if (st.st_size > maxSize)
        throw EMemoCapacity();
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    if (sizeHint)
        sizeHint(st.st_size);

    constexpr size_t kBlock = size_t(1) << 20;
    std::unique_ptr<char[]> block(new char[kBlock]);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(file.get(), block.get(), kBlock);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EFOpenError(fileName);
        }
        if (n == 0)
            break;
        total += n;
        if (total > maxSize)
            throw EMemoCapacity();  // the file grew while it was read
        sink(block.get(), n);
    }
}

qint64 availableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return -1;
    while (!meminfo.atEnd()) {
        const QByteArray line = meminfo.readLine();
        if (line.startsWith("MemAvailable:")) {
            bool ok = false;
            const qint64 kb = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? kb * 1024 : -1;
        }
    }
    return -1;
}

}  // namespace platform
