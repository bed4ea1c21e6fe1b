// Starting programs, documents and addresses through the shell with German error texts, and the command interpreter's name.
#pragma once

#include <QString>
#include <cstdint>

// Opens file (a program, a document or an address) with the verb "open". A failed start
// (result 32 or less, compared unsigned) is shown in the error box "Fehler", except code 2 for a
// file that is not a ".EXE" or ".COM" program. Returns the shell's result in every case.
std::int32_t ShellOpen(const QString& file, const QString& parameters, const QString& directory,
                       int showCommand);

// The text of ShellOpen's error box for a start of file that gave result; empty when no box shows.
QString ShellOpenErrorText(const QString& file, std::int32_t result);

// The command interpreter: "COMSPEC" whole and unchanged where it is set, else "SHELL", where this
// platform names it; the empty text when neither is set.
QString GetComSpec();
