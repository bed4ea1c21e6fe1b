// Window-free logic of the line commands: they work on the edit area alone, so tests run them directly.
#pragma once

#include <QString>

namespace platform {
class Memo;
}

namespace linecommands {

// Deletes the line holding the selection start; the document counts as modified afterwards,
// also when there was no line to delete.
void deleteCurrentLine(platform::Memo& memo);

// Cuts the line of the selection start from that position to its end (the break stays) and
// leaves a caret there. A selection starting at position 0 changes nothing.
void deleteToEndOfLine(platform::Memo& memo);

// Puts one blank in front of every line the selection covers and widens the selection by one per
// line. Covered are the line of the selection start through the line of the first position behind
// the selection.
void shiftBlockRight(platform::Memo& memo);

// Removes one leading blank from every covered line that has one and narrows the selection by one
// per removed blank; the selection never gets a negative length.
void shiftBlockLeft(platform::Memo& memo);

// Position of the first character of line number (counted from 1; numbers below 1 count as 1),
// or -1 when the number lies above the line count.
int lineOffset(const platform::Memo& memo, int number);

// Selects the first character of the line that entry names. An empty entry, one that is no whole
// number, or a number above the line count changes nothing; returns whether it selected.
bool goToLine(platform::Memo& memo, const QString& entry);

// The status bar's line display for the selection start: "Zeile: " and the 1-based line.
QString lineDisplay(const platform::Memo& memo);

}  // namespace linecommands
