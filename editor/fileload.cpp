// Loading a file's text into the edit area: when it is opened, or prepared while the program starts.
#include "editor/fileload.h"

#include "editor/textformat.h"
#include "platform/core/errors.h"

#include <QFileInfo>
#include <climits>
#include <new>
#include <system_error>

namespace {

// Room that typing and pasting get beyond an opened file's size.
constexpr qint64 kSizeLimitReserve = 40000;
// The edit area's positions are 32-bit: a text must leave room for that reserve.
constexpr qint64 kMaxTextLength = INT_MAX - kSizeLimitReserve;
// A loaded text takes up to three times its size in the edit area (its UTF-8 image, up to three
// bytes a character, and the line index); a file that this cannot fit into memory is refused unread.
constexpr qint64 kMemoryPerFileByte = 3;

// The file's text with its line breaks decoded, read afresh each time the source runs; opened,
// when given, receives the file's identity at each opening.
platform::Memo::TextSource textFileSource(const QString& name,
                                          std::function<void(const platform::FileIdentity&)> opened = {})
{
    return [name, opened](const platform::Memo::PieceSink& sink) {
        LineBreakDecoder decoder([&sink](const char* data, qsizetype length) { sink(data, length); });
        platform::readRegularFile(
            name, kMaxTextLength,
            [](qint64 size) {
                const qint64 available = platform::availableMemory();
                if (available >= 0 && size > available / kMemoryPerFileByte)
                    throw platform::EMemoCapacity();
            },
            [&decoder](const char* data, qsizetype length) {
                decoder.feed(data, length);
                if (decoder.decodedLength() > kMaxTextLength)
                    throw platform::EMemoCapacity();  // line breaks grew the text beyond the edit area
            },
            opened);
        decoder.finish();
        if (decoder.decodedLength() > kMaxTextLength)
            throw platform::EMemoCapacity();
    };
}

}  // namespace

void loadTextFile(platform::Memo& memo, const QString& name)
{
    try {
        memo.loadText(textFileSource(name), QFileInfo(name).size());
    } catch (const std::bad_alloc&) {
        throw platform::EMemoCapacity();
    }
}

PreparedOpen::PreparedOpen(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        // The same test as the opening of the command line's files.
        if (QFileInfo(argument).isFile()) {
            name_ = argument;
            break;
        }
    }
    if (name_.isEmpty())
        return;
    loader_.emplace();
    try {
        thread_ = std::thread([this] { load(); });
    } catch (const std::system_error&) {
        // No thread to be had: the opening loads the file itself.
    }
}

PreparedOpen::~PreparedOpen()
{
    wait();
}

void PreparedOpen::wait()
{
    if (thread_.joinable())
        thread_.join();
}

void PreparedOpen::load()
{
    try {
        // A large file is read once; a small one twice, first to size its text.
        const auto opened = [this](const platform::FileIdentity& identity) {
            if (identity_ && *identity_ != identity)
                readingsDiffer_ = true;
            identity_ = identity;
        };
        text_ = loader_->load(textFileSource(name_, opened), QFileInfo(name_).size());
        loaded_ = true;
    } catch (...) {
        // Opening the file loads it again and reports the failure.
    }
}

bool PreparedOpen::showIn(platform::Memo& memo, const QString& name)
{
    wait();
    const bool same = loaded_ && !readingsDiffer_ && name == name_ && identity_ && platform::fileIdentity(name) == identity_;
    loaded_ = false;
    if (!same) {
        text_ = platform::DetachedText();
        return false;
    }
    memo.adoptText(std::move(text_));
    return true;
}
