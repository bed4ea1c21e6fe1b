// The base library's start-up: the program's own folder, and the trailing-separator rule.
#pragma once

#include <QString>

// The folder of the program file, always ending in the platform separator "/".
extern QString ExeDir;

// Runs once at process start, before any window: computes ExeDir and sets MaxRecent to 8.
void InitializeBase();

// The folder part of a program path: everything up to and including the last "/", with the
// trailing separator rule applied (an empty report gives a lone "/").
QString ExeDirFromProgramPath(const QString& programPath);

// The argument with "/" appended unless its last character already is one.
QString AddTrailingBackslash(const QString& path);
