// Character-set conversion of a document: one table lookup per byte over the whole text.
#include "editor/conversion.h"

#include <algorithm>

CharsetConversion ConvertCharset(QByteArray& text, const platform::ByteTable& table)
{
    CharsetConversion result;
    if (text.isEmpty())
        return result;
    result.replacesLines = true;
    result.marksModified = std::any_of(text.cbegin(), text.cend(), [](char c) { return c != '\r' && c != '\n'; });

    // The last line ends before a final break; a text ending in a break has no line after it.
    qsizetype end = text.size();
    if (text.endsWith("\r\n"))
        end -= 2;
    else if (text.endsWith('\n') || text.endsWith('\r'))
        end -= 1;
    result.caret = end;

    platform::TranslateBytes(text.data(), static_cast<std::size_t>(text.size()), table);
    return result;
}
