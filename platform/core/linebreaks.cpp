// The edit control's line-break rule, scanned sixteen bytes at a time where the processor allows.
#include "platform/core/linebreaks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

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
