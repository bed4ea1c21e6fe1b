// Commands of the main window that are still being built; each moves to its own file when done.
#include "editor/Main.h"

// base (recent files)
void TFMain::setzeAlteDateien() {}
void TFMain::MainDateiClick() {}
void TFMain::MnAlteDateiClick(int) {}
void TFMain::MnDateilisteloeschenClick() {}
