// The edit control's line-break rule, scanned sixteen bytes at a time where the processor allows.
#include "platform/core/linebreaks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// How many line breaks a text holds as the control divides its lines: every LF, and every CR
// that no LF follows.
qsizetype breaksIn(const char* text, qsizetype length)
{
    qsizetype count = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 17 <= length; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
        const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(block, cr));
        count += __builtin_popcount(unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), loneCr))));
    }
#endif
    for (; i < length; ++i)
        count += text[i] == '\n' || (text[i] == '\r' && (i + 1 == length || text[i + 1] != '\n'));
    return count;
}

}  // namespace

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

std::vector<int> controlLineStarts(const char* text, qsizetype length)
{
    // Counted first: a list grown step by step would, while it moves, need twice its size beside
    // a large text and its image in the control.
    std::vector<int> starts;
    starts.reserve(std::size_t(breaksIn(text, length)) + 2);
    starts.push_back(0);
    for (qsizetype end = 0; (end = controlLineEnd(text, length, end)) >= 0;)
        starts.push_back(int(end));
    starts.push_back(int(length));
    return starts;
}

}  // namespace platform
