// POSIX file descriptor helpers: closing, whole writes and folder syncs.
#include "platform/services/posixfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

void Fd::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

int Fd::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int Fd::close()
{
    const int fd = release();
    return ::close(fd) == 0 ? 0 : errno;
}

int writeAll(int fd, const char* data, qsizetype length, off_t* offset)
{
    while (length > 0) {
        const size_t piece = size_t(std::min<qsizetype>(length, qsizetype(1) << 30));
        const ssize_t n = offset ? ::pwrite(fd, data, piece, *offset) : ::write(fd, data, piece);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        length -= n;
        if (offset)
            *offset += n;
    }
    return 0;
}

bool syncFolder(const QByteArray& folder)
{
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return false;
    return ::fsync(dir.get()) == 0 || errno == EINVAL;
}

}  // namespace platform
