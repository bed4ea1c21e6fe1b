// The network-drive dialogs: connect a share with "gio mount", disconnect one of the mounted shares.
#include "platform/services/netdrive.h"
#include "platform/dialogs/focuskeeper.h"
#include "platform/dialogs/qtmodalui.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace platform {

namespace {

// How one gio command ended.
struct GioOutcome {
    // True only for a normal exit with code 0; a crash, another exit code or a failed start leaves
    // it false.
    bool ok = false;
    QByteArray output;
    QString failure;  // what to tell the user when it failed
};

// Runs one gio command at a time without blocking the dialog, and shows what went wrong.
class GioDialog : public QDialog {
public:
    // The base only creates message_ and buttons_; a subclass adds its own button and puts them
    // into its layout, which has to exist before showMessage runs on a visible dialog.
    explicit GioDialog(const QString& title)
        : QDialog(QApplication::activeWindow()), program_(gioProgram()), gio_(new QProcess(this))
    {
        setWindowTitle(title);
        setWindowModality(Qt::ApplicationModal);
        message_ = new QLabel(this);
        message_->setObjectName(QStringLiteral("message"));
        message_->setWordWrap(true);
        message_->setTextFormat(Qt::PlainText);
        message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        message_->setMinimumWidth(380);
        buttons_ = new QDialogButtonBox(this);
        QPushButton* cancel = buttons_->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cancel"));
        // Cancelling works while gio is running too: exec returns, the dialog goes out of scope,
        // and destroying its QProcess child kills the command.
        connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

        // A share that wants a password would have gio ask on its input and wait; with no input
        // it gives up and says why.
        gio_->setStandardInputFile(QProcess::nullDevice());
        connect(gio_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
            GioOutcome outcome;
            outcome.ok = status == QProcess::NormalExit && exitCode == 0;
            outcome.output = gio_->readAllStandardOutput();
            if (!outcome.ok)
                outcome.failure = gioFailureText(gio_->readAllStandardError(), exitCode);
            finish(outcome);
        });
        // A failed start is the one error that finished does not follow. A crash emits both
        // signals, so acting on it here as well would report one command twice.
        connect(gio_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finish({false, {}, QStringLiteral("gio konnte nicht gestartet werden: %1").arg(gio_->errorString())});
        });
    }

protected:
    // An empty program path stands for gio not being installed; subclasses ask this before their
    // first runGio.
    bool haveGio() const { return !program_.isEmpty(); }

    // The dialog grows when the message wraps onto more lines than there is room for. Before the
    // dialog shows, its first size is made to fit the message anyway.
    void showMessage(const QString& text)
    {
        message_->setText(text);
        if (!isVisible())
            return;
        // The new text has only marked the layout as outdated; activating it now makes
        // heightForWidth measure this message and not the previous one. The dialog only grows:
        // with a height of 200 and 240 needed it becomes 240, and a shorter message later leaves
        // it at 240.
        layout()->activate();
        const int needed = heightForWidth(width());
        if (needed > height())
            resize(width(), needed);
    }

    void showMissingGio()
    {
        showMessage(QStringLiteral("Netzlaufwerke werden mit dem Programm „gio“ (Paket libglib2.0-bin) verbunden "
                                   "und getrennt. Es ist nicht installiert."));
    }

    // Call it only while no command runs, since a second call would replace the callback still
    // waiting. The callback is stored before the start because QProcess can report a failed start
    // from within start().
    void runGio(const QStringList& arguments, std::function<void(const GioOutcome&)> done)
    {
        done_ = std::move(done);
        gio_->start(program_, arguments);
    }

    bool busy() const { return gio_->state() != QProcess::NotRunning; }

    QLabel* message_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;

private:
    // The callback is moved out and the member cleared before the call, so a callback may itself
    // call runGio without its new callback being lost or the running one destroyed.
    void finish(const GioOutcome& outcome)
    {
        auto done = std::move(done_);
        done_ = nullptr;
        if (done)
            done(outcome);
    }

    QString program_;
    QProcess* gio_;
    std::function<void(const GioOutcome&)> done_;
};

// Asks for a share address and mounts it. The dialog stays open through wrong input and failed
// attempts, and is accepted only when gio has succeeded.
class ConnectDialog : public GioDialog {
public:
    ConnectDialog() : GioDialog(QStringLiteral("Netzlaufwerk verbinden"))
    {
        auto* label = new QLabel(QStringLiteral("&Adresse der Freigabe:"), this);
        address_ = new QLineEdit(this);
        address_->setObjectName(QStringLiteral("address"));
        label->setBuddy(address_);
        auto* example = new QLabel(QStringLiteral("zum Beispiel smb://server/freigabe oder sftp://rechner/ordner"), this);
        // With ActionRole the button box emits neither accepted nor rejected, so a click starts
        // the command and leaves the dialog open.
        connectButton_ = buttons_->addButton(QStringLiteral("&Verbinden"), QDialogButtonBox::ActionRole);
        connectButton_->setObjectName(QStringLiteral("connect"));
        connectButton_->setDefault(true);
        connect(connectButton_, &QPushButton::clicked, this, [this] { start(); });

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addWidget(address_);
        layout->addWidget(example);
        layout->addWidget(message_);
        layout->addWidget(buttons_);

        // Without gio only "Abbrechen" is left to use, so the run method returns false.
        if (!haveGio()) {
            showMissingGio();
            address_->setEnabled(false);
            connectButton_->setEnabled(false);
            return;
        }
        address_->setFocus();
    }

private:
    // There is no check for a running command here: the button is the only way in, also for Return
    // in the entry, and setBusy disables it.
    void start()
    {
        const QString address = address_->text().trimmed();
        if (!isShareAddress(address)) {
            showMessage(QStringLiteral("Bitte die Adresse einer Netzwerkfreigabe angeben, zum Beispiel "
                                       "smb://server/freigabe."));
            return;
        }
        // The busy state and the message come before runGio, because a start failure may call back
        // from inside it; set afterwards, they would cover the failure text and leave the dialog
        // locked.
        setBusy(true);
        showMessage(QStringLiteral("Die Verbindung mit %1 wird hergestellt ...").arg(address));
        runGio(gioMountArguments(address), [this](const GioOutcome& outcome) {
            if (outcome.ok) {
                accept();
                return;
            }
            setBusy(false);
            showMessage(QStringLiteral("Die Verbindung ist fehlgeschlagen:\n") + outcome.failure);
        });
    }

