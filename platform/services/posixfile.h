// Small POSIX file helpers that the safe save and the hive share: descriptors, whole writes,
// folder syncs and the path a name stands for.
#pragma once

#include <QByteArray>
#include <sys/types.h>

namespace platform {

// Owns a file descriptor and closes it when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1);
    // Gives the descriptor up without closing it.
    int release();
    // Closes and reports the close's own error, 0 when there is none (an NFS write error can
    // surface only here).
    int close();

private:
    int fd_;
};

// Writes all of data at the file position, or at offset when one is given (which then moves on);
// a short write is continued, so the kernel's own error for the rest is the one reported. Returns 0,
// or the errno of the failure (ENOSPC for a write that takes nothing).
int writeAll(int fd, const char* data, qsizetype length, off_t* offset = nullptr);

// The folder part of a path: "." for a bare name, "/" for a name in the root.
QByteArray folderOf(const QByteArray& path);

// The file a name finally stands for: symbolic links followed, also to a target that does not
// exist yet. Returns 0, or the error for a link that cannot be read (ENAMETOOLONG for a target
// too long to read) or a chain of links without end (ELOOP); path is then left part-way.
int resolveLinks(QByteArray& path);

// Makes a rename in the folder durable; false when the folder cannot be opened or its sync fails
// (file systems without directory sync answer EINVAL, which counts as done).
bool syncFolder(const QByteArray& folder);

}  // namespace platform
