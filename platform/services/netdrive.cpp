// gio's commands for network shares and the reading of its mount list.
#include "platform/services/netdrive.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {

namespace {

// Schemes of network shares; other mounts (local disks, phones, cameras, archives) are no drives
// of the network.
const QStringList& networkSchemes()
{
    static const QStringList schemes{QStringLiteral("smb"),  QStringLiteral("sftp"), QStringLiteral("ssh"),
                                     QStringLiteral("ftp"),  QStringLiteral("ftps"), QStringLiteral("dav"),
                                     QStringLiteral("davs"), QStringLiteral("nfs"),  QStringLiteral("afp")};
    return schemes;
}

QString schemeOf(const QString& address)
{
    const int colon = address.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : address.left(colon).toLower();
}

}  // namespace

QString gioProgram() { return QStandardPaths::findExecutable(QStringLiteral("gio")); }

bool isShareAddress(const QString& text)
{
    const QString scheme = schemeOf(text);
    if (!networkSchemes().contains(scheme))
        return false;
    const QString rest = text.mid(scheme.size());
    // A server must follow; an address never begins with "-", which gio would take for an option.
    return rest.startsWith(QLatin1String("://")) && rest.size() > 3 && rest.at(3) != QLatin1Char('/') &&
           !rest.at(3).isSpace();
}

QStringList gioMountArguments(const QString& address) { return {QStringLiteral("mount"), address}; }

QStringList gioListArguments() { return {QStringLiteral("mount"), QStringLiteral("-l")}; }

QStringList gioUnmountArguments(const QString& address)
{
    return {QStringLiteral("mount"), QStringLiteral("-u"), address};
}

QList<NetworkMount> parseNetworkMounts(const QByteArray& listing)
{
    // "Mount(0): share on server -> smb://server/share/", indented when it belongs to a volume.
    static const QRegularExpression line(QStringLiteral("^\\s*Mount\\(\\d+\\): (.*) -> (\\S+)\\s*$"));
    QList<NetworkMount> mounts;
    const QStringList lines = QString::fromLocal8Bit(listing).split(QLatin1Char('\n'));
    for (const QString& text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        const QString address = match.captured(2);
        if (!networkSchemes().contains(schemeOf(address)))
            continue;
        mounts.append({match.captured(1), address});
    }
    return mounts;
}

QString gioFailureText(const QByteArray& errorOutput, int exitCode)
{
    const QString message = QString::fromLocal8Bit(errorOutput).trimmed();
    if (!message.isEmpty())
        return message;
    return QStringLiteral("gio wurde mit dem Code %1 beendet.").arg(exitCode);
}

}  // namespace platform
