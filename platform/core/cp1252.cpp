// Windows-1252 <-> Unicode tables and the fast conversions of whole texts.
#include "platform/core/cp1252.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// 0x80-0x9F; everything else is the code point of the same value.
// clang-format off
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

// The byte of each code point up to the highest 1252 has (U+2122), or -1 where it has none.
constexpr char32_t kHighestCodePoint = 0x2122;
constexpr std::array<std::int16_t, kHighestCodePoint + 1> makeBytesOfCodePoints()
{
    std::array<std::int16_t, kHighestCodePoint + 1> bytes{};
    for (char32_t cp = 0; cp <= kHighestCodePoint; ++cp)
        bytes[cp] = std::int16_t(cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) ? int(cp) : -1);
    for (int i = 0; i < 32; ++i)
        bytes[kHigh[i]] = std::int16_t(0x80 + i);
    return bytes;
}
constexpr std::array<std::int16_t, kHighestCodePoint + 1> kBytesOfCodePoints = makeBytesOfCodePoints();

constexpr std::array<Utf8Image, 256> makeImages()
{
    std::array<Utf8Image, 256> images{};
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char32_t(b);
        Utf8Image& image = images[std::size_t(b)];
        if (cp < 0x80) {
            image.length = 1;
            image.bytes[0] = char(cp);
        } else if (cp < 0x800) {
            image.length = 2;
            image.bytes[0] = char(0xC0 | (cp >> 6));
            image.bytes[1] = char(0x80 | (cp & 0x3F));
        } else {
            image.length = 3;
            image.bytes[0] = char(0xE0 | (cp >> 12));
            image.bytes[1] = char(0x80 | ((cp >> 6) & 0x3F));
            image.bytes[2] = char(0x80 | (cp & 0x3F));
        }
    }
    return images;
}

}  // namespace

const std::array<Utf8Image, 256> kCp1252Utf8Images = makeImages();

namespace {

const std::array<Utf8Image, 256>& kImages = kCp1252Utf8Images;

// Length of the sequence starting at in[i] (1 for a stray byte) and its code point (or a value
// 1252 never holds for a broken sequence).
inline std::size_t decodeOne(const unsigned char* in, std::size_t i, std::size_t length, char32_t& cp)
{
    const unsigned char b = in[i];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF && i + 1 < length && isUtf8Continuation(in[i + 1])) {
        cp = (char32_t(b & 0x1F) << 6) | (in[i + 1] & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF && i + 2 < length && isUtf8Continuation(in[i + 1]) && isUtf8Continuation(in[i + 2])) {
        cp = (char32_t(b & 0x0F) << 12) | (char32_t(in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F);
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4 && i + 3 < length && isUtf8Continuation(in[i + 1]) && isUtf8Continuation(in[i + 2])
        && isUtf8Continuation(in[i + 3])) {
        cp = 0x10000;
        return 4;
    }
    cp = 0xFFFD;
    return 1;
}

inline char toByteOrQuestion(char32_t cp)
{
    const int b = unicodeToCp1252(cp);
    return b < 0 ? '?' : char(b);
}

// Length of the run of ASCII bytes at the front of in.
inline std::size_t asciiRun(const unsigned char* in, std::size_t length)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= length; i += 16) {
        const auto high = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i))));
        if (high != 0)
            return i + std::size_t(__builtin_ctz(high));
    }
#endif
    while (i < length && in[i] < 0x80)
        ++i;
    return i;
}

// Copies the run of ASCII bytes at the front of in to out and returns its length (out is moved on
// by as much). Whole blocks are stored even where the run ends inside one: every caller leaves at
// least as much room behind out as input remains, so a block stored while sixteen input bytes
// remain stays inside the buffer, and the bytes beyond the run are overwritten by what follows.
inline std::size_t copyAscii(const unsigned char* in, std::size_t length, char*& out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= length; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (high != 0) {
            i += std::size_t(__builtin_ctz(high));
            out += i;
            return i;
        }
    }
#else
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + i, 8);
        if (word & 0x8080808080808080ull)
            break;
        std::memcpy(out + i, &word, 8);
    }
#endif
    for (; i < length && in[i] < 0x80; ++i)
        out[i] = char(in[i]);
    out += i;
    return i;
}

}  // namespace

char16_t cp1252ToUnicode(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : char16_t(byte);
}

int unicodeToCp1252(char32_t cp)
{
    return cp <= kHighestCodePoint ? kBytesOfCodePoints[cp] : -1;
}

QString cp1252ToQString(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return text;
}

QByteArray qStringToCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes.append('?');
            ++i;
            continue;
        }
        bytes.append(toByteOrQuestion(c.unicode()));
    }
    return bytes;
}

