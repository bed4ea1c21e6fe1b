// Fuzzes the number parser of the go-to-line command against a strict reading of whole decimal numbers.
#include "base/fileutils.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

constexpr std::int32_t kUntouched = 0x5a5a5a5a;

bool trimmedAway(QChar c) { return c.unicode() <= 32; }

// Blanks and control characters around an optional sign and ASCII digits, in -2147483647..2147483647.
// nullopt: refused; the flag says whether anything but blanks was there.
std::optional<std::int32_t> strictReading(const QString& text, bool& blank)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && trimmedAway(text[begin]))
        ++begin;
    while (end > begin && trimmedAway(text[end - 1]))
        --end;
    blank = begin == end;
    if (blank)
        return std::nullopt;
    bool negative = false;
    if (text[begin] == QLatin1Char('+') || text[begin] == QLatin1Char('-'))
        negative = text[begin++] == QLatin1Char('-');
    if (begin == end)
        return std::nullopt;
    // Digits compared as a text, so no length of leading zeros or digits can overflow.
    QString digits;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (!digits.isEmpty() || c != u'0')
            digits += QChar(c);
    }
    const QString limit = QStringLiteral("2147483647");
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return std::nullopt;
    std::int64_t value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return std::int32_t(negative ? -value : value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::int32_t value = kUntouched;
    const bool read = ParseInteger(text, value);
    bool blank = false;
    const std::optional<std::int32_t> expected = strictReading(text, blank);
    if (read != expected.has_value())
        std::abort();
    if (read && value != *expected)
        std::abort();
    // Refused: an empty text leaves the value alone, anything else makes it 0.
    if (!read && value != (blank ? kUntouched : 0))
        std::abort();
    return 0;
}
