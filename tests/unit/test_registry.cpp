// Tests of the typed registry reads and writes over a real hive file.
#include "base/registry.h"

#include "platform/core/errors.h"
#include "platform/services/hive.h"

#include "support/confighome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <dirent.h>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// The typed functions take the key with a leading backslash and Hive takes it without; both
// constants name the same key.
const QString kKey = QStringLiteral("\\SOFTWARE\\KESTRAN\\TEST");
const QString kSubKey = QStringLiteral("SOFTWARE\\KESTRAN\\TEST");
// The user and group id that a child running as root changes to.
constexpr uid_t kNobody = 65534;

// Puts the low byte first whatever the machine's own order: 300 gives 2c 01 00 00, and 0xffff8000
// gives 00 80 ff ff.
QByteArray dword(quint32 n)
{
    QByteArray data;
    for (int i = 0; i < 4; ++i)
        data += char((n >> (8 * i)) & 0xff);
    return data;
}

// Goes around the typed writers, so that a case can store data they would not write, such as a
// DWORD of two bytes or text without its zero. A failed ASSERT leaves only this function; the case
// goes on, but the test counts as failed.
void store(const QString& name, quint32 type, const QByteArray& data)
{
    ASSERT_EQ(Hive::currentUser().setValue(kSubKey, name, type, data), HiveWriteResult::Written);
}

// Gives the type in decimal and the data in hex, so one comparison checks both: a DWORD of 1 reads
// "4:01000000".
QString raw(const QString& key, const QString& name)
{
    const HiveLookup found = Hive::currentUser().queryValue(key, name);
    if (found.status != HiveLookup::Found)
        return QStringLiteral("none");
    return QStringLiteral("%1:%2").arg(found.value.type).arg(QString::fromLatin1(found.value.data.toHex()));
}

// The count includes "." and ".." and the descriptor of the listing itself. These are the same in
// each call, so only the difference between two counts means something.
int openFdCount()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir))
            ++count;
        ::closedir(dir);
    }
    return count;
}

// How a case runs: here, or in a child process as a user who may not write the hive, or in a
// child as another user who finds the files as the case arranged them by their modes (root,
// who may write anything, drops to that user), or in a child whose files may not grow beyond a
// few kilobytes.
enum class RunAs { ThisProcess, OtherUser, OtherUserAsArranged, SmallFileLimit };

// prepare runs in the test process, before act, even when act runs in a child. act gives its
// result as text, because text can be sent through a pipe and compared with expected.
// hiveUnchanged asks for the hive's bytes to be the same before and after act.
struct Case {
    const char* what;
    std::function<void()> prepare;
    RunAs runAs;
    std::function<QString()> act;
    QString expected;
    bool hiveUnchanged;
};

