// Network shares through gio, standing for the system's network-drive dialogs: gio's commands and how to read its answers.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// One mounted network share as "gio mount -l" lists it.
struct NetworkMount {
    QString name;
    QString address;  // the share's address, as gio gives it (escaped)
};

// gio's full path on PATH; empty when it is not installed.
QString gioProgram();

// Whether text is the address of a network share: a network scheme, "://" and a server
// (smb://server/share, sftp://host/folder ...).
bool isShareAddress(const QString& text);

// The arguments of gio that mount a share, list the mounts and unmount one.
QStringList gioMountArguments(const QString& address);
QStringList gioListArguments();
QStringList gioUnmountArguments(const QString& address);

// The network shares among the mounts in the output of "gio mount -l".
QList<NetworkMount> parseNetworkMounts(const QByteArray& listing);

// What to tell the user about a failed gio command: its error output, else its exit code.
QString gioFailureText(const QByteArray& errorOutput, int exitCode);

}  // namespace platform
