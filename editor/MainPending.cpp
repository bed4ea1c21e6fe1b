// Commands of the main window that are still being built; each moves to its own file when done.
#include "editor/Main.h"

// docs
bool TFMain::EditClose() { return true; }
void TFMain::OeffneDatei(const QString&) {}
void TFMain::PrepareOpenDialog() {}
void TFMain::MnNeuClick() {}
void TFMain::BnNeuClick() {}
void TFMain::MnOeffnenClick() {}
void TFMain::BnDateiOeffnenClick() {}
void TFMain::MnSpeichern1Click() {}
void TFMain::BnSaveFileClick() {}
void TFMain::MnSpeichernUnter1Click() {}
void TFMain::MnBlockAlsDateiSichernClick() {}
void TFMain::FormCloseQuery(bool&) {}
void TFMain::MnExitClick() {}

// base (recent files)
void TFMain::setzeAlteDateien() {}
void TFMain::MainDateiClick() {}
void TFMain::MnAlteDateiClick(int) {}
void TFMain::MnDateilisteloeschenClick() {}

// edit
void TFMain::ShowHint() {}
void TFMain::FormKeyUp() {}
void TFMain::FormMouseUp() {}
void TFMain::FormKeyPress(char&) {}
void TFMain::MnRueckgaengigClick() {}
void TFMain::BnUndoClick() {}
void TFMain::MnBlockAusschneidenClick() {}
void TFMain::BnCutClick() {}
void TFMain::MnBlockKopierenClick() {}
void TFMain::BnCopyClick() {}
void TFMain::MnBlockEinfuegenClick() {}
void TFMain::BnPasteClick() {}
void TFMain::MnBlockLoeschenClick() {}
void TFMain::MnAllesmarkierenClick() {}
void TFMain::MnAktuelleZeileloeschenClick() {}
void TFMain::MnZeileBisEndeLoeschenClick() {}
void TFMain::MnBlocknachlinksClick() {}
void TFMain::MnBlocknachrechtsClick() {}
void TFMain::MnGeheZuClick() {}

// lead (waits for the settings model)
void TFMain::ApplyEditorFont() {}
