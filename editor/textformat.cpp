// Line-ending conversions between files and the document's CR LF text, each a single pass.
#include "editor/textformat.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes that end a line in a file; every other byte is copied in runs.
constexpr std::array<bool, 256> kBreakByte = [] {
    std::array<bool, 256> table{};
    table['\n'] = true;
    table['\r'] = true;
    return table;
}();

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

LineBreakDecoder::LineBreakDecoder(platform::ByteSink sink) : sink_(std::move(sink)) {}

void LineBreakDecoder::feed(const char* data, qsizetype length)
{
    if (length <= 0)
        return;
    // Each byte grows to at most two (a lone CR or LF becomes CR LF), the CR held back adds two;
    // sixteen more for the whole blocks stored past the end of a run.
    const qsizetype needed = 2 * length + 2 + 16;
    if (needed > capacity_) {
        buffer_.reset(new char[std::size_t(needed)]);
        capacity_ = needed;
    }
    const char* p = data;
    const char* const end = p + length;
    char* const out = buffer_.get();
    char* o = out;

    if (pendingCr_) {
        // The CR held back from the previous block: with an LF behind it the pair is one break.
        pendingCr_ = false;
        *o++ = '\r';
        *o++ = '\n';
        if (*p == '\n')
            ++p;
    }
    while (p < end) {
        // The run up to the next CR or LF, copied sixteen bytes at a time; a block stored past the
        // run's end is overwritten by what follows.
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        while (end - p >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), block);
            const auto found = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
            if (found != 0) {
                const int k = __builtin_ctz(found);
                p += k;
                o += k;
                break;
            }
            p += 16;
            o += 16;
        }
#endif
        while (p < end && !kBreakByte[static_cast<unsigned char>(*p)])
            *o++ = *p++;
        if (p == end)
            break;
        if (*p == '\r') {
            if (p + 1 == end) {
                pendingCr_ = true;
                break;
            }
            p += p[1] == '\n' ? 2 : 1;
        } else {
            ++p;
        }
        *o++ = '\r';
        *o++ = '\n';
    }
    if (o > out) {
        decoded_ += o - out;
        sink_(out, o - out);
    }
}

void LineBreakDecoder::finish()
{
    if (pendingCr_) {
        pendingCr_ = false;
        decoded_ += 2;
        sink_("\r\n", 2);
    }
}

QByteArray decodeLineBreaks(const QByteArray& fileBytes)
{
    QByteArray text;
    text.reserve(fileBytes.size() + fileBytes.size() / 8);
    LineBreakDecoder decoder([&](const char* data, qsizetype length) { text.append(data, length); });
    decoder.feed(fileBytes.constData(), fileBytes.size());
    decoder.finish();
    return text;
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
