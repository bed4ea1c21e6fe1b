/*
 * Turns a Qt key code and its modifiers into an edit action, or into nothing when the control has
 * no such key. Meta is ruled out first, then Alt, so the switch has only Shift and Ctrl to weigh.
 * No state is kept; carrying out the action is left to the caller.
 */
#include "platform/editarea/editkeys.h"

namespace platform {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::optional<EditKey> editKeyFor(int key, Qt::KeyboardModifiers modifiers)
{
    // Other modifiers are ignored, so keypad keys act like the main ones.
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (modifiers & Qt::MetaModifier)
        return std::nullopt;
    if (alt) {
        // The one key the control answers with Alt held; with Ctrl as well it is no Alt key.
        if (key == Qt::Key_Backspace && !control)
            return EditKey{EditAction::Undo, false};
        return std::nullopt;
    }
    // Only caret moves pass Shift on as extend: Ctrl+Shift+Left gives WordLeft with extend true.
    const auto move = [shift](EditAction action) { return EditKey{action, shift}; };
    switch (key) {
    case Qt::Key_Left:
        return move(control ? EditAction::WordLeft : EditAction::Left);
    case Qt::Key_Right:
        return move(control ? EditAction::WordRight : EditAction::Right);
    // Ctrl makes no difference for the vertical moves.
    case Qt::Key_Up:
        return move(EditAction::Up);
    case Qt::Key_Down:
        return move(EditAction::Down);
    case Qt::Key_PageUp:
        return move(EditAction::PageUp);
    case Qt::Key_PageDown:
        return move(EditAction::PageDown);
    case Qt::Key_Home:
        return move(control ? EditAction::TextStart : EditAction::LineStart);
    case Qt::Key_End:
        return move(control ? EditAction::TextEnd : EditAction::LineEnd);
    case Qt::Key_Backspace:
        if (control)
            return std::nullopt;
        return EditKey{EditAction::Backspace, false};
    case Qt::Key_Delete:
        if (shift && control)
            return std::nullopt;
        if (shift)
            return EditKey{EditAction::CutOrBackspace, false};
        return EditKey{control ? EditAction::DeleteLineEnd : EditAction::Delete, false};
    case Qt::Key_Insert:
        // Shift is tested first, so Ctrl+Shift+Insert pastes, while Ctrl+Shift+Delete does
        // nothing.
        if (shift)
            return EditKey{EditAction::Paste, false};
        if (control)
            return EditKey{EditAction::Copy, false};
        return std::nullopt;  // no overtype
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return EditKey{EditAction::Enter, false};
    default:
        return std::nullopt;
    }
}

}  // namespace platform
