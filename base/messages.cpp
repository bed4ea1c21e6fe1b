// Warning and error boxes through the application object, and the input box through the modal interface.
#include "base/messages.h"

#include "platform/application.h"
#include "platform/modalui.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// Gives the window that was active before a box, and its focused control, the focus back once
// the box is gone. Not every window system hands it back by itself when a modal box closes.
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

void showBox(const QString& caption, const QString& text, unsigned flags, platform::MessageIcon icon)
{
    const FocusKeeper focus;
    if (auto* app = platform::TApplication::instance()) {
        app->messageBox(text, caption, flags);
        return;
    }
    // Without the application object (a test program's plain QApplication) the same box is shown
    // directly, so callers never depend on which application class is running.
    platform::modalUi().messageBox(caption, text, icon);
}

}  // namespace

void ShowWarning(const QString& caption, const QString& text)
{
    showBox(caption, text, platform::MB_OK | platform::MB_ICONEXCLAMATION, platform::MessageIcon::Warning);
}

void ShowError(const QString& caption, const QString& text)
{
    showBox(caption, text, platform::MB_OK | platform::MB_ICONERROR, platform::MessageIcon::Error);
}

QString InputString(const QString& prompt, const QString& caption, const QString& preset)
{
    const FocusKeeper focus;
    QString value = preset;
    if (platform::modalUi().inputQuery(caption, prompt, value))
        return value;
    return QString();
}
