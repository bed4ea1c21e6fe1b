// The shuffled form of the block images. This file alone is compiled for SSSE3, and it includes
// nothing but the instructions' own header, so that no inline function shared with the rest of the
// program can come out of it in SSSE3 code.
#include "platform/core/latinblocks.h"

#if defined(__SSSE3__)
#include <tmmintrin.h>

namespace platform {

namespace {

// For each mask of which of eight bytes are from 0xA0 on: the order that takes, out of the eight
// pairs (image's first byte, second byte), the first byte of each and the second of the marked
// ones, and how many bytes that makes.
struct PairPicks {
    alignas(16) unsigned char order[256][16];
    unsigned char length[256];
};

constexpr PairPicks makePairPicks()
{
    PairPicks picks{};
    for (int mask = 0; mask < 256; ++mask) {
        int n = 0;
        for (int k = 0; k < 8; ++k) {
            picks.order[mask][n++] = static_cast<unsigned char>(2 * k);
            if ((mask >> k) & 1)
                picks.order[mask][n++] = static_cast<unsigned char>(2 * k + 1);
        }
        for (int k = n; k < 16; ++k)
            picks.order[mask][k] = 0x80;  // a zero, never part of the result
        picks.length[mask] = static_cast<unsigned char>(n);
    }
    return picks;
}

constexpr PairPicks kPairPicks = makePairPicks();

char* writePairs(__m128i pairs, unsigned mask, char* out)
{
    const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kPairPicks.order[mask]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(pairs, order));
    return out + kPairPicks.length[mask];
}

}  // namespace

char* writeLatinBlockShuffled(const unsigned char* in, char* out)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_cmplt_epi8(block, _mm_setzero_si128());
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(block));
    // A byte from 0xA0 on is C2 or C3 (by its bit 6) and then itself with bit 6 cleared; a byte
    // below 0x80 is itself.
    const __m128i bit6 = _mm_and_si128(_mm_srli_epi16(block, 6), _mm_set1_epi8(1));
    const __m128i lead = _mm_add_epi8(_mm_set1_epi8(char(0xC2)), bit6);
    const __m128i first = _mm_or_si128(_mm_and_si128(high, lead), _mm_andnot_si128(high, block));
    const __m128i second = _mm_and_si128(block, _mm_set1_epi8(char(0xBF)));
    out = writePairs(_mm_unpacklo_epi8(first, second), mask & 0xFF, out);
    return writePairs(_mm_unpackhi_epi8(first, second), mask >> 8, out);
}

}  // namespace platform

#endif
