// Commands of the main window that are still being built; each moves to its own file when done.
#include "editor/Main.h"

