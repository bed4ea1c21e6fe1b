// The application object: hint tracking, help by context, message boxes and the default error handler.
#include "platform/ui/application.h"

#include "platform/core/errors.h"
#include "platform/dialogs/modalui.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QStatusTipEvent>

namespace platform {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The toolkit's own texts (shortcut names such as "Strg+N", standard dialogs) in German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (toolkitTexts_.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&toolkitTexts_);
}

TApplication::~TApplication() = default;

TApplication* TApplication::instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::setTitle(const QString& title)
{
    title_ = title;
    // The application name names the program for the window system (WM_CLASS); the display
    // name stays unset so that Qt appends nothing to window captions.
    setApplicationName(title);
}

void setHelpContext(QObject* object, int context)
{
    if (context >= 0)
        object->setProperty(kHelpContextProperty, context);
}

void TApplication::helpContext(int context)
{
    if (!QFileInfo(helpFile_).isFile()) {
        messageBox(QStringLiteral("Hilfe"), QStringLiteral("Die Hilfedatei %1 wurde nicht gefunden.").arg(helpFile_),
                   MessageIcon::Error);
        return;
    }
    modalUi().showHelp(helpFile_, context);
}

void TApplication::messageBox(const QString& caption, const QString& text, MessageIcon icon)
{
    modalUi().messageBox(caption, text, icon);
}

void TApplication::showException(const std::exception& error)
{
    QString text;
    if (auto* own = dynamic_cast<const Exception*>(&error))
        text = own->message();
    else if (dynamic_cast<const std::bad_alloc*>(&error))
        text = QStringLiteral("Zu wenig Arbeitsspeicher");
    else
        text = QString::fromLocal8Bit(error.what());
    // The class library ends the shown message with a full stop.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    messageBox(title_, text, MessageIcon::Error);
}

void TApplication::setHint(const QString& hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    if (onHint_)
        onHint_();
}

// Help context of the highlighted menu entry, or of its menu when none is highlighted.
static int menuHelpContext(const QMenu* menu)
{
    const QAction* action = menu->activeAction();
    QVariant context = action ? action->property(kHelpContextProperty) : QVariant();
    if (!context.isValid())
        context = menu->menuAction()->property(kHelpContextProperty);
    return context.isValid() ? context.toInt() : 0;
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        switch (event->type()) {
        case QEvent::StatusTip:
            // The hint goes to the application's hint event, not to Qt's own status bar.
            setHint(static_cast<QStatusTipEvent*>(event)->tip());
            return true;
        case QEvent::KeyPress:
            if (auto* menu = qobject_cast<QMenu*>(receiver);
                menu && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
                helpContext(menuHelpContext(menu));
                return true;
            }
            break;
        default:
            break;
        }
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(error);
        return false;
    }
}

}  // namespace platform
