// Code-page services of a German Windows: upper case in code page 1252 and OEM 850 <-> ANSI 1252.
//
// Each service is one 256-entry byte table, so a whole buffer costs one lookup per byte and every
// caller (search folding, file-name comparison, character-set conversion) follows the same rule.
#pragma once

#include <QByteArray>
#include <array>
#include <cstddef>

namespace platform {

using ByteTable = std::array<unsigned char, 256>;

// What CharUpperBuffA gives for each byte of code page 1252.
extern const ByteTable kAnsiUpper;
// What OemToCharA gives for each byte of code page 850: the 1252 byte of the same character,
// Windows' best fit where 1252 lacks it.
extern const ByteTable kOemToAnsi;
// What CharToOemA gives for each byte of code page 1252; "?" where there is no best fit either.
extern const ByteTable kAnsiToOem;

inline unsigned char AnsiUpperChar(unsigned char c) { return kAnsiUpper[c]; }

// Maps every byte of the buffer through the table, in place.
void TranslateBytes(char* data, std::size_t length, const ByteTable& table);

// Upper-cases a 1252 buffer in place, as CharUpperBuffA does.
void CharUpperBuffA(char* buffer, std::size_t length);
void CharUpperBuffA(QByteArray& text);

// The conversions of OemToCharA and CharToOemA; the result has the length of the source.
// Every byte is converted, NUL included.
QByteArray OemToAnsi(const QByteArray& text);
QByteArray AnsiToOem(const QByteArray& text);

}  // namespace platform
