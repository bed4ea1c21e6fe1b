// File and path helpers: path parts, the backup rename, permissions, forced deletion, file size, number parser.
#include "base/fileutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

namespace {

const QChar kSeparator = QLatin1Char('/');

// Index of the first character behind the folder part (0 when the path has no "/").
qsizetype fileNameStart(const QString& path) { return path.lastIndexOf(kSeparator) + 1; }

// Index of the extension's dot, or -1 when the file name has no dot.
qsizetype extensionStart(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= fileNameStart(path) ? dot : -1;
}

// The first count characters of text; a character outside the basic plane counts once, so a
// name is never cut between the two halves of a surrogate pair.
QString leadingCharacters(QStringView text, int count)
{
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken)
        end += (text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate()) ? 2 : 1;
    return text.left(end).toString();
}

// Only the bits of the mode count; the "User" flags of Qt describe the caller's access, which
// for root says nothing about the file.
constexpr QFile::Permissions kModeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
    | QFile::ExeOther;

// The platform's "archive only": the owner may write again; nothing is hidden or system here.
void setArchiveOnly(const QString& name, const QFileInfo& info)
{
    // A link has no mode of its own; changing it would change what it points to.
    if (info.isSymLink())
        return;
    QFile::setPermissions(name, (info.permissions() & kModeBits) | QFile::WriteOwner);
}

bool isExistingFile(const QString& name) { return !name.isEmpty() && QFileInfo(name).isFile(); }

bool hasWildcard(QStringView pattern)
{
    return pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'));
}

// "*" stands for any run of characters, "?" for exactly one; every other character for itself.
bool matchesPattern(const QList<uint>& name, const QList<uint>& pattern)
{
    qsizetype n = 0, p = 0;
    qsizetype starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::int32_t lowSizeBits(qint64 size) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(size)); }

}  // namespace

QString BackupFileName(const QString& FileName)
{
    const qsizetype dot = extensionStart(FileName);
    if (dot < 0)
        return FileName + QStringLiteral(".~");
    return FileName.left(dot) + QStringLiteral(".~")
        + leadingCharacters(QStringView(FileName).mid(dot + 1), 2);
}

void MakeBackupFile(const QString& FileName)
{
    if (!isExistingFile(FileName))
        return;
    const QString backup = BackupFileName(FileName);
    // An extension of a dot and three tildes names the file itself: deleting "the old backup"
    // would delete the very file about to be saved, so there is no backup for it.
    if (backup == FileName)
        return;
    if (IsReadOnlyFile(FileName))
        setArchiveOnly(FileName, QFileInfo(FileName));
    DeleteFileForced(backup);
    // Refuses an existing target, so a backup that could not be deleted leaves the file in place.
    QFile::rename(FileName, backup);
}

bool IsReadOnlyFile(const QString& FileName)
{
    if (FileName.isEmpty())
        return false;
    const QFileInfo info(FileName);
    return info.exists() && !info.permission(QFile::WriteOwner);
}

bool DeleteFileForced(const QString& FileName)
{
    if (FileName.isEmpty())
        return false;
    const QFileInfo info(FileName);
    // A link goes itself, never what it points to; folders and special files stay.
    if (!info.isSymLink() && !info.isFile())
        return false;
    setArchiveOnly(FileName, info);
    return QFile::remove(FileName);
}

std::int32_t GetFileSizeOf(const QString& FileName)
{
    const qsizetype nameStart = fileNameStart(FileName);
    const QString pattern = FileName.mid(nameStart);
    if (pattern.isEmpty())
        return -1;
    // "*" and "?" are ordinary characters in names here: a file of exactly this name is the one
    // meant, and the name stands for a pattern only when there is none.
    const QFileInfo info(FileName);
    if (info.isFile())
        return lowSizeBits(info.size());
    if (!hasWildcard(pattern))
        return -1;
    const QString folder = nameStart > 0 ? FileName.left(nameStart) : QStringLiteral(".");
    const QList<uint> wanted = pattern.toUcs4();
    // Sorted by name, so "the first match" is the same on every run.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (matchesPattern(entry.fileName().toUcs4(), wanted))
            return lowSizeBits(entry.size());
    }
    return -1;
}

void SplitFileName(const QString& FileName, QString& Dir, QString& Base, QString& Ext)
{
    const qsizetype nameStart = fileNameStart(FileName);
    const qsizetype dot = extensionStart(FileName);
    Dir = FileName.left(nameStart);
    Ext = dot >= 0 ? FileName.mid(dot) : QString();
    Base = FileName.mid(nameStart, (dot >= 0 ? dot : FileName.size()) - nameStart);
}

QString TrimBlanksAndControls(const QString& Text)
{
    qsizetype begin = 0, end = Text.size();
    while (begin < end && Text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && Text[end - 1].unicode() <= 32)
        --end;
    return Text.mid(begin, end - begin);
}

bool ParseInteger(const QString& Text, std::int32_t& Value)
{
    const QString number = TrimBlanksAndControls(Text);
    if (number.isEmpty())
        return false;

    Value = 0;
    qsizetype i = 0;
    const bool negative = number[0] == QLatin1Char('-');
    if (negative || number[0] == QLatin1Char('+'))
        ++i;
    if (i == number.size())
        return false;
    // Only digits: a decimal point or an exponent would make the text a real number, and a
    // line number that is not whole is refused rather than cut.
    qint64 magnitude = 0;
    constexpr qint64 kBeyondRange = qint64(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < number.size(); ++i) {
        const char16_t c = number[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = qMin(magnitude * 10 + (c - u'0'), kBeyondRange);
    }
    // The least accepted value is -2147483647: the lower bound is exclusive.
    if (magnitude >= kBeyondRange)
        return false;
    Value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}
