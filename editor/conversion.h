// Conversion of a whole document between the DOS (OEM 850) and the Windows (ANSI 1252) character set.
#pragma once

#include "editor/textpieces.h"
#include "platform/core/codepages.h"

namespace platform {
class Memo;
}

// What converting every line of a document leaves behind besides the characters themselves.
struct CharsetConversion {
    // An empty document has no lines: nothing is replaced and nothing changes.
    bool replacesLines = false;
    // A line with characters was replaced: the document counts as modified, even when no
    // character changed.
    bool marksModified = false;
    // The end of the last line (before a final line break), where the caret stands afterwards.
    qsizetype caret = 0;
};

// Works that out for a text of the given length, reading as little of it as it can.
CharsetConversion ConversionEffects(qsizetype length, const TextPieces& pieces);

// Converts every line of the edit area through the table (kOemToAnsi or kAnsiToOem) as replacing
// each line by its conversion does, in one pass: every byte of every line however long, NUL
// included; both tables keep CR and LF, so the lines and their lengths stay as they were. The
// conversion cannot be undone.
void ConvertDocument(platform::Memo& memo, const platform::ByteTable& table);
