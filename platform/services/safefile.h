// Reading and writing whole files without ever losing the old content: the stand-in for the class
// library's file streams and the run-time library's untyped files.
#pragma once

#include "platform/core/pieces.h"

#include <QString>
#include <functional>

namespace platform {

// Hands the whole new content of a file to the sink it is given, in pieces of any size.
using ContentSource = std::function<void(const ByteSink& sink)>;

// Which German messages a failed write raises.
enum class WriteErrors {
    Stream,  // a file stream: EFCreateError with the name, EWriteError ("Stream-Schreibfehler")
    InOut,   // an untyped file: EInOutError with the run-time library's code (5, 101, ...)
};

struct SaveRequest {
    QString fileName;
    qint64 size = 0;            // exact number of bytes content produces
    ContentSource content;
    WriteErrors errors = WriteErrors::Stream;
    // Makes the previous version a backup: given the real file's path (links followed), the
    // backup's path; an empty answer or the file's own path means no backup. Unset: no backup.
    std::function<QString(const QString& realFile)> backupNameFor;
};

// Replaces (or creates) the file with the new content so that a failure at any point leaves the
// file, and any older backup, exactly as they were:
// - the content goes to a new file in the real file's folder (a symbolic link is followed, so the
//   link stays), unnamed until it is complete (where the file system allows), every write checked,
//   flushed to the disk, then renamed over the file; owner, mode, extended attributes and ACLs are
//   kept;
// - where that cannot keep what the file is (more than one hard link, an owner or an extended
//   attribute that cannot be given to a new file) or no new file can be made in the folder, the
//   file is written in place, its old bytes kept in memory and put back if the write fails;
// - the previous version becomes the backup only after the new content is completely written, by
//   a rename onto the backup's name: whatever stands there is replaced itself (a link is never
//   followed, a folder stays); failures of the backup alone are silent, the save goes on;
// - helper files that an earlier save of the file left when it was killed are removed first;
// - a target that exists and is not a regular file, or whose owner-write bit is clear, is refused.
// Raises the German error the request's style names; nothing is left behind on failure.
void saveFile(const SaveRequest& request);

// True when the name is a regular file, or a symbolic link to one. Never opens it.
bool isRegularFile(const QString& fileName);

// Reads a regular file in blocks without ever blocking: a FIFO, device, socket or folder is
// refused, as is a file larger than maxSize (before anything is read). sizeHint receives the
// size found at opening before the first block. Raises EFOpenError ("Datei %s kann nicht geöffnet
// werden") for what cannot be opened or read, EMemoCapacity for a file larger than maxSize.
void readRegularFile(const QString& fileName, qint64 maxSize, const std::function<void(qint64)>& sizeHint,
                     const ByteSink& sink);

// Memory the system can still give this process, in bytes; -1 when it cannot tell.
qint64 availableMemory();

}  // namespace platform
