// The program: base start-up, application title, the main window and the message loop.
#include "base/exedir.h"
#include "editor/Main.h"
#include "platform/ui/application.h"

int main(int argc, char** argv)
{
    platform::TApplication app(argc, argv);
    InitializeBase();

    app.setTitle(QStringLiteral("Tarnex"));
    TFMain window;
    window.show();
    app.exec();
    return 0;
}
