// Warning and error boxes through the application object, and the input box through the modal interface.
#include "base/messages.h"

#include "platform/ui/application.h"
#include "platform/dialogs/modalui.h"

void ShowWarning(const QString& caption, const QString& text)
{
    platform::TApplication::instance()->messageBox(caption, text, platform::MessageIcon::Warning);
}

void ShowError(const QString& caption, const QString& text)
{
    platform::TApplication::instance()->messageBox(caption, text, platform::MessageIcon::Error);
}

QString InputString(const QString& prompt, const QString& caption, const QString& preset)
{
    QString value = preset;
    if (platform::modalUi().inputQuery(caption, prompt, value))
        return value;
    return QString();
}
