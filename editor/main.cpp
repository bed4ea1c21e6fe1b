// The program: base start-up, application title and icon, the main window and the message loop.
#include "base/exedir.h"
#include "editor/Main.h"
#include "platform/ui/application.h"

#include <QIcon>
#include <csignal>

int main(int argc, char** argv)
{
    // Beyond the file size limit a write then fails with EFBIG, which the save reports like a full
    // disk, instead of the signal ending the program with the typed text.
    std::signal(SIGXFSZ, SIG_IGN);
    platform::TApplication app(argc, argv);
    InitializeBase();

    app.setTitle(QStringLiteral("Tarnex"));
    // Every window of the program carries the icon: the window list and the task bar show it.
    Q_INIT_RESOURCE(tarnex);
    QIcon icon;
    for (const char* name : {"tarnex-16", "tarnex-32", "tarnex-48", "tarnex"})
        icon.addFile(QStringLiteral(":/icon/%1.png").arg(QLatin1String(name)));
    app.setWindowIcon(icon);
    TFMain window;
    window.show();
    app.exec();
    return 0;
}
