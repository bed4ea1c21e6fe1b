// The editor's settings model and its registry persistence.
#include "editor/settings.h"

#include "base/exedir.h"
#include "base/registry.h"
#include "platform/core/errors.h"

#include <limits>

// Holds the editor's settings in process-wide variables and moves some of them to and from the
// registry. LoadSettings fills its variables value by value, passing a default for each.
// SaveSettings writes them back, but takes the window geometry from a registered callback. The
// font variables, MainFensterMaximal and SettingsResult take no part in either.
const QString SettingsKey = QStringLiteral("\\SOFTWARE\\KESTRAN\\TARNO");

QString LastDatei;
QString EditorPfad;
int AnzahlAlteDateien = 0;
bool BakDateiErstellen = false;
bool SucheAmAktuellenCursor = false;
// Changing these four does not affect what is stored, since SaveSettings asks placementSource
// instead.
qint16 Top = 0;
qint16 Left = 0;
qint16 Width = 0;
qint16 Height = 0;

bool MainFensterMaximal = false;
QString EditorFontName;
int EditorFontSize = 0;
int EditorFontColor = 0;
bool EditorFontBold = false;
QString PrinterFontName;
qint16 PrinterFontSize = 0;
int PrinterFontColor = 0;
bool PrinterFontBold = false;
QString SettingsResult;

namespace {

std::function<MainWindowPlacement()> placementSource;

qint16 checkedSmallint(int value)
{
    // Tested while still an int: 40000 narrowed first would pass unnoticed as -25536. Both limits,
    // -32768 and 32767, are accepted.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw platform::ERangeError();
    return static_cast<qint16>(value);
}

}  // namespace

void SetMainWindowPlacementSource(std::function<MainWindowPlacement()> source)
{
    // Replaces any earlier source. Whatever the callable refers to must live until it is replaced
    // or unregistered, because SaveSettings calls it later.
    placementSource = std::move(source);
}

void LoadSettings(const QString& key)
{
    LastDatei = ReadRegString(key, QStringLiteral("LastDatei"), QString());
    EditorPfad = ReadRegString(key, QStringLiteral("EditorPfad"), ExeDir);
    AnzahlAlteDateien = ReadRegInteger(key, QStringLiteral("AnzahlAlteDateien"), 9);
    BakDateiErstellen = ReadRegBool(key, QStringLiteral("BakDateiErstellen"), true);
    SucheAmAktuellenCursor = ReadRegBool(key, QStringLiteral("SucheAmAktuellenCursor"), true);
    // With a stored Left of 40000, Top and Height are already replaced when the exception leaves.
    Top = checkedSmallint(ReadRegInteger(key, QStringLiteral("Top"), 50));
    Height = checkedSmallint(ReadRegInteger(key, QStringLiteral("Height"), 550));
    Left = checkedSmallint(ReadRegInteger(key, QStringLiteral("Left"), 50));
    Width = checkedSmallint(ReadRegInteger(key, QStringLiteral("Width"), 700));
}

void SaveSettings(const QString& key)
{
    WriteRegString(key, QStringLiteral("LastDatei"), LastDatei);
    WriteRegString(key, QStringLiteral("EditorPfad"), EditorPfad);
    WriteRegBool(key, QStringLiteral("SucheAmAktuellenCursor"), SucheAmAktuellenCursor);
    WriteRegBool(key, QStringLiteral("BakDateiErstellen"), BakDateiErstellen);
    WriteRegInteger(key, QStringLiteral("AnzahlAlteDateien"), AnzahlAlteDateien);
    // Calling an empty std::function would throw; returning here leaves the stored geometry as it
    // was.
    if (!placementSource)
        return;
    const MainWindowPlacement window = placementSource();
    WriteRegInteger(key, QStringLiteral("Top"), window.top);
    WriteRegInteger(key, QStringLiteral("Left"), window.left);
    WriteRegInteger(key, QStringLiteral("Width"), window.width);
    WriteRegInteger(key, QStringLiteral("Height"), window.height);
}
