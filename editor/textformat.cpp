// Writing the document's CR LF text in each line-ending form, each a single pass.
#include "editor/textformat.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Pieces handed to the sink are about this large: big enough for few system calls, small enough
// that the converted file never needs a second copy of the document in memory.
constexpr qsizetype kChunkSize = qsizetype(1) << 20;

}  // namespace

LineEnding lineEndingForIndex(int index)
{
    if (index < 0 || index >= int(kLineEndingFormats.size()))
        return kDefaultLineEnding;
    return kLineEndingFormats[size_t(index)].ending;
}

namespace {

// Calls f(pieceStart, pieceLength) for each piece of text between CR LF pairs, the empty piece
// behind a final CR LF left out; returns nothing. A CR or LF that is not part of a pair belongs
// to its piece.
template <typename F>
void forEachPieceBetweenCrLf(const QByteArray& text, F&& f)
{
    const char* p = text.constData();
    const char* const end = p + text.size();
    const char* line = p;
    while (p < end) {
        const void* found = std::memchr(p, '\r', size_t(end - p));
        if (!found)
            break;
        const char* cr = static_cast<const char*>(found);
        if (cr + 1 < end && cr[1] == '\n') {
            f(line, qsizetype(cr - line));
            line = cr + 2;
            p = line;
        } else {
            p = cr + 1;
        }
    }
    if (line < end)
        f(line, qsizetype(end - line));
}

}  // namespace

void encodeLineBreaks(const QByteArray& text, LineEnding form, const platform::ByteSink& sink)
{
    if (text.isEmpty())
        return;
    if (form == LineEnding::CrLf) {
        for (qsizetype at = 0; at < text.size(); at += kChunkSize)
            sink(text.constData() + at, std::min(kChunkSize, text.size() - at));
        return;
    }
    const char terminator = form == LineEnding::Lf ? '\n' : '\r';
    const qsizetype capacity = std::min(kChunkSize, text.size() + 1);
    std::unique_ptr<char[]> buffer(new char[size_t(capacity)]);
    qsizetype filled = 0;
    forEachPieceBetweenCrLf(text, [&](const char* line, qsizetype length) {
        if (filled + length + 1 > capacity) {
            sink(buffer.get(), filled);
            filled = 0;
            if (length + 1 > capacity) {
                // A line longer than the buffer goes out whole, straight from the text.
                sink(line, length);
                buffer[0] = terminator;
                filled = 1;
                return;
            }
        }
        std::memcpy(buffer.get() + filled, line, size_t(length));
        filled += length;
        buffer[filled++] = terminator;
    });
    if (filled > 0)
        sink(buffer.get(), filled);
}

QByteArray encodeLineBreaks(const QByteArray& text, LineEnding form)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(encodedSize(text, form)));
    encodeLineBreaks(text, form, [&](const char* data, qsizetype length) { bytes.append(data, length); });
    return bytes;
}

qint64 encodedSize(const QByteArray& text, LineEnding form)
{
    if (form == LineEnding::CrLf)
        return text.size();
    qint64 size = 0;
    forEachPieceBetweenCrLf(text, [&](const char*, qsizetype length) { size += length + 1; });
    return size;
}
