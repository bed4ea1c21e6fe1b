// Reading, writing and atomically replacing the REGEDIT4 file of the current user's registry hive.
#include "platform/services/hive.h"

#include "platform/core/cp1252.h"
#include "platform/services/posixfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// ---- names ---------------------------------------------------------------------------------

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Only ASCII letters are folded: folding single bytes beyond ASCII would mix up UTF-8 sequences.
bool sameName(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a.at(i)) != asciiLower(b.at(i)))
            return false;
    }
    return true;
}

bool isAtOrBelow(const QByteArray& path, const QByteArray& ancestor)
{
    if (path.size() < ancestor.size() || !sameName(path.left(ancestor.size()), ancestor))
        return false;
    return path.size() == ancestor.size() || path.at(ancestor.size()) == '\\';
}

int findKeyIndex(const HiveData& hive, const QByteArray& path)
{
    for (int i = 0; i < hive.keys.size(); ++i) {
        if (sameName(hive.keys.at(i).path, path))
            return i;
    }
    return -1;
}

// A key exists when it has a section of its own or a key below it has one.
bool keyPresent(const HiveData& hive, const QByteArray& path)
{
    if (sameName(path, kCurrentUserRoot))
        return true;
    for (const RegKey& key : hive.keys) {
        if (isAtOrBelow(key.path, path))
            return true;
    }
    return false;
}

const RegValue* findValue(const RegKey& key, const QByteArray& name)
{
    for (const RegValue& value : key.values) {
        if (sameName(value.name, name))
            return &value;
    }
    return nullptr;
}

void putValue(RegKey& key, const RegValue& value)
{
    for (RegValue& existing : key.values) {
        if (sameName(existing.name, value.name)) {
            existing.type = value.type;
            existing.data = value.data;
            return;
        }
    }
    key.values.append(value);
}

// The path from the root on; false for a path with an empty part or a line break, which no
// key can have (the line break could not be written into the file's key line).
bool fullKeyPath(const QString& key, QByteArray& full)
{
    full = kCurrentUserRoot;
    if (key.isEmpty())
        return true;
    const QByteArray sub = key.toUtf8();
    if (sub.contains('\n'))
        return false;
    for (const QByteArray& part : sub.split('\\')) {
        if (part.isEmpty())
            return false;
    }
    full += '\\';
    full += sub;
    return true;
}

// Gives every key on the path a section, as an export from the registry lists them.
int ensureKey(HiveData& hive, const QByteArray& full)
{
    const QList<QByteArray> parts = full.split('\\');
    QByteArray prefix = parts.first();
    int index = -1;
    for (qsizetype i = parts.size() == 1 ? 0 : 1; i < parts.size(); ++i) {
        if (i > 0)
            prefix += '\\' + parts.at(i);
        index = findKeyIndex(hive, prefix);
        if (index < 0) {
            hive.keys.append(RegKey{prefix, {}});
            index = int(hive.keys.size()) - 1;
        }
    }
    return index;
}

// ---- text form -----------------------------------------------------------------------------

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = asciiLower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool parseHexNumber(QByteArrayView digits, int maxDigits, quint32& number)
{
    if (digits.isEmpty() || digits.size() > maxDigits)
        return false;
    number = 0;
    for (char c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return false;
        number = number * 16 + quint32(d);
    }
    return true;
}

// A quoted text starting at `pos`; only \\ and \" are escapes, any other backslash is kept.
bool parseQuoted(const QByteArray& line, qsizetype& pos, QByteArray& text)
{
    ++pos;
    while (pos < line.size()) {
        const char c = line.at(pos++);
        if (c == '"')
            return true;
        if (c == '\\' && pos < line.size() && (line.at(pos) == '\\' || line.at(pos) == '"'))
            text += line.at(pos++);
        else
            text += c;
    }
    return false;
}

// Walks the list in place: a value of megabytes must not become one array per byte.
bool parseHexList(const QByteArray& list, QByteArray& bytes)
{
    const QByteArrayView all = QByteArrayView(list).trimmed();
    if (all.isEmpty())
        return true;
    bytes.reserve(bytes.size() + all.size() / 3 + 1);
    for (qsizetype start = 0;;) {
        const qsizetype comma = all.indexOf(',', start);
        const qsizetype end = comma < 0 ? all.size() : comma;
        quint32 byte = 0;
        if (!parseHexNumber(all.sliced(start, end - start).trimmed(), 2, byte))
            return false;
        bytes += char(byte);
        if (comma < 0)
            return true;
        start = comma + 1;
    }
}

class Parser {
public:
    explicit Parser(const QByteArray& text) : lines_(text.split('\n')) {}