// Turns a raised platform::Exception into text, so that a case can expect an error like any other
// result and a child can send it to the parent. Other exception types pass through.
QString outcome(const std::function<QString()>& act)
{
    try {
        return act();
    } catch (const platform::Exception& error) {
        return QStringLiteral("raised: ") + error.message();
    }
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
    }

    QString folder() const { return home_.path() + QStringLiteral("/tarnex"); }
    QString hivePath() const { return folder() + QStringLiteral("/registry.reg"); }
    // A hive that cannot be opened gives a marker instead of an empty array, so a write that
    // creates an empty file still shows as a change.
    QByteArray hiveBytes() const
    {
        QFile file(hivePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    // Runs the action in a child process set up as asked; the child reports through a pipe.
    QString runInChild(RunAs runAs, const std::function<QString()>& act)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return QStringLiteral("no pipe");
        const pid_t child = ::fork();
        if (child < 0)
            return QStringLiteral("no fork");
        if (child == 0) {
            ::close(fds[0]);
            QString result;
            // A setup that fails becomes the result. It matches no expected text, so the case
            // fails with the reason instead of running act with the wrong rights.
            if (runAs == RunAs::OtherUser && !becomeOtherUser())
                result = QStringLiteral("could not drop privileges");
            else if (runAs == RunAs::OtherUserAsArranged && !dropPrivileges())
                result = QStringLiteral("could not drop privileges");
            else if (runAs == RunAs::SmallFileLimit && !limitFileSize())
                result = QStringLiteral("could not limit the file size");
            else
                result = outcome(act);
            const QByteArray bytes = result.toUtf8();
            // A short or failed write ends in exit code 1, which the parent reports as a failed
            // child. _exit runs no destructors, so the child's copy of the fixture does not clear
            // away the settings home that the parent still uses.
            const bool sent = ::write(fds[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
            ::_exit(sent ? 0 : 1);
        }
        ::close(fds[1]);
        QByteArray bytes;
        char buffer[4096];
        ssize_t n;
        // read returns 0 only when no write end is open any more, which is why the parent closed
        // its own above. Reading comes before waitpid, since a child whose result fills the pipe
        // would wait for a reader and never end.
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // This also covers a child ended by a signal, for which WIFEXITED is false.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return QStringLiteral("child failed");
        return QString::fromUtf8(bytes);
    }

    // The hive stays readable, but the user who runs the action is not its owner and may not
    // write it (root may write anything, so root hands the files to another user and drops).
    bool becomeOtherUser()
    {
        // Without root nothing can be handed over, and nothing needs to be: mode 0444 from
        // readOnlyHive already denies writing to an ordinary user, even the owner.
        if (::geteuid() != 0)
            return true;
        const QByteArray top = QFile::encodeName(home_.path());
        const QByteArray dir = QFile::encodeName(folder());
        const QByteArray hive = QFile::encodeName(hivePath());
        // Changing modes and owners needs root, so dropping the rights comes last. The home gets
        // 0755 because the loop sets it to 0700, which would keep the other user out. Afterwards
        // the child owns both the folder and the hive, so it is the hive's own mode 0444 that
        // denies the write.
        return ::chmod(top.constData(), 0755) == 0 && ::chown(dir.constData(), kNobody, kNobody) == 0
               && ::chown(hive.constData(), kNobody, kNobody) == 0 && dropPrivileges();
    }

    static bool dropPrivileges()
    {
        if (::geteuid() != 0)
            return true;
        // The order matters: once setuid has given up root, the groups can no longer be changed.
        // Called as root, setuid sets the real, effective and saved ids, so the child cannot go
        // back. The last check makes sure that the change took effect.
        return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0
               && ::geteuid() == kNobody;
    }

    // Every name below the settings home, to show what a write left there.
    QString namesInHome() const
    {
        QStringList names;
        // Hidden names are listed too, so that a lock or temporary file left by a refused write
        // shows up in the result.
        QDirIterator it(home_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names.append(it.next().mid(home_.path().size() + 1));
        // The iterator promises no order, and the expected texts are compared as a whole.
        names.sort();
        return names.join(QLatin1Char(' '));
    }

    // chmod does not go through the umask, so modes such as 0666 and 0777 arrive as given.
    void setMode(const QString& path, mode_t mode) const { ::chmod(QFile::encodeName(path).constData(), mode); }

    static bool limitFileSize()
    {
        // A file written past the limit then fails with EFBIG instead of ending the process.
        ::signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes hold the small hive that the case prepares, but not one with the text of 6000
        // characters.
        const rlimit limit{4096, 4096};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }

    ConfigHome home_;
};

}  // namespace

TEST_F(RegistryTest, ReadsAndWritesFollowTheRegistryRules)
{
    auto nothing = [] {};
    // Makes the key exist without the value V. That is a case of its own: a text read gives the
    // default when the key is missing, but an empty text when only the value is.
    auto someValue = [] { store(QStringLiteral("Other"), REG_SZ, QByteArray("x") + '\0'); };
    auto readString = [] { return ReadRegString(kKey, QStringLiteral("V"), QStringLiteral("dflt")); };
    auto readInteger = [] { return QString::number(ReadRegInteger(kKey, QStringLiteral("V"), 7)); };
    // Returns a function that holds its own copy of the default, because it runs long after this
    // call has ended. storeV does the same with its type and data.
    auto readBool = [](bool dflt) {
        return [dflt] { return ReadRegBool(kKey, QStringLiteral("V"), dflt) ? QStringLiteral("true") : QStringLiteral("false"); };
    };
    auto storeV = [](quint32 type, QByteArray data) { return [type, data] { store(QStringLiteral("V"), type, data); }; };
    // The values must be stored before the mode changes. Both differ from the defaults, "stored"
    // from "dflt" and 5 from 7, so a result shows whether the hive was read.
    auto readOnlyHive = [this] {
        store(QStringLiteral("V"), REG_SZ, QByteArray("stored") + '\0');
        store(QStringLiteral("N"), REG_DWORD, dword(5));
        ::chmod(QFile::encodeName(hivePath()).constData(), 0444);
    };
    const QString big(6000, QLatin1Char('x'));
    // A user who may not write the settings writes and reads: nothing is reported, nothing made.
    auto writeAndReadAsIs = [this] {
        // One write goes to the key that some cases have stored and one to a new key. An error
        // would replace the whole sentence by "raised: ...", and files made on the way would show
        // in the list of names.
        WriteRegString(kKey, QStringLiteral("V"), QStringLiteral("new"));
        WriteRegBool(QStringLiteral("\\NEU"), QStringLiteral("B"), true);
        return QStringLiteral("silent, read %1, home holds '%2'")
            .arg(ReadRegString(kKey, QStringLiteral("V"), QStringLiteral("dflt")), namesInHome());
    };

    // Integers and Booleans fall back to the default when the type is not DWORD or the data is
    // empty or longer than four bytes. Shorter data is filled up with zeros: 2c 01 is 0x012c, or
    // 300. Text ends at its first zero byte, and data without bytes reads as empty text, whatever
    // the type.
    const QList<Case> cases = {
        {"text, key missing", nothing, RunAs::ThisProcess, readString, "dflt", false},
        {"integer, key missing", nothing, RunAs::ThisProcess, readInteger, "7", false},
        {"Boolean, key missing", nothing, RunAs::ThisProcess, readBool(true), "true", false},
        {"text, value missing", someValue, RunAs::ThisProcess, readString, "", false},
        {"integer, value missing", someValue, RunAs::ThisProcess, readInteger, "7", false},
        {"Boolean, value missing", someValue, RunAs::ThisProcess, readBool(true), "true", false},
        {"text stored as DWORD", storeV(REG_DWORD, dword(3)), RunAs::ThisProcess, readString, "dflt", false},
        {"integer stored as text", storeV(REG_SZ, QByteArray("3") + '\0'), RunAs::ThisProcess, readInteger, "7", false},
        {"text without data", storeV(REG_SZ, QByteArray()), RunAs::ThisProcess, readString, "", false},
        {"text of one zero byte", storeV(REG_SZ, QByteArray(1, '\0')), RunAs::ThisProcess, readString, "", false},
        {"DWORD without data read as text", storeV(REG_DWORD, QByteArray()), RunAs::ThisProcess, readString, "", false},
        {"DWORD without data", storeV(REG_DWORD, QByteArray()), RunAs::ThisProcess, readInteger, "7", false},
        {"text with a zero byte inside", storeV(REG_SZ, QByteArray("ab\0cd\0", 6)), RunAs::ThisProcess, readString, "ab", false},
        {"text without terminating zero", storeV(REG_SZ, QByteArray("abc")), RunAs::ThisProcess, readString, "abc", false},
        {"expandable text stays unexpanded", storeV(REG_EXPAND_SZ, QByteArray("%HOME%/a") + '\0'), RunAs::ThisProcess, readString, "%HOME%/a", false},
        {"UTF-8 text", storeV(REG_SZ, QByteArray("Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac") + '\0'), RunAs::ThisProcess, readString, QStringLiteral("Grüße €"), false},
        {"1252 text", storeV(REG_SZ, QByteArray("C:\\Gr\xfc\xdf" "e.txt") + '\0'), RunAs::ThisProcess, readString, QStringLiteral("C:\\Grüße.txt"), false},
        {"1252 text written back keeps its characters", storeV(REG_SZ, QByteArray("Gr\xfc\xdf" "e") + '\0'), RunAs::ThisProcess,
         [] {
             // The stored bytes 47 72 fc df 65 are not valid UTF-8 and are read as 1252. Writing
             // them back gives UTF-8, where fc becomes c3 bc and df becomes c3 9f, and adds the
             // zero at the end.
             WriteRegString(kKey, QStringLiteral("V"), ReadRegString(kKey, QStringLiteral("V"), QString()));
             return raw(kSubKey, QStringLiteral("V")) + " " + ReadRegString(kKey, QStringLiteral("V"), QString());
         },
         QStringLiteral("1:4772c3bcc39f6500 Grüße"), false},
        {"REG_BINARY of 4 bytes as integer", storeV(REG_BINARY, dword(3)), RunAs::ThisProcess, readInteger, "7", false},
        {"DWORD data longer than 4 bytes", storeV(REG_DWORD, QByteArray(8, '\1')), RunAs::ThisProcess, readInteger, "7", false},
        {"DWORD data of 2 bytes", storeV(REG_DWORD, QByteArray("\x2c\x01", 2)), RunAs::ThisProcess, readInteger, "300", false},
        {"negative DWORD", storeV(REG_DWORD, dword(0xffff8000)), RunAs::ThisProcess, readInteger, "-32768", false},
        {"DWORD 2 as Boolean", storeV(REG_DWORD, dword(2)), RunAs::ThisProcess, readBool(false), "true", false},
        {"DWORD 0 as Boolean", storeV(REG_DWORD, dword(0)), RunAs::ThisProcess, readBool(true), "false", false},
        {"text as Boolean", storeV(REG_SZ, QByteArray("1") + '\0'), RunAs::ThisProcess, readBool(false), "false", false},
        {"Boolean true is written as 1", nothing, RunAs::ThisProcess,
         [] { WriteRegBool(kKey, QStringLiteral("V"), true); return raw(kSubKey, QStringLiteral("V")); }, "4:01000000", false},
        {"Boolean false is written as 0", storeV(REG_DWORD, dword(9)), RunAs::ThisProcess,
         [] { WriteRegBool(kKey, QStringLiteral("V"), false); return raw(kSubKey, QStringLiteral("V")); }, "4:00000000", false},
        {"integer is written as DWORD", storeV(REG_BINARY, QByteArray("zz")), RunAs::ThisProcess,
         [] { WriteRegInteger(kKey, QStringLiteral("V"), -2); return raw(kSubKey, QStringLiteral("V")) + " " + QString::number(ReadRegInteger(kKey, "V", 0)); },
         "4:feffffff -2", false},
        {"text is written as its UTF-8 bytes and a zero", storeV(REG_DWORD, dword(1)), RunAs::ThisProcess,
         [] { WriteRegString(kKey, QStringLiteral("V"), QStringLiteral("/home/jörg/")); return raw(kSubKey, QStringLiteral("V")) + " " + ReadRegString(kKey, "V", ""); },
         QStringLiteral("1:2f686f6d652f6ac3b672672f00 /home/jörg/"), false},
        {"empty text is written as one zero byte", nothing, RunAs::ThisProcess,
         [] { WriteRegString(kKey, QStringLiteral("V"), QString()); return raw(kSubKey, QStringLiteral("V")) + " " + ReadRegString(kKey, "V", "dflt"); },
         "1:00 ", false},
        {"write creates the whole key path", nothing, RunAs::ThisProcess,
         [] {
             WriteRegInteger(QStringLiteral("\\NEU\\TIEF\\UNTEN"), QStringLiteral("V"), 1);
             const Hive hive = Hive::currentUser();
             // Each key on the path is asked for on its own, so the expected "111 1" means three
             // existing keys and then the value.
             return QStringLiteral("%1%2%3 %4").arg(hive.keyExists("NEU")).arg(hive.keyExists("NEU\\TIEF"))
                 .arg(hive.keyExists("NEU\\TIEF\\UNTEN")).arg(ReadRegInteger("\\NEU\\TIEF\\UNTEN", "V", 0));
         },
         "111 1", false},
        {"garbage hive reads as key missing", [this] {
             // No write has made the folder yet, so it is made by hand. The bytes reach the file
             // when the QFile is destroyed at the end of this function, before the case reads the
             // hive.
             QDir().mkpath(folder());
             QFile file(hivePath());
             file.open(QIODevice::WriteOnly);
             file.write("\xff\xfe garbage");
         }, RunAs::ThisProcess, readString, "dflt", true},
        {"read-only hive: text read gives Default", readOnlyHive, RunAs::OtherUser, readString, "dflt", true},
        {"read-only hive: integer read gives Default", readOnlyHive, RunAs::OtherUser,
         [] { return QString::number(ReadRegInteger(kKey, QStringLiteral("N"), 7)); }, "7", true},
        {"read-only hive: write changes nothing, reports nothing", readOnlyHive, RunAs::OtherUser,
         [] { WriteRegString(kKey, QStringLiteral("V"), QStringLiteral("new")); WriteRegBool("\\NEU", "B", true); return QStringLiteral("silent"); },
         "silent", true},
        {"settings home not writable", [this] { setMode(home_.path(), 0555); }, RunAs::OtherUserAsArranged,
         writeAndReadAsIs, "silent, read dflt, home holds ''", false},
        {"a file in the place of the tarnex folder", [this] {
             // Everybody may write in the home here, so only the plain file in the folder's place
             // can stop the write.
             setMode(home_.path(), 0777);
             QFile file(folder());
             file.open(QIODevice::WriteOnly);
             file.write("no folder");
         }, RunAs::OtherUserAsArranged, writeAndReadAsIs, "silent, read dflt, home holds 'tarnex'", false},
        {"tarnex folder not writable", [this] {
             setMode(home_.path(), 0755);
             QDir().mkpath(folder());
             // The folder is closed only after it has been made. It stays empty, so a hive, lock
             // or temporary file left by the write would be listed behind "tarnex".
             setMode(folder(), 0555);
         }, RunAs::OtherUserAsArranged, writeAndReadAsIs, "silent, read dflt, home holds 'tarnex'", false},
        {"writable hive in a tarnex folder not writable", [this] {
             store(QStringLiteral("V"), REG_SZ, QByteArray("stored") + '\0');
             setMode(home_.path(), 0755);
             // The hive itself may be written by everybody, and still the read gives the default:
             // a folder in which nothing can be created is enough. The folder's mode comes last,
             // since store has to create files in it.
             setMode(hivePath(), 0666);
             setMode(folder(), 0555);
         }, RunAs::OtherUserAsArranged, writeAndReadAsIs,
         "silent, read dflt, home holds 'tarnex tarnex/registry.reg tarnex/registry.reg.lock'", true},
        {"refused write on a full disk raises the error", storeV(REG_DWORD, dword(1)), RunAs::SmallFileLimit,
         [big] {
             const int before = openFdCount();
             // The error is caught here and not in outcome, because the descriptors have to be
             // counted after it. That is why the expected text has no "raised: " in front.
             try {
                 WriteRegString(kKey, QStringLiteral("Gross"), big);
             } catch (const ERegistryException& error) {
                 return error.message() + (openFdCount() == before ? "" : " (handle left open)");
             }
             return QStringLiteral("no error");
         },
         QStringLiteral("Fehler beim Setzen der Daten für 'Gross'"), true},
        {"refused write when the temporary file cannot be made", [this] {
             store(QStringLiteral("V"), REG_DWORD, dword(1));
             // A folder under the temporary file's name keeps a file from being created there,
             // even for root, whom modes would not stop.
             QDir().mkpath(folder() + QStringLiteral("/registry.reg.tmp"));
         }, RunAs::ThisProcess, [] { WriteRegInteger(kKey, QStringLiteral("Top"), 1); return QStringLiteral("no error"); },
         QStringLiteral("raised: Fehler beim Setzen der Daten für 'Top'"), true},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case before may have left the home at 0555, in which an ordinary user could not remove
        // anything.
        setMode(home_.path(), 0700);
        if (QFileInfo(folder()).isDir()) {
            // Entries can be removed only from a folder that may be written, and some cases leave
            // it at 0555. The other branch removes the plain file that one case puts in the
            // folder's place, and does nothing if there is none.
            setMode(folder(), 0755);
            QDir(folder()).removeRecursively();
        } else {
            QFile::remove(folder());
        }
        c.prepare();
        // Taken after prepare, so the comparison covers only what act does.
        const QByteArray before = hiveBytes();
        const QString result = c.runAs == RunAs::ThisProcess ? outcome(c.act) : runInChild(c.runAs, c.act);
        EXPECT_EQ(result, c.expected);
        if (c.hiveUnchanged) {
            EXPECT_EQ(hiveBytes(), before);
            // Asks for a file and not just for the name, because the last case puts a folder there
            // itself.
            EXPECT_FALSE(QFileInfo(folder() + QStringLiteral("/registry.reg.tmp")).isFile());
        }
        if (::geteuid() == 0)  // give back what the other user was handed
            ::chown(QFile::encodeName(folder()).constData(), 0, 0);
    }
}
