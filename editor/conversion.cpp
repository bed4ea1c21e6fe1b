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

    auto* p = reinterpret_cast<unsigned char*>(text.data());
    unsigned char differs = 0;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const unsigned char converted = table[p[i]];
        differs |= static_cast<unsigned char>(converted ^ p[i]);
        p[i] = converted;
    }
    result.changesText = differs != 0;
    return result;
}
