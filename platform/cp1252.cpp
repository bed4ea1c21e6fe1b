// Windows-1252 <-> Unicode tables and the fast conversions of whole texts.
#include "platform/cp1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// 0x80-0x9F; everything else is the code point of the same value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The UTF-8 form of one 1252 byte. Three bytes are enough because the highest code point in kHigh
// is 0x2122; only the first length bytes count, the rest stay zero.
struct Utf8Image {
    std::uint8_t length;
    char bytes[3];
};

// Works out the UTF-8 form of all 256 bytes while compiling, so that cp1252ToUtf8 needs one table
// lookup per byte. 0xE4 becomes C3 A4; 0x80 stands for 0x20AC and becomes E2 82 AC.
constexpr std::array<Utf8Image, 256> makeImages()
{
    std::array<Utf8Image, 256> images{};
    // An int counter, since an eight-bit one would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; ++b) {
        // The same mapping as cp1252ToUnicode, which is not constexpr and so cannot be called
        // here.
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

constexpr std::array<Utf8Image, 256> kImages = makeImages();

inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the sequence starting at in[i] (1 for a stray byte) and its code point (or a value
// 1252 never holds for a broken sequence).
inline std::size_t decodeOne(const unsigned char* in, std::size_t i, std::size_t length, char32_t& cp)
{
    // E2 82 AC gives (0x2 << 12) | (0x02 << 6) | 0x2C = 0x20AC. Every branch checks the remaining
    // length before it looks at the following bytes, so a sequence cut off at the end of the text
    // is never read past it.
    const unsigned char b = in[i];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    // Lead bytes 0xC0 and 0xC1 are left out: they could only spell code points below 0x80 in two
    // bytes.
    if (b >= 0xC2 && b <= 0xDF && i + 1 < length && isContinuation(in[i + 1])) {
        cp = (char32_t(b & 0x1F) << 6) | (in[i + 1] & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF && i + 2 < length && isContinuation(in[i + 1]) && isContinuation(in[i + 2])) {
        cp = (char32_t(b & 0x0F) << 12) | (char32_t(in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F);
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4 && i + 3 < length && isContinuation(in[i + 1]) && isContinuation(in[i + 2])
        && isContinuation(in[i + 3])) {
        // No code point from 0x10000 up has a 1252 byte, so the exact value does not matter. What
        // counts is that all four bytes are consumed together and give a single "?".
        cp = 0x10000;
        return 4;
    }
    // Only the one byte is skipped, so the bytes after it are looked at afresh: E2 82 followed by
    // "A" gives two "?" and then the "A".
    cp = 0xFFFD;
    return 1;
}

inline char toByteOrQuestion(char32_t cp)
{
    // The sign is tested on the int, before narrowing: where char is signed, bytes from 0x80 up
    // are negative as well.
    const int b = unicodeToCp1252(cp);
    return b < 0 ? '?' : char(b);
}

}  // namespace

char16_t cp1252ToUnicode(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : char16_t(byte);
}

// Must stay the inverse of cp1252ToUnicode. 0x20AC is found at index 0 of kHigh and gives 0x80,
// while code point 0x80 itself has no byte and gives -1.
int unicodeToCp1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    switch (cp) {
    case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D:
        return int(cp);
    default:
        break;
    }
    for (int i = 0; i < 32; ++i) {
        // The five entries of kHigh below 0x100 are already answered by the switch.
        if (kHigh[i] == cp && cp > 0xFF)
            return 0x80 + i;
    }
    return -1;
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
        // A lone surrogate falls through to toByteOrQuestion, finds no byte there and also becomes
        // one "?".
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
    std::size_t i = 0;
    while (i < length) {
        // Most text is ASCII: copy eight bytes at a time while none has its high bit set.
        while (i + 8 <= length) {
            // Going through memcpy allows any alignment of the text, and the mask tests all eight
            // high bits whatever the byte order.
            std::uint64_t word;
            std::memcpy(&word, in + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            std::memcpy(out, &word, 8);
            out += 8;
            i += 8;
        }
        // The inner loop may have used up the text, in which case there is no byte left to look
        // up.
        if (i >= length)
            break;
        const Utf8Image& image = kImages[static_cast<unsigned char>(in[i])];
        // Writing all three bytes and advancing by the length avoids a branch per byte.
        out[0] = image.bytes[0];
        out[1] = image.bytes[1];
        out[2] = image.bytes[2];
        out += image.length;
        ++i;
    }
    return std::size_t(out - start);
}

QByteArray cp1252ToUtf8(const QByteArray& bytes)
{
    // Sized for the worst case and cut down to the bytes really written in the next step.
    QByteArray utf8(bytes.size() * qsizetype(kMaxUtf8PerCp1252) + 2, Qt::Uninitialized);
    utf8.resize(qsizetype(cp1252ToUtf8(bytes.constData(), std::size_t(bytes.size()), utf8.data())));
    return utf8;
}

QByteArray utf8ToCp1252(const char* in, std::size_t length)
{
    // Every decoded sequence takes at least one byte and yields exactly one, so the result never
    // outgrows the input.
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    char* out = bytes.data();
    const auto* u = reinterpret_cast<const unsigned char*>(in);
    std::size_t i = 0;
    while (i < length) {
        while (i + 8 <= length) {
            std::uint64_t word;
            std::memcpy(&word, u + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            std::memcpy(out, &word, 8);
            out += 8;
            i += 8;
        }
        if (i >= length)
            break;
        char32_t cp;
        i += decodeOne(u, i, length, cp);
        *out++ = toByteOrQuestion(cp);
    }
    bytes.resize(out - bytes.data());
    return bytes;
}

std::size_t utf8CodePoints(const char* in, std::size_t length)
{
    const auto* u = reinterpret_cast<const unsigned char*>(in);
    std::size_t count = 0;
    std::size_t i = 0;
    char32_t cp;
    while (i < length) {
        // Steps through the text with decodeOne just as utf8ToCp1252 does; the two must keep the
        // same steps, or the count no longer matches the converted length.
        i += u[i] < 0x80 ? 1 : decodeOne(u, i, length, cp);
        ++count;
    }
    return count;
}

}  // namespace platform
