// Plain text search: one byte of the pattern is located a block at a time, the rest compared there.
#include "editor/search.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Each byte is one of a or b. Searching for either of two bytes 16 at a time keeps a search that
// ignores case as fast as one that does not; the result is the same as comparing at every position.
const unsigned char* findEitherForward(const unsigned char* p, const unsigned char* end, unsigned char a,
                                       unsigned char b)
{
    if (a == b)
        return static_cast<const unsigned char*>(std::memchr(p, a, static_cast<std::size_t>(end - p)));
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)));
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b)
            return p;
    return nullptr;
}

// The last byte in [begin, end) that is a or b.
const unsigned char* findEitherBackward(const unsigned char* begin, const unsigned char* end, unsigned char a,
                                        unsigned char b)
{
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    for (; end - begin >= 16; end -= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)));
        if (mask != 0)
            return end - 16 + (31 - __builtin_clz(static_cast<unsigned>(mask)));
    }
#endif
    while (end > begin) {
        --end;
        if (*end == a || *end == b)
            return end;
    }
    return nullptr;
}

// How common a byte is in German and English prose, so the scan can anchor on a rare one. Only
// the speed depends on it, never a result.
int commonness(unsigned char c)
{
    static const char kByFrequency[] = "qxyjvpzkfwbomgclhudtarsine \r\n";
    if (c >= 'A' && c <= 'Z')
        c = static_cast<unsigned char>(c - 'A' + 'a');
    const char* found = std::strchr(kByFrequency, c);
    return c != 0 && found ? int(found - kByFrequency) + 1 : 0;
}

}  // namespace

TextSearch::TextSearch(const QByteArray& searchText, bool matchCase) : pattern_(searchText)
{
    for (int c = 0; c < 256; ++c)
        fold_[c] = static_cast<unsigned char>(c);
    if (!matchCase) {
        platform::CharUpperBuffA(reinterpret_cast<char*>(fold_.data()), fold_.size());
        platform::CharUpperBuffA(pattern_);
    }
    for (qsizetype k = 1; k < pattern_.size(); ++k)
        if (commonness(static_cast<unsigned char>(pattern_[k]))
            < commonness(static_cast<unsigned char>(pattern_[anchor_])))
            anchor_ = k;
    if (pattern_.isEmpty())
        return;
    // In code page 1252 at most one lower-case letter folds to each upper-case one.
    const auto anchor = static_cast<unsigned char>(pattern_[anchor_]);
    int found = 0;
    for (int c = 0; c < 256 && found < 2; ++c)
        if (fold_[c] == anchor)
            candidates_[found++] = static_cast<unsigned char>(c);
    if (found == 1)
        candidates_[1] = candidates_[0];
}

bool TextSearch::matchesAt(const unsigned char* at) const
{
    const auto* pattern = reinterpret_cast<const unsigned char*>(pattern_.constData());
    for (qsizetype k = 0; k < pattern_.size(); ++k)
        if (fold_[at[k]] != pattern[k])
            return false;
    return true;
}

qsizetype TextSearch::findForward(const char* text, qsizetype length, qsizetype from) const
{
    const qsizetype m = pattern_.size();
    from = std::max<qsizetype>(from, 0);
    if (m == 0 || from > length - m)
        return -1;
    const auto* base = reinterpret_cast<const unsigned char*>(text);
    // An occurrence cannot run past the end of the text, so no start beyond length - m is tried;
    // the anchor of an occurrence starting at p stands at p + anchor_.
    const unsigned char* end = base + (length - m) + anchor_ + 1;
    for (const unsigned char* c = base + from + anchor_; c < end; ++c) {
        c = findEitherForward(c, end, candidates_[0], candidates_[1]);
        if (!c)
            return -1;
        if (matchesAt(c - anchor_))
            return c - anchor_ - base;
    }
    return -1;
}

qsizetype TextSearch::findBackward(const char* text, qsizetype length, qsizetype from) const
{
    const qsizetype m = pattern_.size();
    from = std::min(from, length - m);
    if (m == 0 || from < 0)
        return -1;
    const auto* base = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* begin = base + anchor_;
    const unsigned char* end = base + from + anchor_ + 1;
    while (end > begin) {
        const unsigned char* c = findEitherBackward(begin, end, candidates_[0], candidates_[1]);
        if (!c)
            return -1;
        if (matchesAt(c - anchor_))
            return c - anchor_ - base;
        end = c;
    }
    return -1;
}

qsizetype FindNextOccurrence(qsizetype length, const TextPieces& pieces, const TextSearch& search, bool down,
                             qsizetype selStart, qsizetype selLength)
{
    const qsizetype m = search.pattern().size();
    const qsizetype start = std::max<qsizetype>(selStart, 0);
    if (m == 0)
        return -1;
    qsizetype hit = -1;
    // Pieces overlapping by m - 1 characters hold every occurrence whole in one of them, and the
    // first piece with a hit (going down, the lowest; going up, the highest) holds the one wanted.
    if (down) {
        const qsizetype from = selLength > 0 ? start + 1 : start;
        if (from > length - m)
            return -1;
        pieces(from, length, m - 1, false, [&](QByteArrayView piece, qsizetype at) {
            const qsizetype found = search.findForward(piece.data(), piece.size(), 0);
            if (found >= 0)
                hit = at + found;
            return hit < 0;
        });
        return hit;
    }
    // Occurrences starting before the selection's start, which may run on past it.
    if (start == 0 || m > length)
        return -1;
    pieces(0, std::min(length, start - 1 + m), m - 1, true, [&](QByteArrayView piece, qsizetype at) {
        const qsizetype found = search.findBackward(piece.data(), piece.size(), piece.size() - 1);
        if (found >= 0)
            hit = at + found;
        return hit < 0;
    });
    return hit;
}
