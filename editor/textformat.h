// The text file format: the three line-ending forms, the format box's entries, and the byte conversions.
//
// The document is held with CR LF between lines; files are read with any mix of CR, LF and CR LF
// and written in the form the user picked. The reading rule (every break form becomes CR LF) and
// the edit control's own rule for dividing a text with other breaks live in
// platform/core/linebreaks.h, where the edit area can reach them too.
#pragma once

#include "platform/core/linebreaks.h"
#include "platform/core/pieces.h"

#include <QByteArray>
#include <array>

enum class LineEnding {
    CrLf = 0,  // the text as held: CR LF between lines, nothing added
    Lf = 1,    // every line followed by LF
    Cr = 2,    // every line followed by CR
};

struct LineEndingFormat {
    const char* entry;  // the format box's entry, exactly as shown (UTF-8)
    LineEnding ending;
};

// The format box's entries in index order; the box's index is the form's number.
inline constexpr std::array<LineEndingFormat, 3> kLineEndingFormats{{
    {"DOS/Windows CR+LF", LineEnding::CrLf},
    {"Unix        LF", LineEnding::Lf},
    {"Apple       CR", LineEnding::Cr},
}};
// The form the format box shows at every start; the choice is never stored.
inline constexpr LineEnding kDefaultLineEnding = LineEnding::Lf;
// The form of a format box index; an index outside the table gives the form selected at start.
LineEnding lineEndingForIndex(int index);

using platform::decodeLineBreaks;
using platform::LineBreakDecoder;

// Hands the file content of a document text in the given form to sink, in pieces of bounded size
// (no piece per line). Form CrLf is the text unchanged; forms Lf and Cr put the terminator after
// every piece of the text between CR LF pairs, the empty piece behind a final CR LF adding nothing.
// An empty text gives no bytes at all.
void encodeLineBreaks(const QByteArray& text, LineEnding form, const platform::ByteSink& sink);
// The same, as one array.
QByteArray encodeLineBreaks(const QByteArray& text, LineEnding form);
// Exact size of the file content encodeLineBreaks gives for this text.
qint64 encodedSize(const QByteArray& text, LineEnding form);
