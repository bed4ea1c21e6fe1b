// The main window's commands that reach outside the document: calculator, command interpreter, printer set-up, network drives.
#include "editor/Main.h"

#include "base/messages.h"
#include "base/shellstart.h"
#include "platform/dialogs/modalui.h"
#include "platform/services/shell.h"

#include <cstdint>

namespace {
bool failed(std::int32_t result) { return static_cast<std::uint32_t>(result) <= 32; }
}  // namespace

void TFMain::MnTaschenrechnerClick()
{
    // ShellOpen has already shown why the start failed; this second box names the command.
    if (failed(ShellOpen(QStringLiteral("Calc.exe"), QString(), QString(), platform::SW_SHOW)))
        ShowError(QStringLiteral("Fehler"), QStringLiteral("Fehler beim Aufruf des Taschenrechners"));
}

void TFMain::MnDOSEbeneClick()
{
    // Not through ShellOpen: a failure shows only the code, in a warning box.
    const int result = platform::ShellExecuteA(this, QString(), GetComSpec(), QString(), QString(), platform::SW_SHOW);
    if (failed(result))
        ShowWarning(QStringLiteral("Fehler"), QStringLiteral("Fehler: ") + QString::number(result));
}

// The dialogs' results are not read: cancelling or failing in them needs no word from the editor,
// and nothing in the editor prints.
void TFMain::MnDruckerSetupClick() { platform::modalUi().runPrinterSetupDialog(); }

void TFMain::MnNetzwerklaufwerkVerbindenClick() { platform::modalUi().runConnectNetworkDriveDialog(); }

void TFMain::MnNetzwerklaufwerkTrennenClick() { platform::modalUi().runDisconnectNetworkDriveDialog(); }
