// Gives the window that was active before a modal box, and its focused control, the focus back.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace platform {

// Not every window system hands the focus back by itself when a modal box closes (none does
// without a window manager), so every modal box of the program keeps one of these while it runs.
class FocusKeeper {
public:
    FocusKeeper() : window_(QApplication::activeWindow()), control_(QApplication::focusWidget()) {}
    ~FocusKeeper()
    {
        if (!window_ || !window_->isVisible())
            return;
        window_->activateWindow();
        if (control_ && control_->window() == window_)
            control_->setFocus(Qt::ActiveWindowFocusReason);
    }
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
};

}  // namespace platform
