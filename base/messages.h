// Warning and error boxes and the one-line input box, shown without naming any editor window.
#pragma once

#include <QString>

// A box with an exclamation-mark icon and one OK button, modal for the whole program.
// CR LF in the text starts a new line.
void ShowWarning(const QString& caption, const QString& text);

// The same with a stop icon.
void ShowError(const QString& caption, const QString& text);

// Asks for one line of text (at most 255 characters), preset and selected. Returns the entry
// untrimmed after OK; the empty text after "Abbrechen", Esc or the close box.
QString InputString(const QString& prompt, const QString& caption, const QString& preset);