    bool run(HiveData& hive)
    {
        while (line_ < lines_.size() && lines_.at(line_).trimmed().isEmpty())
            ++line_;
        if (line_ == lines_.size())
            return true;
        if (lines_.at(line_++).trimmed() != "REGEDIT4")
            return false;
        int current = -1;
        for (; line_ < lines_.size(); ++line_) {
            const QByteArray line = lines_.at(line_).trimmed();
            if (line.startsWith('[')) {
                if (!line.endsWith(']') || line.size() < 3 || line.at(1) == '-')
                    return false;
                const QByteArray path = line.mid(1, line.size() - 2);
                current = findKeyIndex(hive, path);
                if (current < 0) {
                    hive.keys.append(RegKey{path, {}});
                    current = int(hive.keys.size()) - 1;
                }
            } else if (line.startsWith('"') || line.startsWith('@')) {
                RegValue value;
                if (current < 0 || !parseValue(line, value))
                    return false;
                putValue(hive.keys[current], value);
            }
            // Any other line is a comment.
        }
        return true;
    }

private:
    bool parseValue(const QByteArray& line, RegValue& value)
    {
        qsizetype pos = 0;
        if (line.at(0) == '@')
            pos = 1;
        else if (!parseQuoted(line, pos, value.name))
            return false;
        while (pos < line.size() && (line.at(pos) == ' ' || line.at(pos) == '\t'))
            ++pos;
        if (pos == line.size() || line.at(pos) != '=')
            return false;
        const QByteArray rest = line.mid(pos + 1).trimmed();
        const QByteArray lower = rest.toLower();
        if (rest.startsWith('"')) {
            qsizetype at = 0;
            if (!parseQuoted(rest, at, value.data) || at != rest.size())
                return false;
            value.type = REG_SZ;
            value.data += '\0';
            return true;
        }
        if (lower.startsWith("dword:")) {
            quint32 number = 0;
            if (!parseHexNumber(rest.mid(6), 8, number))
                return false;
            value.type = REG_DWORD;
            for (int i = 0; i < 4; ++i)
                value.data += char((number >> (8 * i)) & 0xff);
            return true;
        }
        if (lower.startsWith("hex:")) {
            value.type = REG_BINARY;
            return parseHexData(rest.mid(4), value.data);
        }
        if (lower.startsWith("hex(")) {
            const qsizetype close = rest.indexOf("):");
            if (close < 0 || !parseHexNumber(rest.mid(4, close - 4), 8, value.type))
                return false;
            return parseHexData(rest.mid(close + 2), value.data);
        }
        return false;
    }

    // The byte list may go on over further lines, each line before ending in "\".
    bool parseHexData(QByteArray list, QByteArray& bytes)
    {
        list = list.trimmed();
        while (list.endsWith('\\')) {
            if (++line_ == lines_.size())
                return false;
            list.chop(1);
            list += lines_.at(line_).trimmed();
        }
        return parseHexList(list, bytes);
    }

    QList<QByteArray> lines_;
    qsizetype line_ = 0;
};

QByteArray quoted(const QByteArray& text)
{
    QByteArray out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// A REG_SZ goes into quotes only when it is one text with its terminating zero and no control
// byte: anything else could not come back byte for byte.
bool isPlainText(const RegValue& value)
{
    if (value.type != REG_SZ || !value.data.endsWith('\0'))
        return false;
    for (qsizetype i = 0; i + 1 < value.data.size(); ++i) {
        if (static_cast<unsigned char>(value.data.at(i)) < 0x20)
            return false;
    }
    return true;
}

void formatValue(const RegValue& value, QByteArray& out)
{
    QByteArray line = value.name.isEmpty() ? QByteArray("@") : quoted(value.name);
    line += '=';
    if (isPlainText(value)) {
        out += line + quoted(value.data.chopped(1)) + '\n';
        return;
    }
    if (value.type == REG_DWORD && value.data.size() == 4) {
        quint32 number = 0;
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | static_cast<unsigned char>(value.data.at(i));
        out += line + "dword:" + QByteArray::number(number, 16).rightJustified(8, '0') + '\n';
        return;
    }
    line += value.type == REG_BINARY ? QByteArray("hex:")
                                     : "hex(" + QByteArray::number(value.type, 16) + "):";
    static const char digits[] = "0123456789abcdef";
    out += line;
    qsizetype lineLength = line.size();
    for (qsizetype i = 0; i < value.data.size(); ++i) {
        const bool last = i + 1 == value.data.size();
        const qsizetype itemLength = last ? 2 : 3;
        if (i > 0 && lineLength + itemLength > 77) {
            out += "\\\n  ";
            lineLength = 2;
        }
        const auto byte = static_cast<unsigned char>(value.data.at(i));
        out += digits[byte >> 4];
        out += digits[byte & 0xf];
        if (!last)
            out += ',';
        lineLength += itemLength;
    }
    out += '\n';
}

// Length of the valid UTF-8 sequence that starts the bytes (RFC 3629: no overlong forms, no
// surrogates, nothing beyond U+10FFFF), 0 when none does.
int utf8SequenceLength(QByteArrayView bytes)
{
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : low;
        high = lead == 0xed ? 0x9f : high;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : low;
        high = lead == 0xf4 ? 0x8f : high;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    }
    return length;
}

