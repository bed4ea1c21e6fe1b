// Warning and error boxes through the application object, and the input box through the modal interface.
#include "base/messages.h"

#include "platform/ui/application.h"
#include "platform/dialogs/modalui.h"

namespace {

void showBox(const QString& caption, const QString& text, unsigned flags, platform::MessageIcon icon)
{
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
    QString value = preset;
    if (platform::modalUi().inputQuery(caption, prompt, value))
        return value;
    return QString();
}
