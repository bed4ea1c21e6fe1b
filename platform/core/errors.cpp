// German messages of the class library's error classes.
#include "platform/core/errors.h"

namespace platform {

// The initialiser reads message_ rather than the parameter, which has already been moved from;
// this needs message_ declared before utf8_. Keeping the UTF-8 bytes as a member lets what()
// return a pointer that stays valid as long as the exception, with no conversion inside a noexcept
// function.
Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

QString EInOutError::textFor(int code)
{
    switch (code) {
    case 2: return QStringLiteral("Datei nicht gefunden");
    case 3: return QStringLiteral("Ungültiger Dateiname");
    case 4: return QStringLiteral("Zu viele geöffnete Dateien");
    case 5: return QStringLiteral("Dateizugriff verweigert");
    case 101: return QStringLiteral("Zu wenig Speicherplatz");
    // A code without a text of its own stays readable by its number: 103 gives "E/A-Fehler 103".
    default: return QStringLiteral("E/A-Fehler %1").arg(code);
    }
}

// textFor is static, so it can run here before the base class exists.
EInOutError::EInOutError(int code) : Exception(textFor(code)), code_(code) {}

EFOpenError::EFOpenError(const QString& fileName)
    : Exception(QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(fileName)) {}

EFCreateError::EFCreateError(const QString& fileName)
    : Exception(QStringLiteral("Datei %1 kann nicht erstellt werden").arg(fileName)) {}

EWriteError::EWriteError() : Exception(QStringLiteral("Stream-Schreibfehler")) {}

ERangeError::ERangeError() : Exception(QStringLiteral("Fehler bei Bereichsprüfung")) {}

EMemoCapacity::EMemoCapacity() : Exception(QStringLiteral("Text überschreitet Memo-Kapazität")) {}

ERegistryException::ERegistryException(const QString& valueName)
    : Exception(QStringLiteral("Fehler beim Setzen der Daten für '%1'").arg(valueName)) {}

}  // namespace platform
