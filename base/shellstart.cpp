// The shell start's error texts and the command interpreter from the environment.
#include "base/shellstart.h"

#include "base/messages.h"
#include "platform/services/shell.h"

#include <QApplication>

namespace {

// Upper case by ASCII rules only: letters beyond a to z stay as they are.
QString asciiUpper(QString text)
{
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

// The extension runs from the last dot on, with no backslash, colon or slash after that dot; it reads ".EXE"
// or ".COM" exactly when the name ends so, as neither holds a dot or a separator.
bool isProgramName(const QString& file)
{
    const QString upper = asciiUpper(file);
    return upper.endsWith(QLatin1String(".EXE")) || upper.endsWith(QLatin1String(".COM"));
}

// The reason line for a code; empty for the codes the table gives no reason for.
QString reasonFor(std::uint32_t code)
{
    switch (code) {
    case 0:
    case 8: return QStringLiteral("Zu wenig Speicher");
    case 2: return QStringLiteral("Das Programm existiert nicht");
    case 3: return QStringLiteral("Der Pfad wurde nicht gefunden");
    case 5: return QStringLiteral("Auf das Programm konnte nicht zugegriffen werden. Zugriffsverweigerung");
    case 11: return QStringLiteral("Das Programm ist fehlerhaft");
    case 26: return QStringLiteral("Zugriff verweigert. A sharing violation occurred.");
    case 27: return QStringLiteral("Die Dateizuordnung ist fehlerhaft oder nicht vorhanden");
    case 28:
    case 29:
    case 30: return QStringLiteral("DDE Fehler");
    case 31: return QStringLiteral("Für diese Datei existiert keine Verknüpfung");
    case 32: return QStringLiteral("Die DLL konnte nicht gefunden werden");
    default: return QString();
    }
}

}  // namespace

QString ShellOpenErrorText(const QString& file, std::int32_t result)
{
    const auto code = static_cast<std::uint32_t>(result);
    if (code > 32)
        return QString();
    if (code == 2 && !isProgramName(file))
        return QString();
    QString text = QStringLiteral("Fehler beim Aufruf der Datei/des Programms\r\n") + file;
    const QString reason = reasonFor(code);
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    return text;
}

std::int32_t ShellOpen(const QString& file, const QString& parameters, const QString& directory, int showCommand)
{
    const std::int32_t result = platform::ShellExecuteA(QApplication::activeWindow(), QStringLiteral("open"), file,
                                                        parameters, directory, showCommand);
    const QString text = ShellOpenErrorText(file, result);
    if (!text.isEmpty())
        ShowError(QStringLiteral("Fehler"), text);
    return result;
}

QString GetComSpec()
{
    if (qEnvironmentVariableIsSet("COMSPEC"))
        return qEnvironmentVariable("COMSPEC");
    return qEnvironmentVariable("SHELL");
}
