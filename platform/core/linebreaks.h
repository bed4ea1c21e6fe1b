// The line-break rule of the edit control: a line ends after LF, or after a CR that no LF follows.
//
// The document is held with CR LF between lines, but text taken in whole (a load, a line replace)
// may hold any break; the control divides such text by this rule, and so does everything that
// must find the lines the control will show.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <vector>

namespace platform {

// The position behind the first break at or after `from`, or -1 when no break follows.
qsizetype controlLineEnd(const char* text, qsizetype length, qsizetype from);

// The starts of the control's lines of a text, the first 0, followed by the text's length.
std::vector<int> controlLineStarts(const char* text, qsizetype length);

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
