// The process-wide list of the files closed last.
#include "base/recentfiles.h"

int MaxRecent = 8;