// ---- files ---------------------------------------------------------------------------------

enum class FileState { Missing, Ok, NotOpenable, Failed };

// Whether this user may have a file in a folder, as the system answers it: no right, a read-only
// file system, something other than a folder in the way (Denied), or a failure of the system
// itself such as a full disk or an I/O error (Failed).
enum class Access { Granted, Denied, Failed };

Access accessAfter(int error)
{
    return (error == EACCES || error == EPERM || error == EROFS || error == ENOTDIR || error == ENOENT)
               ? Access::Denied
               : Access::Failed;
}

// A hive is replaced by a rename in its folder, so that folder must let this user create files.
Access folderAccess(const QByteArray& folder)
{
    struct stat info {};
    if (::stat(folder.constData(), &info) != 0)
        return accessAfter(errno);
    if (!S_ISDIR(info.st_mode))
        return Access::Denied;
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return accessAfter(errno);
    return Access::Granted;
}

// Creates the folder and every missing folder above it.
Access makeFolder(const QByteArray& folder)
{
    struct stat info {};
    if (::stat(folder.constData(), &info) != 0) {
        if (errno != ENOENT)
            return accessAfter(errno);
        const QByteArray parent = folderOf(folder);
        if (parent != folder) {
            const Access above = makeFolder(parent);
            if (above != Access::Granted)
                return above;
        }
        if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
            return accessAfter(errno);
    }
    return folderAccess(folder);
}

// Reads the hive file (links already followed) whole, but only when this user may both read and
// replace it: the registry opens every key with full access, and a hive that may not be written
// counts as not openable.
FileState readHiveFile(const QByteArray& path, QByteArray& bytes, mode_t& mode)
{
    bytes.clear();
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? FileState::Missing : FileState::NotOpenable;
    if (folderAccess(folderOf(path)) != Access::Granted)
        return FileState::NotOpenable;
    // Not blocking: a FIFO put in the hive's place must not stop the editor.
    Fd file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return errno == ENOENT ? FileState::Missing : FileState::NotOpenable;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return FileState::Failed;
    if (!S_ISREG(info.st_mode))
        return FileState::NotOpenable;
    mode = info.st_mode & 07777;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileState::Failed;
        if (n == 0)
            return FileState::Ok;
        bytes.append(buffer, n);
    }
}

FileState loadHive(const QString& filePath, HiveData& hive)
{
    QByteArray path = QFile::encodeName(filePath);
    if (resolveLinks(path) != 0)
        return FileState::NotOpenable;
    QByteArray bytes;
    mode_t mode = 0;
    const FileState state = readHiveFile(path, bytes, mode);
    if (state == FileState::Ok)
        parseHive(bytes, hive);
    return state;
}

// Keeps the bytes of a hive that does not parse under a new name, never over an earlier copy.
bool keepAside(const QString& prefix, const QByteArray& bytes)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n <= 1000; ++n) {
        const QString name = n == 1 ? prefix + stamp : prefix + stamp + QLatin1Char('-') + QString::number(n);
        Fd copy(::open(QFile::encodeName(name).constData(),
                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (copy.get() < 0 && errno == EEXIST)
            continue;
        if (copy.get() < 0)
            return false;
        const bool ok = writeAll(copy.get(), bytes.constData(), bytes.size()) == 0 && ::fsync(copy.get()) == 0;
        if (::close(copy.release()) == 0 && ok)
            return true;
        ::unlink(QFile::encodeName(name).constData());
        return false;
    }
    return false;
}

}  // namespace

bool parseHive(const QByteArray& text, HiveData& hive)
{
    hive.keys.clear();
    if (Parser(text).run(hive))
        return true;
    hive.keys.clear();
    return false;
}

QByteArray formatHive(const HiveData& hive)
{
    QByteArray out = "REGEDIT4\n";
    for (const RegKey& key : hive.keys) {
        out += "\n[" + key.path + "]\n";
        for (const RegValue& value : key.values)
            formatValue(value, out);
    }
    out += '\n';
    return out;
}

