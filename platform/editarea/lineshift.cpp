// One pass over the pieces: the bytes between breaks are copied, a blank goes in or out at each
// line's start.
#include "platform/editarea/lineshift.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// The first CR or LF in [p, end), or end.
const char* findBreakByte(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // A block is loaded only while 16 bytes remain, so no read goes past end; the loop below takes
    // the rest.
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
        // Bit k of the mask stands for byte k, so the lowest set bit is the earliest break: a mask
        // of 0x28 gives p + 3.
        if (mask != 0)
            return p + __builtin_ctz(mask);
    }
#endif
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

}  // namespace

LineShifter::LineShifter(Direction direction, int* lengths, int count, bool afterLoneCr)
    : direction_(direction), lengths_(lengths), count_(count), lineFromCr_(afterLoneCr)
{
}

void LineShifter::nextLine(bool fromLoneCr)
{
    ++line_;
    atLineStart_ = true;
    lineFromCr_ = fromLoneCr;
}

void LineShifter::count()
{
    ++shifted_;
    // After a break that ends the last counted line, line_ equals count_: a blank there still adds
    // to shifted_ but has no entry in lengths_.
    if (line_ < count_)
        lengths_[line_] += direction_ == Direction::Right ? 1 : -1;
}

std::size_t LineShifter::feed(const char* data, std::size_t length, char* out)
{
    const char* p = data;
    const char* const end = data + length;
    char* o = out;
    if (p == end)
        return 0;
    // The CR itself went out with the piece before. An LF must follow it ahead of any blank, or
    // the pair would be split into two breaks.
    if (pendingCr_) {
        pendingCr_ = false;
        const bool crLf = *p == '\n';
        if (crLf)
            *o++ = *p++;
        nextLine(!crLf);
    }
    while (p < end) {
        if (atLineStart_) {
            atLineStart_ = false;
            if (direction_ == Direction::Right) {
                *o++ = ' ';
                count();
            } else if (*p == ' ') {
                ++p;
                count();
                mayJoin_ = mayJoin_ || lineFromCr_;
            }
            // Back to the loop's test, as taking the blank may have used up the piece. The flag is
            // already cleared, so of two leading blanks only one goes.
            continue;
        }
        const char* const at = findBreakByte(p, end);
        std::memcpy(o, p, std::size_t(at - p));
        o += at - p;
        p = at;
        if (p == end)
            break;
        const char b = *p++;
        *o++ = b;
        if (b == '\n') {
            nextLine(false);
        } else if (p == end) {
            pendingCr_ = true;  // the next piece tells whether LF follows
        } else if (*p == '\n') {
            *o++ = *p++;
            nextLine(false);
        } else {
            nextLine(true);
        }
    }
    return std::size_t(o - out);
}

std::size_t LineShifter::finish(char* out)
{
    if (pendingCr_) {
        pendingCr_ = false;
        nextLine(true);
    }
    // The flag is still set if the text was empty or ended with a break: shifted right, "a\n"
    // becomes " a\n" in feed and gains its last blank here.
    if (!atLineStart_ || direction_ != Direction::Right)
        return 0;
    atLineStart_ = false;
    *out = ' ';
    count();
    return 1;
}

}  // namespace platform
