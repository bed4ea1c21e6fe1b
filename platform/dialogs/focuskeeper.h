// Gives the window that was active before a modal box, and its focused control, the focus back.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace platform {

// Not every window system hands the focus back by itself when a modal box closes (none does
// without a window manager), so every modal box of the program keeps one of these while it runs.
//
// Handing the focus back is a request: on X the window becomes active only some time later. A box
// that opens before that finds no active window; it takes the window and control the box before
// it handed the focus back to, so after any run of boxes the focus is where it was before the first.
class FocusKeeper {
public:
    FocusKeeper()
    {
        if (QWidget* active = QApplication::activeWindow()) {
            window_ = active;
            control_ = QApplication::focusWidget();
        } else if (handedBack().window && handedBack().window->isVisible()) {
            window_ = handedBack().window;
            control_ = handedBack().control;
        }
    }
    ~FocusKeeper()
    {
        if (!window_ || !window_->isVisible())
            return;
        handedBack() = {window_, control_};
        window_->activateWindow();
        if (control_ && control_->window() == window_)
            control_->setFocus(Qt::ActiveWindowFocusReason);
    }
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

private:
    struct Target {
        QPointer<QWidget> window;
        QPointer<QWidget> control;
    };
    // The window and control the last box handed the focus back to.
    static Target& handedBack()
    {
        static Target target;
        return target;
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
};

}  // namespace platform