std::size_t cp1252ToUtf8(const char* in, std::size_t length, char* out)
{
    char* const start = out;
    const auto* u = reinterpret_cast<const unsigned char*>(in);
    std::size_t i = 0;
    while (i < length) {
        i += copyAscii(u + i, length - i, out);
        if (i >= length)
            break;
        const Utf8Image& image = kImages[u[i]];
        // Writing all three bytes and advancing by the length avoids a branch per byte.
        out[0] = image.bytes[0];
        out[1] = image.bytes[1];
        out[2] = image.bytes[2];
        out += image.length;
        ++i;
    }
    return std::size_t(out - start);
}

std::size_t cp1252Utf8Length(const char* in, std::size_t length)
{
    const auto* u = reinterpret_cast<const unsigned char*>(in);
    std::size_t total = length;
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= length; i += 16) {
        auto high = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i))));
        for (; high != 0; high &= high - 1)
            total += kImages[u[i + std::size_t(__builtin_ctz(high))]].length - 1u;
    }
#endif
    for (; i < length; ++i)
        total += kImages[u[i]].length - 1u;
    return total;
}

QByteArray cp1252ToUtf8(const QByteArray& bytes)
{
    QByteArray utf8(bytes.size() * qsizetype(kMaxUtf8PerCp1252) + 2, Qt::Uninitialized);
    utf8.resize(qsizetype(cp1252ToUtf8(bytes.constData(), std::size_t(bytes.size()), utf8.data())));
    return utf8;
}

std::size_t utf8ToCp1252(const char* in, std::size_t length, char* out)
{
    char* const start = out;
    const auto* u = reinterpret_cast<const unsigned char*>(in);
    std::size_t i = 0;
    while (i < length) {
        i += copyAscii(u + i, length - i, out);
        if (i >= length)
            break;
        char32_t cp;
        i += decodeOne(u, i, length, cp);
        *out++ = toByteOrQuestion(cp);
    }
    return std::size_t(out - start);
}

QByteArray utf8ToCp1252(const char* in, std::size_t length)
{
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    bytes.resize(qsizetype(utf8ToCp1252(in, length, bytes.data())));
    return bytes;
}

namespace {

// utf8ThroughTable, writing the result to out, or (out null) only counting its length.
std::size_t throughTable(const char* in, std::size_t length, const ByteTable& table, char* out)
{
    std::array<Utf8Image, 256> images;
    bool asciiKept = true;
    for (int b = 0; b < 256; ++b) {
        images[std::size_t(b)] = kImages[table[std::size_t(b)]];
        asciiKept = asciiKept && (b >= 0x80 || table[std::size_t(b)] == b);
    }
    std::size_t written = 0;
    const auto* u = reinterpret_cast<const unsigned char*>(in);
    std::size_t i = 0;
    while (i < length) {
        if (asciiKept) {
            char* at = out + written;
            const std::size_t run = out ? copyAscii(u + i, length - i, at) : asciiRun(u + i, length - i);
            i += run;
            written += run;
            if (i >= length)
                break;
        }
        // Most characters beyond ASCII are U+00A0-U+00FF, the 1252 bytes of the same value.
        unsigned char byte;
        const unsigned char lead = u[i];
        if ((lead & 0xFE) == 0xC2 && i + 1 < length && u[i + 1] >= (lead == 0xC2 ? 0xA0 : 0x80) && u[i + 1] < 0xC0) {
            byte = static_cast<unsigned char>(((lead & 1) << 6) | u[i + 1]);
            i += 2;
        } else {
            char32_t cp;
            i += decodeOne(u, i, length, cp);
            byte = static_cast<unsigned char>(toByteOrQuestion(cp));
        }
        const Utf8Image& image = images[byte];
        if (out) {
            out[written] = image.bytes[0];
            out[written + 1] = image.bytes[1];
            out[written + 2] = image.bytes[2];
        }
        written += image.length;
    }
    return written;
}

}  // namespace

std::size_t utf8ThroughTable(const char* in, std::size_t length, const ByteTable& table, char* out)
{
    return throughTable(in, length, table, out);
}

std::size_t utf8ThroughTableLength(const char* in, std::size_t length, const ByteTable& table)
{
    return throughTable(in, length, table, nullptr);
}

std::size_t utf8CodePoints(const char* in, std::size_t length)
{
    const auto* u = reinterpret_cast<const unsigned char*>(in);
    std::size_t count = 0;
    std::size_t i = 0;
    char32_t cp;
    while (i < length) {
        const std::size_t run = asciiRun(u + i, length - i);
        i += run;
        count += run;
        if (i >= length)
            break;
        i += decodeOne(u, i, length, cp);
        ++count;
    }
    return count;
}

}  // namespace platform
