// The help viewer: shows a topic of the help file (HTML, one anchor per context) in a window of its own.
#include "platform/dialogs/qtmodalui.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {

namespace {
class HelpWindow : public QDialog {
public:
    HelpWindow()
    {
        setWindowTitle(QStringLiteral("Hilfe"));
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        browser = new QTextBrowser(this);
        browser->setOpenLinks(true);
        browser->setOpenExternalLinks(false);
        layout->addWidget(browser);
        resize(520, 420);
    }
    QTextBrowser* browser;
};
}  // namespace

void QtModalUi::showHelp(const QString& helpFile, int context)
{
    // One help window for the whole program, like the system's help viewer.
    static QPointer<HelpWindow> window;
    if (!window)
        window = new HelpWindow;
    const QUrl file = QUrl::fromLocalFile(helpFile);
    if (window->browser->source() != file)
        window->browser->setSource(file);
    window->browser->scrollToAnchor(QString::number(context));
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace platform
