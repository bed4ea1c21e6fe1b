// The shell start standing for ShellExecuteA: programs start detached, documents and addresses open with xdg-open.
#pragma once

#include <QString>

class QWidget;

namespace platform {

// The show command every caller passes: the started program's window is shown as usual.
inline constexpr int SW_SHOW = 5;

// Results of the shell: above 32 a start that went through, 32 or less an error code.
enum : int {
    SE_ERR_OUT_OF_RESOURCES = 0,
    SE_ERR_FNF = 2,             // file not found
    SE_ERR_PNF = 3,             // path not found
    SE_ERR_ACCESSDENIED = 5,
    SE_ERR_OOM = 8,
    SE_ERR_BAD_FORMAT = 11,     // not a program this platform can run
    SE_ERR_SHARE = 26,
    SE_ERR_ASSOCINCOMPLETE = 27,
    SE_ERR_NOASSOC = 31,
    SE_ERR_UNKNOWN = 1,         // a failure the shell has no reason text for
    SHELL_STARTED = 42,
};

// Carries out the verb ("open" or empty for the default verb; nothing else exists here) on file.
//  - A name without "/" is a program found on PATH (empty entries, i.e. the current folder, are
//    not searched). "Calc.exe" stands for the first calculator found on PATH.
//  - A path names a program when it is a regular file that begins like one ("#!" or an ELF
//    header; unreadable: has an execute bit); anything else that exists is a document.
//  - "scheme:..." is an address; documents and addresses go to xdg-open.
//  - A program listed in /etc/shells has no window of its own: it starts inside the terminal.
// Parameters are split as the shell's command line is (double quotes group, nothing is expanded)
// into the program's arguments; documents and addresses take none. A relative file is taken from directory, which is
// also the started program's working directory (empty: the caller's). The parent window and the
// show command are accepted as the shell takes them; the window manager places and shows the
// started program's window. Never waits for a started program: a child still running after a
// short wait counts as started and is reaped later.
int ShellExecuteA(QWidget* parent, const QString& verb, const QString& file, const QString& parameters,
                  const QString& directory, int showCommand);

// Collects started programs that have ended; returns how many are still running. Runs by itself
// from the event loop while any are left.
int reapStartedPrograms();

}  // namespace platform
