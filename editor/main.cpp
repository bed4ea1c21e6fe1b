// The program: base start-up, application title, the main window and the message loop.
#include "base/exedir.h"
#include "editor/Main.h"
#include "platform/ui/application.h"

#include <csignal>

int main(int argc, char** argv)
{
    // Beyond the file size limit a write then fails with EFBIG, which the save reports like a full
    // disk, instead of the signal ending the program with the typed text.
    std::signal(SIGXFSZ, SIG_IGN);
    platform::TApplication app(argc, argv);
    InitializeBase();

    app.setTitle(QStringLiteral("Tarnex"));
    TFMain window;
    window.show();
    app.exec();
    return 0;
}
