// Fuzzes the code-page services: upper case and the OEM 850 <-> ANSI 1252 conversions.
#include "platform/core/codepages.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray ansi = platform::OemToAnsi(text);
    const QByteArray oem = platform::AnsiToOem(text);
    if (ansi.size() != text.size() || oem.size() != text.size())
        std::abort();
    QByteArray upper = text;
    platform::CharUpperBuffA(upper);
    QByteArray twice = upper;
    platform::CharUpperBuffA(twice);
    // Upper-casing is idempotent and keeps the length.
    if (upper.size() != text.size() || twice != upper)
        std::abort();
    return 0;
}
