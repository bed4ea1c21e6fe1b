// Unit-test support: a temporary XDG_CONFIG_HOME for the registry file, restored afterwards.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

class ConfigHome {
public:
    // The old value is read in the initialisers, before the body replaces it. The flag is needed
    // because qgetenv() gives an empty array for an unset variable as well as for an empty one.
    ConfigHome()
        : hadConfigHome_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), oldConfigHome_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path()));
    }
    // Runs before dir_ is destroyed and its folder removed.
    ~ConfigHome()
    {
        if (hadConfigHome_)
            qputenv("XDG_CONFIG_HOME", oldConfigHome_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool hadConfigHome_;
    QByteArray oldConfigHome_;
};
