// The class library's font rules and the colour values of the settings.
#include "platform/core/fontrules.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {

double screenDpi()
{
    // Without a primary screen, 96 dots per inch keeps the conversion in fontPointSize defined.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

}  // namespace

void setFontProperties(QFont& font, const QString& name, int points, bool bold)
{
    if (!name.isEmpty())
        font.setFamily(name);
    if (points > 0) {
        font.setPointSize(points);
    } else {
        // A QFont holds its size in points or in pixels and reports -1 for the other, so the
        // default's size is copied in whichever unit it has.
        const QFont standard = QGuiApplication::font();
        if (standard.pointSize() > 0)
            font.setPointSize(standard.pointSize());
        else
            font.setPixelSize(standard.pixelSize());
    }
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
}

int fontPointSize(const QFont& font)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    // At 96 dots per inch, 16 pixels give 16 * 72 / 96 = 12 points.
    return qRound(font.pixelSize() * 72.0 / screenDpi());
}

bool isExactlyBold(const QFont& font)
{
    // Weights heavier than QFont::Bold count as bold too.
    return font.weight() >= QFont::Bold && !font.italic() && !font.underline() && !font.strikeOut();
}

QFont layoutFont(const QString& face, int pixels, bool bold)
{
    QFont font(face);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QColor colorFromValue(int value)
{
    // Red sits in the lowest byte, so 0x000000FF is red and 0x00FF0000 blue; the top byte is
    // ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int colorValue(const QColor& color)
{
    // Alpha is dropped and the top byte stays 0, so the result is never negative.
    return color.red() | color.green() << 8 | color.blue() << 16;
}

// The return type carries the length 16, so callers can loop over the array by range; it is built
// on the first call and the reference stays valid afterwards.
const NamedColor (&standardColors())[16]
{
    // clang-format off
    static const NamedColor colors[16] = {
        {QColor(0, 0, 0), "Schwarz"},        {QColor(128, 0, 0), "Dunkelrot"},
        {QColor(0, 128, 0), "Grün"},         {QColor(128, 128, 0), "Oliv"},
        {QColor(0, 0, 128), "Marineblau"},   {QColor(128, 0, 128), "Violett"},
        {QColor(0, 128, 128), "Blaugrün"},   {QColor(128, 128, 128), "Grau"},
        {QColor(192, 192, 192), "Silber"},   {QColor(255, 0, 0), "Rot"},
        {QColor(0, 255, 0), "Hellgrün"},     {QColor(255, 255, 0), "Gelb"},
        {QColor(0, 0, 255), "Blau"},         {QColor(255, 0, 255), "Fuchsia"},
        {QColor(0, 255, 255), "Aquamarin"},  {QColor(255, 255, 255), "Weiß"},
    };
    // clang-format on
    return colors;
}

}  // namespace platform