    void setBusy(bool busy)
    {
        // Read-only instead of disabled, so the entry keeps the focus and its text for another
        // try.
        address_->setReadOnly(busy);
        connectButton_->setEnabled(!busy);
    }

    QLineEdit* address_ = nullptr;
    QPushButton* connectButton_ = nullptr;
};

// Lists the mounted shares and unmounts the chosen one. One GioDialog process serves both steps in
// turn: the listing starts in the constructor, and start refuses to run until it has ended.
class DisconnectDialog : public GioDialog {
public:
    DisconnectDialog() : GioDialog(QStringLiteral("Netzlaufwerk trennen"))
    {
        auto* label = new QLabel(QStringLiteral("&Verbundene Netzlaufwerke:"), this);
        list_ = new QListWidget(this);
        list_->setObjectName(QStringLiteral("shares"));
        label->setBuddy(list_);
        disconnectButton_ = buttons_->addButton(QStringLiteral("&Trennen"), QDialogButtonBox::ActionRole);
        disconnectButton_->setObjectName(QStringLiteral("disconnect"));
        disconnectButton_->setDefault(true);
        disconnectButton_->setEnabled(false);
        connect(disconnectButton_, &QPushButton::clicked, this, [this] { start(); });
        connect(list_, &QListWidget::currentRowChanged, this, [this] { updateButton(); });
        // Activating a row bypasses the button and its enabled state, which is why start checks
        // the row and the running command itself.
        connect(list_, &QListWidget::itemActivated, this, [this] { start(); });

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addWidget(list_);
        layout->addWidget(message_);
        layout->addWidget(buttons_);

        if (!haveGio()) {
            showMissingGio();
            return;
        }
        showMessage(QStringLiteral("Die verbundenen Netzlaufwerke werden gelesen ..."));
        runGio(gioListArguments(), [this](const GioOutcome& outcome) { fill(outcome); });
    }

private:
    void fill(const GioOutcome& outcome)
    {
        // The list stays empty and the button disabled, so the dialog can only be cancelled.
        if (!outcome.ok) {
            showMessage(QStringLiteral("Die verbundenen Netzlaufwerke konnten nicht gelesen werden:\n") +
                        outcome.failure);
            return;
        }
        const QList<NetworkMount> mounts = parseNetworkMounts(outcome.output);
        for (const NetworkMount& mount : mounts) {
            const QString shown = QUrl::fromEncoded(mount.address.toUtf8()).toDisplayString();
            // The two-argument arg fills both places in one pass, so a "%2" inside a share's name
            // is not taken for a placeholder.
            auto* item = new QListWidgetItem(QStringLiteral("%1  (%2)").arg(mount.name, shown), list_);
            item->setData(Qt::UserRole, mount.address);
        }
        if (mounts.isEmpty()) {
            showMessage(QStringLiteral("Es ist kein Netzlaufwerk verbunden."));
            return;
        }
        showMessage(QString());
        // Selecting the row emits currentRowChanged, which enables the button through
        // updateButton; the process no longer counts as running when its result arrives.
        list_->setCurrentRow(0);
        list_->setFocus();
    }

    void start()
    {
        QListWidgetItem* item = list_->currentItem();
        if (!item || busy())
            return;
        const QString address = item->data(Qt::UserRole).toString();
        setBusy(true);
        showMessage(QStringLiteral("%1 wird getrennt ...").arg(item->text()));
        runGio(gioUnmountArguments(address), [this](const GioOutcome& outcome) {
            if (outcome.ok) {
                accept();
                return;
            }
            // The list is enabled again with its row still selected, so the same share can be
            // tried once more.
            setBusy(false);
            showMessage(QStringLiteral("Das Trennen ist fehlgeschlagen:\n") + outcome.failure);
        });
    }

    void setBusy(bool busy)
    {
        list_->setEnabled(!busy);
        updateButton();
    }

    // Both tests are needed: setBusy(true) runs before the process starts, when only the disabled
    // list tells, and during the first listing the list is enabled but busy() is true.
    void updateButton() { disconnectButton_->setEnabled(list_->isEnabled() && list_->currentItem() && !busy()); }

    QListWidget* list_ = nullptr;
    QPushButton* disconnectButton_ = nullptr;
};

}  // namespace

bool QtModalUi::runConnectNetworkDriveDialog()
{
    // Declared before the dialog, so it is built before the dialog can take the focus and
    // destroyed after the dialog is gone.
    const FocusKeeper focus;
    ConnectDialog dialog;
    return dialog.exec() == QDialog::Accepted;
}

// True only after a share was unmounted; cancelling, a missing gio and an empty list all end in
// false.
bool QtModalUi::runDisconnectNetworkDriveDialog()
{
    const FocusKeeper focus;
    DisconnectDialog dialog;
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace platform
