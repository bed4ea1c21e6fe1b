// Windows-1252 <-> Unicode: every byte has a code point of its own, so all 256 bytes round-trip.
#pragma once

#include "platform/core/codepages.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// The five bytes 1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D) map to the C1 code points of the
// same value, as Windows' own conversion does.
char16_t cp1252ToUnicode(unsigned char byte);
// The 1252 byte of a code point, or -1 where 1252 has none.
int unicodeToCp1252(char32_t codePoint);

QString cp1252ToQString(const QByteArray& bytes);
// What 1252 cannot hold becomes "?" (a surrogate pair is one character, so one "?").
QByteArray qStringToCp1252(const QString& text);

// The UTF-8 image of each 1252 byte.
struct Utf8Image {
    std::uint8_t length;
    char bytes[3];
};
extern const std::array<Utf8Image, 256> kCp1252Utf8Images;

// Longest UTF-8 image of one 1252 byte: a buffer of 3 n bytes always holds n bytes converted.
inline constexpr std::size_t kMaxUtf8PerCp1252 = 3;
// One pass, no size calculation first; returns the number of bytes written to out.
std::size_t cp1252ToUtf8(const char* in, std::size_t length, char* out);
QByteArray cp1252ToUtf8(const QByteArray& bytes);
// Length of the UTF-8 that cp1252ToUtf8 makes of a text, without making it.
std::size_t cp1252Utf8Length(const char* in, std::size_t length);
// UTF-8 back to 1252; code points 1252 cannot hold and broken sequences become "?". The buffer
// form writes at most length bytes and returns how many it gave.
std::size_t utf8ToCp1252(const char* in, std::size_t length, char* out);
QByteArray utf8ToCp1252(const char* in, std::size_t length);
// cp1252ToUtf8 of the 1252 text that utf8ToCp1252 gives, every byte b of it replaced by table[b],
// in one pass; out holds kMaxUtf8PerCp1252 * length bytes.
std::size_t utf8ThroughTable(const char* in, std::size_t length, const ByteTable& table, char* out);
// The length of what utf8ThroughTable gives, without making it.
std::size_t utf8ThroughTableLength(const char* in, std::size_t length, const ByteTable& table);
// Cutting a UTF-8 text right before a byte that is no continuation byte leaves the two parts
// converting to what the whole does: no sequence reaches across such a byte.
constexpr bool isUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
// Code points in a UTF-8 text (each lead or stray byte counts once), the 1252 length it converts to.
std::size_t utf8CodePoints(const char* in, std::size_t length);

}  // namespace platform
