// The current user's registry hive (HKEY_CURRENT_USER), kept as a REGEDIT4 text file on disk.
//
// Every operation opens the file, acts and lets go of it; nothing is cached between calls, so two
// running editors see each other's values. A write replaces the file as a whole and atomically,
// under a lock shared by all processes of the user, so no value is lost to a concurrent writer or
// to a writer killed half-way. A symbolic link in the hive's place is followed: the file it leads
// to is replaced, beside itself, and the link stays.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// Value types, numbered as Windows numbers them (the number is what "hex(N):" carries).
enum : quint32 {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

inline constexpr const char* kCurrentUserRoot = "HKEY_CURRENT_USER";

// One named value; texts hold their bytes exactly as stored, a REG_SZ its terminating zero too.
struct RegValue {
    QByteArray name;  // empty: the key's default value, written "@"
    quint32 type = REG_NONE;
    QByteArray data;
};

struct RegKey {
    QByteArray path;  // from the root on: "HKEY_CURRENT_USER\SOFTWARE\KESTRAN"
    QList<RegValue> values;
};

// The content of a hive file: its keys in file order, each path once (paths compare without
// regard to ASCII case, as the registry compares them).
struct HiveData {
    QList<RegKey> keys;
};

// Reads the REGEDIT4 text form. Returns false when the text is not one (no header, a broken key
// or value line, a value outside any key); `hive` is then empty. An empty text is an empty hive.
bool parseHive(const QByteArray& text, HiveData& hive);
// The REGEDIT4 text of a hive; parseHive gives back the same keys and values byte for byte.
QByteArray formatHive(const HiveData& hive);

// The characters of a text stored in the hive. The hive holds texts as UTF-8; a byte that is no
// part of a valid UTF-8 sequence (a hand-edited hive, one converted from a 1252 export) is read
// as its 1252 character, so no text is lost to replacement characters.
QString hiveText(QByteArrayView bytes);

// $XDG_CONFIG_HOME/tarnex/registry.reg, with ~/.config when the variable is unset or not
// absolute. Looked up at every call.
QString currentUserHivePath();

struct HiveLookup {
    enum Status {
        KeyNotOpened,  // no such key, or the hive cannot be both read and replaced by this user
        ValueMissing,
        Found,
    };
    Status status = KeyNotOpened;
    RegValue value;
};

enum class HiveWriteResult {
    Written,
    // The hive, or its folder, may not be written or created by this user (or the key path is not
    // valid): nothing changed.
    KeyNotOpened,
    Refused,       // the new hive could not be stored (disk full, quota, I/O error, ...): nothing changed
};

// A hive file. Key paths are given below the root, with "\" between the parts and no leading
// "\" ("SOFTWARE\KESTRAN\TARNEX"); an empty path is the root key itself.
class Hive {
public:
    explicit Hive(QString filePath);
    // The hive at currentUserHivePath().
    static Hive currentUser();

    const QString& filePath() const { return filePath_; }

    // Whether the key could be opened with full access right now.
    bool keyExists(const QString& key) const;
    HiveLookup queryValue(const QString& key, const QString& name) const;
    // Sets one value, creating the key and every missing key above it; a value of that name is
    // replaced whatever its type. A hive file that does not parse is first kept aside under a
    // name of its own in the same folder (see brokenCopyPrefix).
    HiveWriteResult setValue(const QString& key, const QString& name, quint32 type,
                             const QByteArray& data) const;

    // Names of the side files in the hive's folder. The new hive is written beside the file it
    // replaces, under that file's name and ".tmp" (beside a link's target, for a link).
    QString lockFilePath() const { return filePath_ + QStringLiteral(".lock"); }
    // Kept-aside copies are named this plus a time stamp (and a number when that is taken).
    QString brokenCopyPrefix() const { return filePath_ + QStringLiteral(".broken-"); }

private:
    QString filePath_;
};

}  // namespace platform
