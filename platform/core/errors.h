// The class library's error classes with their German messages; the default handler shows them.
#pragma once

#include <QString>
#include <exception>

namespace platform {

// Base of every error the editor raises; carries the message the user sees.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// Run-time library input/output error with its error code (2, 3, 4, 5, 101, ...).
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);
    int errorCode() const { return code_; }
    static QString textFor(int code);

private:
    int code_;
};

// "Datei %s kann nicht geöffnet werden"
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const QString& fileName);
};

// "Datei %s kann nicht erstellt werden"
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const QString& fileName);
};

// "Stream-Schreibfehler"
class EWriteError : public Exception {
public:
    EWriteError();
};

// "Fehler bei Bereichsprüfung"
class ERangeError : public Exception {
public:
    ERangeError();
};

// "Text überschreitet Memo-Kapazität"
class EMemoCapacity : public Exception {
public:
    EMemoCapacity();
};

// "Fehler beim Setzen der Daten für '%s'"
class ERegistryException : public Exception {
public:
    explicit ERegistryException(const QString& valueName);
};

}  // namespace platform
