// Dialogs still being built; each moves to its own file when done.
#include "platform/qtmodalui.h"

namespace platform {

// base
bool QtModalUi::inputQuery(const QString&, const QString&, QString&) { return false; }
// docs
bool QtModalUi::runOpenDialog(FileDialogState&) { return false; }
bool QtModalUi::runSaveDialog(FileDialogState&) { return false; }

}  // namespace platform
