// Plain text search: two bytes of the pattern are located a block at a time, the rest compared there.
#include "editor/search.h"

#include "platform/core/cp1252.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Where an occurrence may start: two of its bytes, each in either case, looked for 16 positions
// at a time, so that a search ignoring case is as fast as one that does not and the whole pattern
// is compared only where both stand. The result is the same as comparing at every position.
struct Filter {
    unsigned char a, b;  // the byte at the position found
    qsizetype distance;  // from there to the other byte, which is c or d
    unsigned char c, d;
};

// The first position in [p, end) where the filter's bytes stand; the bytes at its distance from
// each of them must be readable.
const unsigned char* scanForward(const unsigned char* p, const unsigned char* end, const Filter& f)
{
    const unsigned char a = f.a, b = f.b, c = f.c, d = f.d;
    const qsizetype distance = f.distance;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    const __m128i vc = _mm_set1_epi8(static_cast<char>(c));
    const __m128i vd = _mm_set1_epi8(static_cast<char>(d));
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + distance));
        const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)),
                                                         _mm_or_si128(_mm_cmpeq_epi8(y, vc), _mm_cmpeq_epi8(y, vd))));
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; p < end; ++p)
        if ((*p == a || *p == b) && (p[distance] == c || p[distance] == d))
            return p;
    return nullptr;
}

// The last such position in [begin, end).
const unsigned char* scanBackward(const unsigned char* begin, const unsigned char* end, const Filter& f)
{
    const unsigned char a = f.a, b = f.b, c = f.c, d = f.d;
    const qsizetype distance = f.distance;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    const __m128i vc = _mm_set1_epi8(static_cast<char>(c));
    const __m128i vd = _mm_set1_epi8(static_cast<char>(d));
    for (; end - begin >= 16; end -= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16 + distance));
        const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)),
                                                         _mm_or_si128(_mm_cmpeq_epi8(y, vc), _mm_cmpeq_epi8(y, vd))));
        if (mask != 0)
            return end - 16 + (31 - __builtin_clz(static_cast<unsigned>(mask)));
    }
