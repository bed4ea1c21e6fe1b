// The line-break rule of the edit control: a line ends after LF, or after a CR that no LF follows.
//
// The document is held with CR LF between lines, but text taken in whole (a load, a line replace)
// may hold any break; the control divides such text by this rule, and so do the commands that
// work on the lines the control shows.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace platform {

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
