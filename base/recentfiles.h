// The process-wide list of the files closed last, newest first, with its registry persistence.
#pragma once

#include <QString>
#include <array>

// Number of slots the list has; MaxRecent never exceeds it.
inline constexpr int kRecentSlots = 16;

// The entries as they were added or loaded (letter case kept). Slot 1 is RecentFiles[0];
// only slots 1 to RecentCount are valid, later ones hold leftovers that mean nothing.
extern std::array<QString, kRecentSlots> RecentFiles;
// Number of valid entries; 0 at process start, never above MaxRecent.
extern int RecentCount;
// Capacity of the list (1 to 16): 8 from the base library's start-up, 9 once the main window exists.
extern int MaxRecent;

// The entry in slot number (1-based); a number outside 1..16 raises the range error.
const QString& RecentFile(int number);

// Whether two file names are the same entry: their characters compared upper-cased by the
// Windows-1252 rule (ä and Ä match, ß stays), characters outside that code page as they are.
bool SameRecentName(const QString& a, const QString& b);

// Puts the name on top unless it is listed already (then nothing changes, not even its place);
// a full list loses its oldest entry.
void AddRecentFile(const QString& FileName);
// Takes out every entry that names the same file; the others close up in their order.
void RemoveRecentFile(const QString& FileName);

// Reads "AnzFiles" and "File1".. from the key; keeps, in their order, the names (trimmed) of
// existing files, up to MaxRecent. Registry problems give a shorter or an empty list.
void LoadRecentFiles(const QString& Key);
// Writes "AnzFiles" and "File1".."FileN" under the key; higher "File" values stay. A value the
// registry refuses raises its error, and the values before it stay written.
void SaveRecentFiles(const QString& Key);
