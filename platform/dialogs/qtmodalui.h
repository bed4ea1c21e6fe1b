// The real dialogs behind the modal interface; each dialog's code lives in a file of its own.
#pragma once

#include "platform/dialogs/modalui.h"

namespace platform {

class QtModalUi : public ModalUi {
public:
    void messageBox(const QString& caption, const QString& text, MessageIcon icon) override;
    ConfirmResult confirm(const QString& text) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool runOpenDialog(FileDialogState& state) override;
    bool runSaveDialog(FileDialogState& state) override;
    void showHelp(const QString& helpFile, int context) override;
    bool runFontDialog(FontDialogState& state) override;
    bool runPrinterSetupDialog() override;
    bool runConnectNetworkDriveDialog() override;
    bool runDisconnectNetworkDriveDialog() override;
};

}  // namespace platform
