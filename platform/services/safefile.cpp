// Whole-file reads that never block and saves that never lose the old content (POSIX calls).
#include "platform/services/safefile.h"

#include "platform/core/errors.h"
#include "platform/services/posixfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The helper files of a save lie beside the file as a dot, the file's own name cut short (so that
// even names of 255 bytes get one), the kind and a random part: ".Brief.txt.tarnex-1x3kq0".
QByteArray siblingStem(const QByteArray& name)
{
    QByteArray stem = name.left(100);
    while (!stem.isEmpty() && uchar(stem.back()) >= 0x80)
        stem.chop(1);  // never a cut UTF-8 sequence in a name the user may see after a crash
    return '.' + stem + '.';
}

const char* const kHelperKinds[] = {"tarnex", "backup"};

QByteArray siblingName(const QByteArray& folder, const QByteArray& name, const char* kind)
{
    return folder + '/' + siblingStem(name) + kind + '-'
           + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// True when entry is a helper name of a save of the file called name.
bool isHelperOf(const QByteArray& entry, const QByteArray& name)
{
    const QByteArray stem = siblingStem(name);
    if (!entry.startsWith(stem))
        return false;
    for (const char* kind : kHelperKinds) {
        const QByteArray prefix = stem + kind + '-';
        if (!entry.startsWith(prefix))
            continue;
        const QByteArray random = entry.mid(prefix.size());
        return !random.isEmpty() && random.size() <= 7
               && std::all_of(random.begin(), random.end(),
                              [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
    }
    return false;
}

// A save holds a shared lock on each of its helper files for as long as the file has a helper
// name. The lock ends with the process, so a helper file that nobody holds was left by a save that
// was killed. Where another program holds an exclusive lock, no save can remove the file either.
void holdShared(int fd) { ::flock(fd, LOCK_SH | LOCK_NB); }

// A descriptor of an existing regular file only to lock it: read-only, or write-only for a file
// its owner may not read (opened so, it is not changed). Never through a link, never blocking.
int openToLock(int dirFd, const char* name)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::openat(dirFd, name, O_RDONLY | kFlags);
    return fd >= 0 || errno != EACCES ? fd : ::openat(dirFd, name, O_WRONLY | kFlags);
}

// Removes what interrupted saves of the named files left in the folder: regular files of the
// helper pattern that no running save holds. Anything else of such a name stays.
void removeLeftovers(const QByteArray& folder, const QList<QByteArray>& names)
{
    Fd dirFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0)
        return;
    DIR* dir = ::fdopendir(::dup(dirFd.get()));
    if (!dir)
        return;
    QList<QByteArray> found;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (std::any_of(names.begin(), names.end(), [&](const QByteArray& name) { return isHelperOf(entryName, name); }))
            found.append(entryName);
    }
    ::closedir(dir);
    for (const QByteArray& entry : found) {
        struct stat held, named;
        if (::fstatat(dirFd.get(), entry.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
            continue;  // never opened: a device may act on being opened
        Fd file(openToLock(dirFd.get(), entry.constData()));
        if (file.get() < 0 || ::fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode)
            || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Only the file that was found and locked goes, never one that took its name meanwhile.
        if (::fstatat(dirFd.get(), entry.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(dirFd.get(), entry.constData(), 0);
    }
}

bool procFdAvailable()
{
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

// A new file in a folder that receives a name only once it is complete: unnamed (O_TMPFILE) where
// the file system allows it, else under a helper name from the start. While it has a helper name
// it is held (see holdShared); unless it was placed, it is gone when this object ends.
class NewFile {
public:
    NewFile() = default;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile()
    {
        if (!path_.isEmpty())
            ::unlink(path_.constData());
    }

    // 0, or the errno of the failed creation.
    int create(const QByteArray& folder, const QByteArray& name, mode_t mode)
    {
        folder_ = folder;
        name_ = name;
        if (procFdAvailable()) {
            const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (fd >= 0) {
                adopt(fd);
                return 0;
            }
            if (errno != EOPNOTSUPP && errno != EISDIR)
                return errno;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray path = siblingName(folder, name, "tarnex");
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd < 0) {
                if (errno == EEXIST || errno == EINTR)
                    continue;
                return errno;
            }
            adopt(fd);
            // A save removing leftovers may have taken the name between the open and the lock.
            struct stat own, named;
            if (::fstat(fd, &own) == 0 && ::lstat(path.constData(), &named) == 0 && own.st_ino == named.st_ino
                && own.st_dev == named.st_dev) {
                path_ = path;
                return 0;
            }
        }
        return EEXIST;
    }

    int fd() const { return fd_.get(); }

    // Flushes the content to the disk and closes the file (the hold stays). 0 or the errno.
    int finish()
    {
        if (::fdatasync(fd_.get()) != 0)
            return errno;
        return fd_.close();
    }

    // Gives the complete file the target's name, replacing what stands there (a link itself, never
    // what it points to). 0 or the errno; on failure nothing at the target has changed.
    int placeAt(const QByteArray& target)
    {
        if (path_.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(hold_.get());
            for (int attempt = 0; attempt < 100 && path_.isEmpty(); ++attempt) {
                const QByteArray path = siblingName(folder_, name_, "tarnex");
                if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0)
                    path_ = path;
                else if (errno != EEXIST)
                    return errno;
            }
            if (path_.isEmpty())
                return EEXIST;
        }
        if (::rename(path_.constData(), target.constData()) != 0)
            return errno;
        path_.clear();
        return 0;
    }

private:
    void adopt(int fd)
    {
        fd_.reset(fd);
        hold_.reset(::dup(fd));
        holdShared(fd);
    }

    QByteArray folder_, name_;
    QByteArray path_;  // the helper name, while the file has one
    Fd fd_, hold_;
};

// Gives the new file the extended attributes of the old one, its POSIX ACL among them (an ACL that
// the new file took from its folder goes when the old file had none). False when one cannot be.
bool copyExtendedAttributes(const QByteArray& from, int to)
{
    QByteArray names;
    for (;;) {
        const ssize_t size = ::listxattr(from.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;  // a file system without them: nothing to keep
        names.resize(size);
        const ssize_t got = ::listxattr(from.constData(), names.data(), size_t(names.size()));
        if (got >= 0) {
            names.resize(got);
            break;
        }
        if (errno != ERANGE)
            return false;
    }
    bool hasAcl = false;
    for (const QByteArray& attribute : names.split('\0')) {
        if (attribute.isEmpty())
            continue;
        hasAcl = hasAcl || attribute == "system.posix_acl_access";
        QByteArray value;
        for (;;) {
            const ssize_t size = ::getxattr(from.constData(), attribute.constData(), nullptr, 0);
            if (size < 0)
                return false;
            value.resize(size);
            const ssize_t got = ::getxattr(from.constData(), attribute.constData(), value.data(), size_t(value.size()));
            if (got >= 0) {
                value.resize(got);
                break;
            }
            if (errno != ERANGE)
                return false;
        }
        if (::fsetxattr(to, attribute.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return hasAcl || ::fremovexattr(to, "system.posix_acl_access") == 0 || errno == ENODATA || errno == ENOTSUP;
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
    QByteArray backup;  // where the previous version goes; empty: no backup
};

QByteArray backupPathFor(const SaveRequest& request, const QByteArray& realFile)
{
    if (!request.backupNameFor)
        return {};
    const QByteArray backup = QFile::encodeName(request.backupNameFor(QFile::decodeName(realFile)));
    return backup == realFile ? QByteArray() : backup;
}

// Moves the staged old version to the backup's name, replacing an older backup in one step (a link
// there is replaced itself, a folder stays). A failure leaves no backup and is not reported, like
// the backup rename of the class library.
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
    NewFile temp;
    if (const int error = temp.create(folder, name, 0666)) {
        if (target.exists)
            return false;  // a folder the user may not write into: the file itself may still be
        fail(error, true);
    }

    if (target.exists) {
        struct stat own;
        if (::fstat(temp.fd(), &own) != 0)
            return false;
        if ((own.st_uid != target.st.st_uid || own.st_gid != target.st.st_gid)
            && ::fchown(temp.fd(), target.st.st_uid, target.st.st_gid) != 0)
            return false;  // the new file could not belong to the old owner
        if (!copyExtendedAttributes(target.path, temp.fd()))
            return false;
        if (::fchmod(temp.fd(), target.st.st_mode & 07777) != 0)
            return false;
    }

    request.content([&](const char* data, qsizetype length) { writeOrFail(temp.fd(), data, length); });
    if (const int error = temp.finish())
        fail(error, false);

    // The old version stays reachable under a staged name until the new one is in place; the
    // older backup is replaced only after that. The staged name is held through the old file.
    Fd oldFile;
    QByteArray staged;
    bool stagedByRename = false;
    if (!target.backup.isEmpty()) {
        oldFile.reset(openToLock(AT_FDCWD, target.path.constData()));
        if (oldFile.get() >= 0)
            holdShared(oldFile.get());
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

    if (const int error = temp.placeAt(target.path)) {
        if (stagedByRename)
            ::rename(staged.constData(), target.path.constData());
        else if (!staged.isEmpty())
            ::unlink(staged.constData());
        fail(error, false);
    }
    settleBackup(staged, target.backup);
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

// The backup of an in-place save: a new file with the old bytes, put in the backup's place by a
// rename, so that whatever stands there is replaced itself and never written through. A failure
// leaves the older backup as it was and is no reason to report.
void writeBackupCopy(const QByteArray& backup, const QByteArray& old, mode_t mode)
{
    NewFile copy;
    if (copy.create(folderOf(backup), nameOf(backup), 0600) != 0)
        return;
    if (writeAll(copy.fd(), old.constData(), old.size()) != 0)
        return;
    if (::fchmod(copy.fd(), mode) == 0 && copy.finish() == 0 && copy.placeAt(backup) == 0)
        syncFolder(folderOf(backup));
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

    // The copy of the old bytes is made only now that the new text is in place, since the file
    // itself keeps its identity.
    if (!target.backup.isEmpty())
        writeBackupCopy(target.backup, old, st.st_mode & 07777);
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
        // What an interrupted save of this file left goes first: a staged name of the old version
        // would otherwise count as a second hard link.
        const QByteArray backup = backupPathFor(request, target.path);
        QList<QByteArray> helpersOf{nameOf(target.path)};
        if (!backup.isEmpty() && folderOf(backup) == folderOf(target.path))
            helpersOf.append(nameOf(backup));
        removeLeftovers(folderOf(target.path), helpersOf);

        if (::stat(target.path.constData(), &target.st) == 0) {
            target.exists = true;
            target.backup = backup;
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
