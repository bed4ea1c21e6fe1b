// Loading a file's text into the edit area: when it is opened, or prepared while the program starts.
#pragma once

#include "platform/editarea/memo.h"
#include "platform/services/safefile.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <thread>

// Loads a file's bytes as document text into the edit area, block by block, refused before
// reading when the edit area cannot hold it; after a failure the edit area keeps its text.
void loadTextFile(platform::Memo& memo, const QString& name);

// The first file named on the command line, loaded on a thread of its own while the window is
// made, so that opening it shows the text already loaded. Made and destroyed on the window's thread.
class PreparedOpen {
public:
    // Starts loading the first argument that is a regular file; nothing when there is none.
    explicit PreparedOpen(const QStringList& arguments);
    // Waits for the load; a text never shown is freed.
    ~PreparedOpen();
    PreparedOpen(const PreparedOpen&) = delete;
    PreparedOpen& operator=(const PreparedOpen&) = delete;

    // Waits until the load has ended.
    void wait();
    // Waits for the load, then shows its text in memo when it was loaded from this very name and
    // the file is still as it was when read; true when it did. Otherwise the text is freed, and
    // opening the file loads it as ever (reporting whatever failed here).
    bool showIn(platform::Memo& memo, const QString& name);

private:
    void load();

    QString name_;
    std::optional<platform::DetachedLoader> loader_;  // only for a file to load
    platform::DetachedText text_;
    bool loaded_ = false;
    // The file as each reading found it at opening; unset when two readings differed.
    std::optional<platform::FileIdentity> identity_;
    bool readingsDiffer_ = false;
    std::thread thread_;
};