QString hiveText(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int length = utf8SequenceLength(bytes.sliced(at));
        if (length > 0) {
            at += length;
            continue;
        }
        text += QString::fromUtf8(bytes.sliced(start, at - start));
        text += QChar(cp1252ToUnicode(static_cast<unsigned char>(bytes.at(at))));
        start = ++at;
    }
    text += QString::fromUtf8(bytes.sliced(start));
    return text;
}

QString currentUserHivePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/tarnex/registry.reg");
}

Hive::Hive(QString filePath) : filePath_(std::move(filePath)) {}

Hive Hive::currentUser()
{
    return Hive(currentUserHivePath());
}

bool Hive::keyExists(const QString& key) const
{
    QByteArray full;
    HiveData hive;
    if (!fullKeyPath(key, full))
        return false;
    const FileState state = loadHive(filePath_, hive);
    return (state == FileState::Ok || state == FileState::Missing) && keyPresent(hive, full);
}

HiveLookup Hive::queryValue(const QString& key, const QString& name) const
{
    HiveLookup result;
    QByteArray full;
    HiveData hive;
    if (!fullKeyPath(key, full))
        return result;
    const FileState state = loadHive(filePath_, hive);
    if ((state != FileState::Ok && state != FileState::Missing) || !keyPresent(hive, full))
        return result;
    result.status = HiveLookup::ValueMissing;
    const int index = findKeyIndex(hive, full);
    const RegValue* value = index < 0 ? nullptr : findValue(hive.keys.at(index), name.toUtf8());
    if (value) {
        result.status = HiveLookup::Found;
        result.value = *value;
    }
    return result;
}

HiveWriteResult Hive::setValue(const QString& key, const QString& name, quint32 type,
                               const QByteArray& data) const
{
    QByteArray full;
    if (!fullKeyPath(key, full))
        return HiveWriteResult::KeyNotOpened;
    const RegValue value{name.toUtf8(), type, data};
    // A value line cannot hold a line break in its name.
    if (value.name.contains('\n'))
        return HiveWriteResult::Refused;

    // A link in the hive's place stays: the file it leads to is the one replaced.
    QByteArray file = QFile::encodeName(QFileInfo(filePath_).absoluteFilePath());
    if (resolveLinks(file) != 0)
        return HiveWriteResult::KeyNotOpened;
    if (::faccessat(AT_FDCWD, file.constData(), R_OK | W_OK, AT_EACCESS) != 0 && errno != ENOENT
        && errno != ENOTDIR)
        return HiveWriteResult::KeyNotOpened;
    // A hive that this user may not create counts as a key that can be neither opened nor
    // created; only a system that fails to store what may be stored refuses the value.
    const QByteArray folder = folderOf(file);
    for (const Access access : {makeFolder(QFile::encodeName(QFileInfo(filePath_).absolutePath())),
                                folderAccess(folder)}) {
        if (access == Access::Denied)
            return HiveWriteResult::KeyNotOpened;
        if (access == Access::Failed)
            return HiveWriteResult::Refused;
    }

    // The lock file is never replaced, so every writer locks the same inode; the kernel drops
    // the lock of a process that dies.
    Fd lock(::open(QFile::encodeName(lockFilePath()).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (lock.get() < 0)
        return HiveWriteResult::Refused;
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return HiveWriteResult::Refused;
    }

    // Read again under the lock: another editor may have written since.
    QByteArray old;
    mode_t mode = 0;
    const FileState state = readHiveFile(file, old, mode);
    if (state == FileState::NotOpenable)
        return HiveWriteResult::KeyNotOpened;
    if (state == FileState::Failed)
        return HiveWriteResult::Refused;
    HiveData hive;
    if (state == FileState::Ok && !parseHive(old, hive) && !keepAside(brokenCopyPrefix(), old))
        return HiveWriteResult::Refused;
    putValue(hive.keys[ensureKey(hive, full)], value);
    const QByteArray text = formatHive(hive);

    // One fixed temporary name: a writer killed half-way leaves one stale file that the next
    // writer overwrites, never a growing pile.
    const QByteArray temp = file + ".tmp";
    Fd out(::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (out.get() < 0)
        return HiveWriteResult::Refused;
    bool ok = (state != FileState::Ok || ::fchmod(out.get(), mode) == 0) && writeAll(out.get(), text.constData(), text.size()) == 0
              && ::fsync(out.get()) == 0;
    ok = ::close(out.release()) == 0 && ok;
    if (!ok || ::rename(temp.constData(), file.constData()) != 0) {
        ::unlink(temp.constData());
        return HiveWriteResult::Refused;
    }
    return syncFolder(folder) ? HiveWriteResult::Written : HiveWriteResult::Refused;
}

}  // namespace platform
