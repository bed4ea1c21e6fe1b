// Widget-test support: the one table of font styles for the bold rule, which counts a font as bold
// only when it is bold and nothing else, and the font-dialog answer that picks a style.
#pragma once

#include "platform/dialogs/modalui.h"

#include <QTest>
#include <functional>

struct FontStyleCase {
    const char* name;
    bool bold, italic, underline, strikeOut;
    bool exactlyBold;  // what the rule makes of it
};

inline constexpr FontStyleCase kFontStyleCases[] = {
    {"bold", true, false, false, false, true},
    {"bold italic", true, true, false, false, false},
    {"bold underlined", true, false, true, false, false},
    {"struck out bold", true, false, false, true, false},
    {"underlined", false, false, true, false, false},
    {"italic", false, true, false, false, false},
    {"regular", false, false, false, false, false},
};

// The table as the rows of a data function: columns bold, italic, underline, strikeOut, exactlyBold.
inline void addFontStyleRows()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strikeOut");
    QTest::addColumn<bool>("exactlyBold");
    for (const FontStyleCase& c : kFontStyleCases)
        QTest::newRow(c.name) << c.bold << c.italic << c.underline << c.strikeOut << c.exactlyBold;
}

// A font-dialog answer that picks the given font and colour.
inline std::function<bool(platform::FontDialogState&)> choose(const QString& face, int points, bool bold, bool italic,
                                                              bool underline, bool strikeOut, const QColor& color)
{
    return [=](platform::FontDialogState& state) {
        state.font.setFamily(face);
        state.font.setPointSize(points);
        state.font.setBold(bold);
        state.font.setItalic(italic);
        state.font.setUnderline(underline);
        state.font.setStrikeOut(strikeOut);
        state.color = color;
        return true;
    };
}
