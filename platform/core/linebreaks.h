// The line-break rules: reading any break form as CR LF, and the edit control's division of a text
// into lines (a line ends after LF, or after a CR that no LF follows).
//
// The document is held with CR LF between lines. Files and pasted text are read into that form by
// the decoder below; text taken in whole (a load, a line replace) may hold any break, and the
// control divides such text by its own rule, as do the commands that work on the lines it shows.
#pragma once

#include "platform/core/pieces.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// Turns a file's bytes, handed over in blocks of any size, into document text: every CR LF, every
// CR not followed by LF and every LF become one CR LF; all other bytes pass unchanged (NUL too).
// The text of each block goes to the sink as one piece as soon as the block is read, so no copy of
// the whole text is ever made; a CR at the end of a block is held back until the next block shows
// whether LF follows.
class LineBreakDecoder {
public:
    explicit LineBreakDecoder(ByteSink sink);
    void feed(const char* data, qsizetype length);
    // Hands over the CR held back, if any; the decoder starts afresh afterwards.
    void finish();
    // Document text handed to the sink so far.
    qint64 decodedLength() const { return decoded_; }

private:
    ByteSink sink_;
    std::unique_ptr<char[]> buffer_;
    qsizetype capacity_ = 0;
    qint64 decoded_ = 0;
    bool pendingCr_ = false;
};

// Document text of a file's whole content.
QByteArray decodeLineBreaks(const QByteArray& fileBytes);

// How the byte at p, of a text handed over in pieces that ends at end, ends one of the control's
// lines: an LF ends it, and so does a CR that no LF follows; a CR at the piece's end waits for the
// next piece, whose first byte tells.
enum class ControlBreak { None, Ends, Pending };
inline ControlBreak controlBreakAt(const unsigned char* p, const unsigned char* end)
{
    if (*p == '\n')
        return ControlBreak::Ends;
    if (*p != '\r')
        return ControlBreak::None;
    if (p + 1 == end)
        return ControlBreak::Pending;
    return p[1] == '\n' ? ControlBreak::None : ControlBreak::Ends;
}
// Whether a CR waiting from the previous piece ends a line, given the next piece's first byte.
inline bool pendingCrEnds(unsigned char first) { return first != '\n'; }

#if defined(__SSE2__)
// The same rule for sixteen bytes at once: 0xFF in each lane whose byte ends a line; `next` holds
// the sixteen bytes one further on.
inline __m128i controlBreaks(__m128i block, __m128i next)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    return _mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(block, cr)));
}
#endif

// The position behind the first break at or after `from`, or -1 when no break follows.
qsizetype controlLineEnd(const char* text, qsizetype length, qsizetype from);

// Hands each of the control's lines of a text to f with its break; the last line, which has none,
// is handed over too, also when it is empty.
template <typename F>
void forEachControlLine(QByteArrayView text, F&& f)
{
    qsizetype begin = 0;
    for (qsizetype end; (end = controlLineEnd(text.data(), text.size(), begin)) >= 0; begin = end)
        f(text.sliced(begin, end - begin));
    f(text.sliced(begin));
}

}  // namespace platform
