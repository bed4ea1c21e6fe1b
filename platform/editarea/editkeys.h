// The keys of a multi-line edit control: which key does what, and where the word keys stop.
#pragma once

#include <Qt>
#include <optional>

namespace platform {

enum class EditAction {
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    LineStart,
    LineEnd,
    TextStart,
    TextEnd,
    WordLeft,
    WordRight,
    Backspace,        // the selection, else the character left of the caret
    Delete,           // the selection, else the character right of the caret
    DeleteLineEnd,    // the selection, else up to the end of the line
    CutOrBackspace,   // cuts the selection, else deletes the character left of the caret
    Copy,
    Paste,
    Enter,
    Undo,
};

struct EditKey {
    EditAction action;
    bool extend;  // a caret move that keeps the selection's anchor (Shift)
};

// What a key does in the edit control; nothing for every key the control does not have.
std::optional<EditKey> editKeyFor(int key, Qt::KeyboardModifiers modifiers);

// Words are separated by blanks (blank and Tab); a word starts at a character that is no blank
// and follows one. Within a line of `length` characters read by charAt, the word keys stop at word
// starts and at the line's end; at the end (start) of a line they go on to the next (previous)
// line, which is the caller's.
bool isBlank(char c);

template <typename CharAt>
int nextWordStop(int column, int length, CharAt charAt)
{
    int at = column + 1;
    while (at < length && !(isBlank(charAt(at - 1)) && !isBlank(charAt(at))))
        ++at;
    return at < length ? at : length;
}

template <typename CharAt>
int previousWordStop(int column, CharAt charAt)
{
    int at = column - 1;
    while (at > 0 && !(isBlank(charAt(at - 1)) && !isBlank(charAt(at))))
        --at;
    return at > 0 ? at : 0;
}

}  // namespace platform
