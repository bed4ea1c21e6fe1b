// The process-wide list of the files closed last, newest first, with its registry persistence.
#pragma once

#include <QString>

// Capacity of the list: 8 from the base library's start-up, 9 once the main window exists.
extern int MaxRecent;
