// The class library's font rules and the colour values of the settings.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace platform {

// The class library's font properties, as the settings' font variables are put onto a font:
// an empty name keeps the face, size 0 gives the font system's default height, the style becomes
// bold or regular (italic, underline and strike-out cleared).
void setFontProperties(QFont& font, const QString& name, int points, bool bold);
// The size in points as the class library reports it; a font given in pixels is converted at the
// screen's resolution and rounded.
int fontPointSize(const QFont& font);
// A font counts as bold only when its style is exactly bold: bold with italic, underline or
// strike-out does not.
bool isExactlyBold(const QFont& font);
// A font of the class library's layouts: face and character height in pixels.
QFont layoutFont(const QString& face, int pixels, bool bold = false);

// A 32-bit colour value of the settings (0x00BBGGRR) and the colour it stands for.
QColor colorFromValue(int value);
int colorValue(const QColor& color);

// The sixteen standard colours the dialog offers, with their German names.
struct NamedColor {
    QColor color;
    const char* name;
};
const NamedColor (&standardColors())[16];

}  // namespace platform
