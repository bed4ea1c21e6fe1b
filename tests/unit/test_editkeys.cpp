// Tests of the edit control's key table and of where its word keys stop.
#include "platform/editarea/editkeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Every stop of Ctrl+Right from the line's start, and of Ctrl+Left from its end.
std::vector<int> stops(const std::string& line, bool forward)
{
    const auto charAt = [&line](int column) { return line[std::size_t(column)]; };
    const int length = int(line.size());
    std::vector<int> found;
    int at = forward ? 0 : length;
    while (forward ? at < length : at > 0) {
        at = forward ? nextWordStop(at, length, charAt) : previousWordStop(at, charAt);
        found.push_back(at);
    }
    return found;
}

}  // namespace

TEST(EditKeys, WordsAreSeparatedByBlanksOnly)
{
    // Punctuation, "-" and the euro sign (0x80) belong to the word they stand in.
    const std::string line = "Gr\xfc\xdf" "e, \x80uro-Preis: \xe4\xf6\xfc \xdf! x.y  (Klammer)";
    EXPECT_EQ(stops(line, true), (std::vector<int>{7, 19, 23, 26, 31, 40}));
    EXPECT_EQ(stops(line, false), (std::vector<int>{31, 26, 23, 19, 7, 0}));
    // A Tab is a blank too; blanks at either end are passed over.
    EXPECT_EQ(stops("  a\tb  ", true), (std::vector<int>{2, 4, 7}));
    EXPECT_EQ(stops("  a\tb  ", false), (std::vector<int>{4, 2, 0}));
    EXPECT_EQ(stops("x", true), (std::vector<int>{1}));
}

TEST(EditKeys, KeyTable)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool bound;
        EditAction action;
        bool extend;
    };
    const Qt::KeyboardModifiers none;
    const auto shift = Qt::ShiftModifier;
    const auto ctrl = Qt::ControlModifier;
    const auto alt = Qt::AltModifier;
    const Case cases[] = {
        {Qt::Key_Left, none, true, EditAction::Left, false},
        {Qt::Key_Left, shift, true, EditAction::Left, true},
        {Qt::Key_Right, ctrl | shift, true, EditAction::WordRight, true},
        {Qt::Key_Up, ctrl, true, EditAction::Up, false},  // Ctrl changes nothing on Up and Down
        {Qt::Key_Down, ctrl | shift, true, EditAction::Down, true},
        {Qt::Key_PageDown, shift, true, EditAction::PageDown, true},
        {Qt::Key_Home, ctrl, true, EditAction::TextStart, false},
        {Qt::Key_End, shift, true, EditAction::LineEnd, true},
        {Qt::Key_Backspace, shift, true, EditAction::Backspace, false},
        {Qt::Key_Backspace, alt, true, EditAction::Undo, false},
        {Qt::Key_Backspace, alt | shift, true, EditAction::Undo, false},
        {Qt::Key_Backspace, ctrl, false, EditAction::Undo, false},
        {Qt::Key_Delete, ctrl, true, EditAction::DeleteLineEnd, false},
        {Qt::Key_Delete, shift, true, EditAction::CutOrBackspace, false},
        {Qt::Key_Delete, ctrl | shift, false, EditAction::Undo, false},
        {Qt::Key_Insert, ctrl, true, EditAction::Copy, false},
        {Qt::Key_Insert, shift, true, EditAction::Paste, false},
        {Qt::Key_Insert, none, false, EditAction::Undo, false},  // no overtype
        {Qt::Key_Return, ctrl, true, EditAction::Enter, false},
        {Qt::Key_Enter, none, true, EditAction::Enter, false},
        // Nothing with Alt but the undo key, nothing of the control underneath.
        {Qt::Key_Down, alt | shift, false, EditAction::Undo, false},
        {Qt::Key_Left, alt, false, EditAction::Undo, false},
        {Qt::Key_Return, alt, false, EditAction::Undo, false},
        {Qt::Key_D, ctrl, false, EditAction::Undo, false},
        {Qt::Key_U, ctrl | shift, false, EditAction::Undo, false},
        {Qt::Key_Plus, ctrl, false, EditAction::Undo, false},
        {Qt::Key_Escape, none, false, EditAction::Undo, false},
        {Qt::Key_Left, Qt::MetaModifier, false, EditAction::Undo, false},
    };
    for (const Case& c : cases) {
        const auto found = editKeyFor(c.key, c.modifiers);
        SCOPED_TRACE(testing::Message() << "key " << std::hex << c.key << " modifiers " << int(c.modifiers));
        ASSERT_EQ(found.has_value(), c.bound);
        if (c.bound) {
            EXPECT_EQ(found->action, c.action);
            EXPECT_EQ(found->extend, c.extend);
        }
    }
}
