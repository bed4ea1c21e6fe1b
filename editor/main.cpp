// The program: base start-up, application title, the main window and the message loop.
#include "base/exedir.h"
#include "editor/Main.h"
#include "platform/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    platform::TApplication app(argc, argv);
    InitializeBase();

    // The toolkit's own texts (shortcut names "Strg+N", standard dialogs) in German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&toolkitTexts);

    app.setTitle(QStringLiteral("Tarnex"));
    TFMain window;
    window.show();
    app.exec();
    return 0;
}
