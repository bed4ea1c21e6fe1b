// Conversion of a whole document between the DOS (OEM 850) and the Windows (ANSI 1252) character set.
#pragma once

#include "platform/codepages.h"

#include <QByteArray>

// What converting every line of a document leaves behind.
struct CharsetConversion {
    // An empty document has no lines: nothing is replaced and nothing changes.
    bool replacesLines = false;
    // A line with characters was replaced: the document counts as modified, even when no
    // character changed.
    bool marksModified = false;
    // Some byte came out different (a text of ASCII characters only converts to itself).
    bool changesText = false;
    // The end of the last line (before a final line break), where the caret stands afterwards.
    qsizetype caret = 0;
};

// Converts a CR LF text in place through the table (kOemToAnsi or kAnsiToOem). Every byte of every
// line is converted, however long the line and NUL bytes included; both tables keep CR and LF,
// so the lines and their lengths stay as they were.
CharsetConversion ConvertCharset(QByteArray& text, const platform::ByteTable& table);
