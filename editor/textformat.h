// The text file format: the three line-ending forms, the format box's entries, and the byte conversions.
//
// This is the one place that converts line endings. The document is held with CR LF between lines;
// files are read with any mix of CR, LF and CR LF and written in the form the user picked. How the
// edit control divides a text that holds other breaks is its own rule, in platform/core/linebreaks.h.
#pragma once

#include "platform/core/pieces.h"

#include <QByteArray>
#include <array>
#include <memory>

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

// Turns a file's bytes, handed over in blocks of any size, into document text: every CR LF, every
// CR not followed by LF and every LF become one CR LF; all other bytes pass unchanged (NUL too).
// The text of each block goes to the sink as one piece as soon as the block is read, so no copy of
// the whole text is ever made; a CR at the end of a block is held back until the next block shows
// whether LF follows.
class LineBreakDecoder {
public:
    explicit LineBreakDecoder(platform::ByteSink sink);
    void feed(const char* data, qsizetype length);
    // Hands over the CR held back, if any; the decoder starts afresh afterwards.
    void finish();
    // Document text handed to the sink so far.
    qint64 decodedLength() const { return decoded_; }

private:
    platform::ByteSink sink_;
    std::unique_ptr<char[]> buffer_;
    qsizetype capacity_ = 0;
    qint64 decoded_ = 0;
    bool pendingCr_ = false;
};

// Document text of a file's whole content.
QByteArray decodeLineBreaks(const QByteArray& fileBytes);

// Hands the file content of a document text in the given form to sink, in pieces of bounded size
// (no piece per line). Form CrLf is the text unchanged; forms Lf and Cr put the terminator after
// every piece of the text between CR LF pairs, the empty piece behind a final CR LF adding nothing.
// An empty text gives no bytes at all.
void encodeLineBreaks(const QByteArray& text, LineEnding form, const platform::ByteSink& sink);
// The same, as one array.
QByteArray encodeLineBreaks(const QByteArray& text, LineEnding form);
// Exact size of the file content encodeLineBreaks gives for this text.
qint64 encodedSize(const QByteArray& text, LineEnding form);
