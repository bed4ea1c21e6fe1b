// The modal interface in force, and the real message box and confirmation dialog.
#include "platform/dialogs/modalui.h"

#include "platform/dialogs/focuskeeper.h"
#include "platform/dialogs/qtmodalui.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {
ModalUi* installed = nullptr;

// Texts may hold CR LF between their parts; the box shows each part on a line of its own.
QString boxText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

// Runs a box modal for the whole program; afterwards the window and control that had the focus
// have it again.
int runAppModal(QMessageBox& box)
{
    const FocusKeeper focus;
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}
}  // namespace

ModalUi& modalUi()
{
    static QtModalUi real;
    return installed ? *installed : real;
}

void setModalUi(ModalUi* ui) { installed = ui; }

void QtModalUi::messageBox(const QString& caption, const QString& text, MessageIcon icon)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(boxText(text));
    switch (icon) {
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    runAppModal(box);
}

ConfirmResult QtModalUi::confirm(const QString& text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("Bestätigung"));
    box.setIcon(QMessageBox::Question);
    box.setText(boxText(text));
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    runAppModal(box);
    if (box.clickedButton() == yes)
        return ConfirmResult::Yes;
    if (box.clickedButton() == no)
        return ConfirmResult::No;
    return ConfirmResult::Cancel;  // "Abbrechen", Esc and the close box
}

}  // namespace platform
