// The process-wide list of the files closed last: adding, removing, loading and saving its entries.
#include "base/recentfiles.h"

#include "base/fileutils.h"
#include "base/registry.h"
#include "platform/core/codepages.h"
#include "platform/core/cp1252.h"
#include "platform/core/errors.h"

#include <QFileInfo>

std::array<QString, kRecentSlots> RecentFiles;
int RecentCount = 0;
int MaxRecent = 8;

namespace {

// A hive that was edited by hand may claim any count; no save writes more than the slots, so
// looking further would only make the start wait for values that are not there.
constexpr int kMostValuesRead = 1000;

QString& slot(int number)
{
    if (number < 1 || number > kRecentSlots)
        throw platform::ERangeError();
    return RecentFiles[std::size_t(number - 1)];
}

// The character upper-cased by the code page's rule; one that 1252 cannot hold stays as it is.
char16_t ansiUpper(char16_t c)
{
    const int ansi = platform::unicodeToCp1252(c);
    if (ansi < 0)
        return c;
    return platform::cp1252ToUnicode(platform::AnsiUpperChar(static_cast<unsigned char>(ansi)));
}

QString valueName(int number) { return QStringLiteral("File%1").arg(number); }

}  // namespace

const QString& RecentFile(int number) { return slot(number); }

bool SameRecentName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && ansiUpper(a[i].unicode()) != ansiUpper(b[i].unicode()))
            return false;
    return true;
}

void AddRecentFile(const QString& FileName)
{
    for (int i = 1; i <= RecentCount; ++i)
        if (SameRecentName(slot(i), FileName))
            return;
    if (RecentCount >= MaxRecent)
        RecentCount = MaxRecent - 1;
    for (int i = RecentCount; i >= 1; --i)
        slot(i + 1) = slot(i);
    ++RecentCount;
    slot(1) = FileName;
}

void RemoveRecentFile(const QString& FileName)
{
    int kept = 0;
    for (int i = 1; i <= RecentCount; ++i) {
        if (SameRecentName(slot(i), FileName))
            continue;
        ++kept;
        if (kept != i)
            slot(kept) = slot(i);
    }
    RecentCount = kept;
}

void LoadRecentFiles(const QString& Key)
{
    const int count = qMin(ReadRegInteger(Key, QStringLiteral("AnzFiles"), 0), kMostValuesRead);
    RecentCount = 0;
    // Once the list is full no further value could be kept.
    for (int n = 1; n <= count && RecentCount < MaxRecent; ++n) {
        const QString name = TrimBlanksAndControls(ReadRegString(Key, valueName(n), QString()));
        if (name.isEmpty() || !QFileInfo(name).isFile())
            continue;
        ++RecentCount;
        slot(RecentCount) = name;
    }
}

void SaveRecentFiles(const QString& Key)
{
    WriteRegInteger(Key, QStringLiteral("AnzFiles"), RecentCount);
    for (int i = 1; i <= RecentCount; ++i)
        WriteRegString(Key, valueName(i), slot(i));
}
