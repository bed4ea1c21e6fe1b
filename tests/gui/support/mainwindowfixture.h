// Widget-test support: the main window as the tests start it, with the modal interface answered by
// the test. A test class derives from it and calls one of the open functions in its init().
#pragma once

#include "editor/Main.h"
#include "platform/editarea/memo.h"
#include "testui.h"

#include <memory>

class MainWindowFixture {
protected:
    std::unique_ptr<TestUi> ui;
    std::unique_ptr<TFMain> window;

    platform::Memo& memo() { return *window->Memo1; }
    QWidget* edit() { return window->Memo1->editWidget(); }

    // The modal interface and the window, which reads its settings from the configuration home
    // the test has set; not shown yet.
    void create();
    // Shows the window; true once the window system has it on screen.
    [[nodiscard]] bool show();
    // Shows the window as the active one; true once it is.
    [[nodiscard]] bool showActive();
    // Shows the window active, lets the start timer pass (it would move the focus during a test)
    // and gives the edit area the focus; true once all of that happened.
    [[nodiscard]] bool showWithEditFocus();
    // The window goes first, then the modal interface it may still use while it closes.
    void close();
};
