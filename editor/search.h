// Plain text search in a 1252 document: optional case folding, forwards or backwards, no wrap.
#pragma once

#include "editor/textpieces.h"
#include "platform/core/codepages.h"

#include <QByteArray>

// One search text prepared for scanning. With case ignored every text byte is folded through the
// 1252 upper-case table and compared with the upper-cased search text.
class TextSearch {
public:
    TextSearch(const QByteArray& searchText, bool matchCase);

    // The search text as compared: upper-cased when case is ignored.
    const QByteArray& pattern() const { return pattern_; }

    // First occurrence starting at or after `from`; -1 when there is none.
    qsizetype findForward(const char* text, qsizetype length, qsizetype from) const;
    // Last occurrence starting at or before `from`; it may run past `from`. -1 when there is none.
    qsizetype findBackward(const char* text, qsizetype length, qsizetype from) const;

private:
    bool matchesAt(const unsigned char* at) const;

    platform::ByteTable fold_;
    QByteArray pattern_;
    // The scan looks for the pattern's least common letter first and compares the whole pattern
    // only where it stands: anchor_ is its index in the pattern, candidates_ the bytes that fold
    // to it (the same twice when only one does).
    qsizetype anchor_ = 0;
    unsigned char candidates_[2] = {0, 0};
};

// The occurrence that "Weitersuchen" selects in a text of the given length whose selection starts
// at selStart and runs over selLength characters; -1 when there is none. Going down, the search
// starts at the selection's start when nothing is selected (so a text at the caret is found) and
// one character after it otherwise, so successive searches step through overlapping occurrences
// one by one. Going up, it starts one character before the selection's start. Only the pieces up
// to the hit are read.
qsizetype FindNextOccurrence(qsizetype length, const TextPieces& pieces, const TextSearch& search, bool down,
                             qsizetype selStart, qsizetype selLength);
