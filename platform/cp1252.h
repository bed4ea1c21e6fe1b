// Windows-1252 <-> Unicode: every byte has a code point of its own, so all 256 bytes round-trip.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace platform {

// The five bytes 1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D) map to the C1 code points of the
// same value, as Windows' own conversion does.
char16_t cp1252ToUnicode(unsigned char byte);
// The 1252 byte of a code point, or -1 where 1252 has none.
int unicodeToCp1252(char32_t codePoint);

QString cp1252ToQString(const QByteArray& bytes);
// What 1252 cannot hold becomes "?" (a surrogate pair is one character, so one "?").
QByteArray qStringToCp1252(const QString& text);

// Longest UTF-8 image of one 1252 byte: a buffer of 3 n bytes always holds n bytes converted.
inline constexpr std::size_t kMaxUtf8PerCp1252 = 3;
// One pass, no size calculation first; returns the number of bytes written to out.
std::size_t cp1252ToUtf8(const char* in, std::size_t length, char* out);
QByteArray cp1252ToUtf8(const QByteArray& bytes);
// UTF-8 back to 1252; code points 1252 cannot hold and broken sequences become "?".
QByteArray utf8ToCp1252(const char* in, std::size_t length);
// Code points in a UTF-8 text (each lead or stray byte counts once), the 1252 length it converts to.
std::size_t utf8CodePoints(const char* in, std::size_t length);

}  // namespace platform
