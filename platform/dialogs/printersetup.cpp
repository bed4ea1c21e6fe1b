// The printer set-up dialog: paper, orientation and margins of the program's printer.
#include "platform/dialogs/focuskeeper.h"
#include "platform/dialogs/qtmodalui.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>

namespace platform {

bool QtModalUi::runPrinterSetupDialog()
{
    // The choice lasts while the program runs, as the printer's settings would; only the page
    // layout is kept, as a value, so nothing of the print system outlives the application.
    static QPageLayout chosen;
    QPrinter printer;
    if (chosen.isValid())
        printer.setPageLayout(chosen);
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Drucker einrichten"));
    dialog.setWindowModality(Qt::ApplicationModal);
    const FocusKeeper focus;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = printer.pageLayout();
    return true;
}

}  // namespace platform
