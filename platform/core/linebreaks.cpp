// The line-break rules, scanned sixteen bytes at a time where the processor allows.
#include "platform/core/linebreaks.h"

#include <array>
#include <cstddef>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Bytes that end a line in a file; every other byte is copied in runs.
constexpr std::array<bool, 256> kBreakByte = [] {
    std::array<bool, 256> table{};
    table['\n'] = true;
    table['\r'] = true;
    return table;
}();

}  // namespace

LineBreakDecoder::LineBreakDecoder(ByteSink sink) : sink_(std::move(sink)) {}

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

qsizetype controlLineEnd(const char* text, qsizetype length, qsizetype i)
{
    const auto breakAt = [text](qsizetype at) { return text[at] == '\r' || text[at] == '\n'; };
#if defined(__SSE2__)
    // Sixteen bytes at a time up to the next break.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= length; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const auto found = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
        if (found != 0) {
            i += __builtin_ctz(found);
            break;
        }
    }
#endif
    while (i < length && !breakAt(i))
        ++i;
    if (i == length)
        return -1;
    if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n')
        ++i;
    return i + 1;
}

}  // namespace platform
