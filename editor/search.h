// Plain text search in a 1252 document: optional case folding, forwards or backwards, no wrap.
#pragma once

#include "editor/textpieces.h"
#include "platform/core/codepages.h"

#include <QByteArray>
#include <vector>

// How the searched bytes hold the characters: one byte each, or each character as the UTF-8 image
// of its 1252 byte (1 to 3 bytes), the way the edit area holds its text.
enum class TextBytes { Cp1252, Utf8Image };

// One search text prepared for scanning bytes that hold characters the given way. With case
// ignored every text character is folded through the 1252 upper-case table and compared with the
// upper-cased search text.
class TextSearch {
public:
    TextSearch(const QByteArray& searchText, bool matchCase, TextBytes bytes = TextBytes::Cp1252);

    // The search text as compared: upper-cased when case is ignored.
    const QByteArray& pattern() const { return pattern_; }
    // The bytes an occurrence takes up: a character and its other case have images of one length.
    qsizetype occurrenceBytes() const { return image_.size(); }

    // First occurrence starting at or after byte `from`; -1 when there is none.
    qsizetype findForward(const char* text, qsizetype length, qsizetype from) const;
    // Last occurrence starting at or before byte `from`; it may run past `from`. -1 when there is none.
    qsizetype findBackward(const char* text, qsizetype length, qsizetype from) const;

private:
    bool matchesAt(const unsigned char* at) const;

    QByteArray pattern_;
    // What an occurrence holds: the pattern's bytes, and the same with every character that has
    // another byte folding to it replaced by that one's bytes (the same as image_ when case matters).
    QByteArray image_;
    QByteArray otherCase_;
    // Where each character of the pattern ends in image_ (only where case is ignored).
    std::vector<qsizetype> ends_;
    // The scan looks for two bytes of an occurrence first, each in either case, and compares the
    // whole pattern only where both stand: anchor_, the index in image_ of the last byte of the
    // pattern's least common character, and second_, that of another byte.
    qsizetype anchor_ = 0;
    qsizetype second_ = 0;
    // Both in either case, and the distance from the first to the second.
    unsigned char anchors_[2] = {0, 0};
    unsigned char seconds_[2] = {0, 0};
    qsizetype distance_ = 0;
};

// The occurrence that "Weitersuchen" selects in a text whose selection starts at selStart and runs
// over selLength characters, as a character position; -1 when there is none. Going down, the search
// starts at the selection's start when nothing is selected (so a text at the caret is found) and
// one character after it otherwise, so successive searches step through overlapping occurrences
// one by one. Going up, it starts one character before the selection's start. Only the pieces up
// to the hit are read. The search must scan bytes the way the text holds them.
qsizetype FindNextOccurrence(const HeldText& text, const TextSearch& search, bool down, qsizetype selStart,
                             qsizetype selLength);
// The same in a text of the given length held one byte per character.
qsizetype FindNextOccurrence(qsizetype length, const TextPieces& pieces, const TextSearch& search, bool down,
                             qsizetype selStart, qsizetype selLength);
