// Dialogs still being built; each moves to its own file when done.
#include "platform/qtmodalui.h"

namespace platform {

// docs
bool QtModalUi::runOpenDialog(FileDialogState&) { return false; }
bool QtModalUi::runSaveDialog(FileDialogState&) { return false; }

}  // namespace platform