#endif
    while (end > begin) {
        --end;
        if ((*end == a || *end == b) && (end[distance] == c || end[distance] == d))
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

TextSearch::TextSearch(const QByteArray& searchText, bool matchCase, TextBytes bytes) : pattern_(searchText)
{
    platform::ByteTable fold;
    for (int c = 0; c < 256; ++c)
        fold[c] = static_cast<unsigned char>(c);
    if (!matchCase) {
        platform::CharUpperBuffA(reinterpret_cast<char*>(fold.data()), fold.size());
        platform::CharUpperBuffA(pattern_);
    }
    // In code page 1252 every upper-case byte folds to itself and at most one other byte folds to
    // it, so a pattern byte stands for itself and for that other one.
    platform::ByteTable other = fold;
    for (int c = 0; c < 256; ++c)
        if (fold[c] != c)
            other[fold[c]] = static_cast<unsigned char>(c);
    QByteArray otherCase = pattern_;
    platform::TranslateBytes(otherCase.data(), std::size_t(otherCase.size()), other);
    const auto held = [bytes](const QByteArray& text) {
        return bytes == TextBytes::Cp1252 ? text : platform::cp1252ToUtf8(text);
    };
    image_ = held(pattern_);
    otherCase_ = held(otherCase);
    if (image_ != otherCase_)
        for (qsizetype k = 0, end = 0; k < pattern_.size(); ++k)
            ends_.push_back(end += bytes == TextBytes::Cp1252
                                    ? 1
                                    : platform::kCp1252Utf8Images[static_cast<unsigned char>(pattern_[k])].length);
    if (pattern_.isEmpty())
        return;
    qsizetype rarest = 0;
    for (qsizetype k = 1; k < pattern_.size(); ++k)
        if (commonness(static_cast<unsigned char>(pattern_[k]))
            < commonness(static_cast<unsigned char>(pattern_[rarest])))
            rarest = k;
    // In an image the anchor is the character's last byte: its first may be a lead byte that many
    // characters share.
    anchor_ = bytes == TextBytes::Cp1252
                  ? rarest
                  : qsizetype(platform::cp1252Utf8Length(pattern_.constData(), std::size_t(rarest + 1))) - 1;
    // The other byte looked for is the occurrence's last (or, where the anchor is that, its first).
    second_ = anchor_ == image_.size() - 1 ? 0 : image_.size() - 1;
    anchors_[0] = static_cast<unsigned char>(image_[anchor_]);
    anchors_[1] = static_cast<unsigned char>(otherCase_[anchor_]);
    seconds_[0] = static_cast<unsigned char>(image_[second_]);
    seconds_[1] = static_cast<unsigned char>(otherCase_[second_]);
    distance_ = second_ - anchor_;
}

bool TextSearch::matchesAt(const unsigned char* at) const
{
    const auto* image = reinterpret_cast<const unsigned char*>(image_.constData());
    if (ends_.empty())
        return std::memcmp(at, image, std::size_t(image_.size())) == 0;
    // Each character must be whole in one case or the other: a lead byte of one and a trail byte
    // of the other may be the image of a third character.
    const auto* otherCase = reinterpret_cast<const unsigned char*>(otherCase_.constData());
    qsizetype i = 0;
    for (const qsizetype end : ends_) {
        bool same = true, other = true;
        for (; i < end; ++i) {
            same = same && at[i] == image[i];
            other = other && at[i] == otherCase[i];
        }
        if (!same && !other)
            return false;
    }
    return true;
}

qsizetype TextSearch::findForward(const char* text, qsizetype length, qsizetype from) const
{
    const qsizetype m = image_.size();
    from = std::max<qsizetype>(from, 0);
    if (m == 0 || from > length - m)
        return -1;
    const auto* base = reinterpret_cast<const unsigned char*>(text);
    // An occurrence cannot run past the end of the text, so no start beyond length - m is tried;
    // the anchor of an occurrence starting at p stands at p + anchor_.
    const unsigned char* end = base + (length - m) + anchor_ + 1;
    for (const unsigned char* c = base + from + anchor_; c < end; ++c) {
        c = scanForward(c, end, Filter{anchors_[0], anchors_[1], distance_, seconds_[0], seconds_[1]});
        if (!c)
            return -1;
        if (matchesAt(c - anchor_))
            return c - anchor_ - base;
    }
    return -1;
}

qsizetype TextSearch::findBackward(const char* text, qsizetype length, qsizetype from) const
{
    const qsizetype m = image_.size();
    from = std::min(from, length - m);
    if (m == 0 || from < 0)
        return -1;
    const auto* base = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* begin = base + anchor_;
    const unsigned char* end = base + from + anchor_ + 1;
    while (end > begin) {
        const unsigned char* c = scanBackward(begin, end, Filter{anchors_[0], anchors_[1], distance_, seconds_[0], seconds_[1]});
        if (!c)
            return -1;
        if (matchesAt(c - anchor_))
            return c - anchor_ - base;
        end = c;
    }
    return -1;
}

qsizetype FindNextOccurrence(const HeldText& text, const TextSearch& search, bool down, qsizetype selStart,
                             qsizetype selLength)
{
    const qsizetype m = search.pattern().size();
    const qsizetype bytes = search.occurrenceBytes();
    const qsizetype start = std::max<qsizetype>(selStart, 0);
    if (m == 0)
        return -1;
    qsizetype hit = -1;
    // Pieces overlapping by one byte less than an occurrence holds every occurrence whole in one of
    // them, and the first piece with a hit (going down, the lowest; going up, the highest) holds
    // the one wanted: every occurrence takes up the same number of bytes.
    if (down) {
        const qsizetype from = selLength > 0 ? start + 1 : start;
        if (from > text.length - m)
            return -1;
        text.pieces(text.byteOf(from), text.bytes, bytes - 1, false, [&](QByteArrayView piece, qsizetype at) {
            const qsizetype found = search.findForward(piece.data(), piece.size(), 0);
            if (found >= 0)
                hit = at + found;
            return hit < 0;
        });
        return hit < 0 ? -1 : text.positionOf(hit);
    }
    // Occurrences starting before the selection's start, which may run on past it.
    if (start == 0 || m > text.length)
        return -1;
    text.pieces(0, std::min(text.bytes, text.byteOf(start) - 1 + bytes), bytes - 1, true,
                [&](QByteArrayView piece, qsizetype at) {
                    const qsizetype found = search.findBackward(piece.data(), piece.size(), piece.size() - 1);
                    if (found >= 0)
                        hit = at + found;
                    return hit < 0;
                });
    return hit < 0 ? -1 : text.positionOf(hit);
}

qsizetype FindNextOccurrence(qsizetype length, const TextPieces& pieces, const TextSearch& search, bool down,
                             qsizetype selStart, qsizetype selLength)
{
    const auto same = [](qsizetype position) { return position; };
    return FindNextOccurrence(HeldText{length, length, pieces, same, same}, search, down, selStart, selLength);
}
