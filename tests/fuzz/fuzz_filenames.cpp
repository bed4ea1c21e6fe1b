// Fuzzes the path rules: the parts of a name join back to it, and the backup step touches no file but the name and its backup.
#include "base/fileutils.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool validUtf16(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && (i + 1 == text.size() || !text[++i].isLowSurrogate()))
            return false;
        if (text[i].isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate()))
            return false;
    }
    return true;
}

void checkParts(const QString& name)
{
    QString dir, base, ext;
    SplitFileName(name, dir, base, ext);
    check(dir + base + ext == name);
    check(dir.isEmpty() || dir.endsWith(QLatin1Char('/')));
    check(!base.contains(QLatin1Char('/')) && !ext.contains(QLatin1Char('/')));
    // The extension is the last dot of the file name on; without one, the base has no dot.
    check(ext.isEmpty() || (ext.startsWith(QLatin1Char('.')) && ext.lastIndexOf(QLatin1Char('.')) == 0));
    check(!ext.isEmpty() || !base.contains(QLatin1Char('.')));

    // The backup stays in the folder, keeps the base, and its extension is ".~" and at most two
    // characters of the old one, never cut inside a surrogate pair.
    const QString backup = BackupFileName(name);
    QString backupDir, backupBase, backupExt;
    SplitFileName(backup, backupDir, backupBase, backupExt);
    check(backupDir == dir);
    check(backupBase == base);
    check(backupExt.startsWith(QStringLiteral(".~")));
    check(backupExt.mid(2).toUcs4().size() <= 2);
    check(ext.mid(1, backupExt.size() - 2) == backupExt.mid(2));
    check(validUtf16(backup) || !validUtf16(name));
    // Only an extension of a dot and three tildes names the file itself.
    check((backup == name) == (ext == QStringLiteral(".~~~")));
}

// In a folder of its own: the file, its old backup and neighbours that look alike. The backup
// step may only turn the file into the backup; every other file keeps its content.
void checkBackupOnDisk(const QString& name)
{
    static QTemporaryDir folder;
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString file = name.mid(slash + 1);
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..") || file.contains(QChar(0))
        || QFile::encodeName(file).size() > 200)
        return;
    QDir dir(folder.path());
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(entry);

    const QString target = folder.filePath(file);
    const QString backup = BackupFileName(target);
    QString d, base, ext;
    SplitFileName(file, d, base, ext);
    QSet<QString> others{backup};
    for (const QString& neighbour : {file + QStringLiteral("x"), base, base + QStringLiteral(".~"), QStringLiteral("nachbar.txt")})
        if (!neighbour.isEmpty() && neighbour != QLatin1String(".") && neighbour != QLatin1String(".."))
            others.insert(folder.filePath(neighbour));
    others.remove(target);
    auto put = [](const QString& path, const QByteArray& bytes) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    auto content = [](const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<fehlt>");
    };
    if (!put(target, "neu"))
        return;
    for (const QString& other : others)
        check(put(other, QFile::encodeName(other)));

    MakeBackupFile(target);

    if (backup == target) {
        check(content(target) == "neu");
    } else {
        check(!QFile::exists(target));
        check(content(backup) == "neu");
    }
    for (const QString& other : others)
        check(other == backup || content(other) == QFile::encodeName(other));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkParts(name);
    checkBackupOnDisk(name);
    return 0;
}
