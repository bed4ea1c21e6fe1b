// The base library's start-up: ExeDir from the running program's own file.
#include "base/exedir.h"

#include "base/recentfiles.h"

#include <QFile>

QString ExeDir;

QString AddTrailingBackslash(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString ExeDirFromProgramPath(const QString& programPath)
{
    const qsizetype cut = programPath.lastIndexOf(QLatin1Char('/'));
    return AddTrailingBackslash(programPath.left(cut + 1));
}

void InitializeBase()
{
    // The kernel's link names the program file itself, not the first word of the command line.
    ExeDir = ExeDirFromProgramPath(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    MaxRecent = 8;
}
