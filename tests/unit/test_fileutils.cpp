// The file and path helpers: backup names, path parts, the number parser, and their work on real files.
#include "base/fileutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Pins down the file helpers in two groups: pure functions on names and numbers, run through
// tables of cases, and functions that touch the disk, run in a temporary folder. The disk tests
// build their files with the fixture's helpers, call one function and then compare contents,
// permissions or the whole folder listing, so that a wrongly touched neighbour shows up as well.
// MakeBackupFile relies on the naming rule tested first: several tests spell out the expected
// backup name by hand instead of asking BackupFileName for it.
std::string str(const QString& text) { return text.toStdString(); }

QString u(const char* text) { return QString::fromUtf8(text); }

// The extension starts at the last dot after the last slash, so the dot in "/Texte.alt/Brief" does
// not count. At most two of its characters survive behind the tilde: ".html" gives ".~ht", ".c"
// gives ".~c", and no extension gives ".~". Different files can therefore share a backup name, as
// "Brief.txt" and "Brief.txx" do, and "Brief.~~~" maps to itself.
TEST(BackupFileName, ReplacesTheExtensionByTildeAndTwoCharacters)
{
    const struct {
        const char* file;
        const char* backup;
    } cases[] = {
        {"/Texte/Brief.txt", "/Texte/Brief.~tx"},
        {"/Texte/Seite.html", "/Texte/Seite.~ht"},
        {"/Texte/main.c", "/Texte/main.~c"},
        {"/Texte/archiv.tar.gz", "/Texte/archiv.tar.~gz"},
        {"/Texte/LIESMICH", "/Texte/LIESMICH.~"},
        {"/Texte/Brief.", "/Texte/Brief.~"},
        {"/Texte.alt/Brief", "/Texte.alt/Brief.~"},
        {"/Texte/.profile", "/Texte/.~pr"},
        {"/Texte/Brief.~tx", "/Texte/Brief.~~t"},
        {"/Texte/Brief.txx", "/Texte/Brief.~tx"},
        {"Brief.txt", "Brief.~tx"},
        {"/Texte/Größe.äöü", "/Texte/Größe.~äö"},
        // A character outside the basic plane is one character, never half of one.
        {"/Texte/a.\xF0\x9F\x98\x80xy", "/Texte/a.~\xF0\x9F\x98\x80x"},
        {"/Texte/Brief.~~~", "/Texte/Brief.~~~"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(BackupFileName(u(c.file))), c.backup) << c.file;
}

// The three parts put together again give the input. The folder keeps its slash and the extension
// its dot, which is why "Brief." has the extension "." while "LIESMICH" has an empty one.
TEST(SplitFileName, GivesFolderBaseAndExtension)
{
    const struct {
        const char* file;
        const char* dir;
        const char* base;
        const char* ext;
    } cases[] = {
        {"/Texte/Brief.txt", "/Texte/", "Brief", ".txt"},
        {"/Texte/archiv.tar.gz", "/Texte/", "archiv.tar", ".gz"},
        {"/Texte/LIESMICH", "/Texte/", "LIESMICH", ""},
        {"/Texte.alt/Brief", "/Texte.alt/", "Brief", ""},
        {"Brief.txt", "", "Brief", ".txt"},
        {"/Texte/Brief.", "/Texte/", "Brief", "."},
        {"/Texte/.profile", "/Texte/", "", ".profile"},
        {"/Texte/", "/Texte/", "", ""},
        {"", "", "", ""},
        // A backslash and a colon are ordinary characters of a name here.
        {"C:Brief.txt", "", "C:Brief", ".txt"},
        {"a\\b.c", "", "a\\b", ".c"},
    };
    for (const auto& c : cases) {
        // The outputs start with old text so that a part left unset is noticed: an empty part must
        // be written as empty, not skipped.
        QString dir = u("stale"), base = u("stale"), ext = u("stale");
        SplitFileName(u(c.file), dir, base, ext);
        EXPECT_EQ(str(dir), c.dir) << c.file;
        EXPECT_EQ(str(base), c.base) << c.file;
        EXPECT_EQ(str(ext), c.ext) << c.file;
    }
}

// There are two ways to fail. Text of nothing but blanks and control characters leaves the value
// as it was; any other text that is no number sets it to 0. The range is symmetric, so -2147483648
// is refused although 32 bits could hold it. Length alone is no reason to refuse: leading zeros
// may run past ten digits.
TEST(ParseInteger, ReadsWholeNumbersInRange)
{
    constexpr int kUnchanged = 4711;
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"", false, kUnchanged},
        {"   ", false, kUnchanged},
        {"\t\r\n \x01", false, kUnchanged},
        {"42", true, 42},
        {"+7", true, 7},
        {"007", true, 7},
        {"-0", true, 0},
        {"  42\t", true, 42},
        {"\r\n12\r\n", true, 12},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483647", true, -2147483647},
        {"-2147483648", false, 0},
        {"00000000000000000000042", true, 42},
        {"99999999999999999999999999", false, 0},
        {"-99999999999999999999999999", false, 0},
        {"4a", false, 0},
        {"$1F", false, 0},
        {"0x1F", false, 0},
        {"4 2", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"+-4", false, 0},
        {"--4", false, 0},
        // Real numbers that are not written as whole numbers are refused, not cut.
        {"12.5", false, 0},
        {"-12.5", false, 0},
        {"1e3", false, 0},
        {".5", false, 0},
        {"12.", false, 0},
        {"12,5", false, 0},
        // Digits of other scripts are no decimal digits here.
        {"\xD9\xA3", false, 0},
    };
    for (const auto& c : cases) {
        // Set anew for each case, since the value after a failure tells the two kinds of failure
        // apart.
        std::int32_t value = kUnchanged;
        EXPECT_EQ(ParseInteger(u(c.text), value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// Files in a temporary folder. Read-only means the owner-write bit, so these hold for root too.
class FileUtilsOnDisk : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // Creates the file or replaces its content, and returns the full path. The checks are EXPECT
    // because a function that returns a value cannot use ASSERT.
    QString write(const QString& name, const QByteArray& content) const
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << str(file);
        EXPECT_EQ(out.write(content), content.size());
        return file;
    }

    // A file that cannot be opened reads as "<missing>", which keeps it distinct from an empty
    // one. Links are followed, so reading a link gives the content of its target.
    static QByteArray read(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    // A failed ASSERT here leaves only this helper; the calling test runs on.
    static void makeReadOnly(const QString& file)
    {
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

    static bool ownerWritable(const QString& file) { return QFileInfo(file).permission(QFile::WriteOwner); }

    // Lists hidden files and folders too, so that a comparison with it proves nothing was added or
    // lost. The order is by name, with "~" after the letters: "Brief.txx" comes before
    // "Brief.~tx".
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Name);
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // folder, which is removed with the object.
    QTemporaryDir dir;
};

// The backup is a rename, so the file is gone from its old name afterwards. "Brief.txx" would have
// the same backup name and is there to show that only the file passed in is moved.
TEST_F(FileUtilsOnDisk, BackupRenamesTheFileOverAnOlderBackup)
{
    const QString file = write(u("Brief.txt"), "neu");
    const QString oldBackup = write(u("Brief.~tx"), "alt");
    write(u("Brief.txx"), "anderer");
    MakeBackupFile(file);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(read(oldBackup), "neu");
    EXPECT_EQ(read(path(u("Brief.txx"))), "anderer");
    EXPECT_EQ(entries(), QStringList({u("Brief.txx"), u("Brief.~tx")}));
}

TEST_F(FileUtilsOnDisk, BackupOfAReadOnlyFileIsWritableAgain)
{
    const QString file = write(u("LIESMICH"), "text");
    makeReadOnly(file);
    MakeBackupFile(file);
    const QString backup = path(u("LIESMICH.~"));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(read(backup), "text");
    EXPECT_TRUE(ownerWritable(backup));
    // Only the owner-write bit comes back: the others' bits stay as they were.
    EXPECT_FALSE(QFileInfo(backup).permission(QFile::WriteGroup));
    EXPECT_FALSE(QFileInfo(backup).permission(QFile::WriteOther));
}

TEST_F(FileUtilsOnDisk, ReadOnlyOldBackupIsReplacedAllTheSame)
{
    const QString file = write(u("Seite.html"), "neu");
    const QString oldBackup = write(u("Seite.~ht"), "alt");
    makeReadOnly(oldBackup);
    MakeBackupFile(file);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(read(oldBackup), "neu");
}

// Three inputs that give no backup: a missing file, a folder and an empty name. "Ordner.~tx" is
// what the folder's backup would replace, so its content shows that nothing was cleared before the
// refusal.
TEST_F(FileUtilsOnDisk, BackupLeavesEverythingAloneWithoutAFile)
{
    write(u("x.~"), "bleibt");
    ASSERT_TRUE(QDir(dir.path()).mkdir(u("Ordner.txt")));
    write(u("Ordner.~tx"), "bleibt");
    MakeBackupFile(path(u("fehlt.txt")));
    MakeBackupFile(path(u("Ordner.txt")));
    MakeBackupFile(QString());
    EXPECT_EQ(entries(), QStringList({u("Ordner.txt"), u("Ordner.~tx"), u("x.~")}));
    EXPECT_EQ(read(path(u("Ordner.~tx"))), "bleibt");
}

// Here the file and its backup name are the same, so removing the old backup before the rename
// would delete the text itself.
TEST_F(FileUtilsOnDisk, FileThatIsItsOwnBackupNameStays)
{
    const QString file = write(u("Brief.~~~"), "inhalt");
    MakeBackupFile(file);
    EXPECT_EQ(read(file), "inhalt");
    EXPECT_EQ(entries(), QStringList({u("Brief.~~~")}));
}

// The link itself gives way to the renamed file. Writing through it would put "neu" into ziel.dat,
// which lies outside the pair of names concerned.
TEST_F(FileUtilsOnDisk, BackupFollowsNoLinkAtTheBackupName)
{
    const QString target = write(u("ziel.dat"), "fremd");
    const QString file = write(u("Brief.txt"), "neu");
    ASSERT_TRUE(QFile::link(target, path(u("Brief.~tx"))));
    MakeBackupFile(file);
    EXPECT_EQ(read(target), "fremd");
    EXPECT_FALSE(QFileInfo(path(u("Brief.~tx"))).isSymLink());
    EXPECT_EQ(read(path(u("Brief.~tx"))), "neu");
}

TEST_F(FileUtilsOnDisk, LongBackupNamesDeleteNoOtherFile)
{
    // A path far beyond 255 characters still gets its backup.
    QString folder = dir.path();
    // Six levels of 61 characters each add 366, so the path passes 300 wherever the temporary
    // folder lies.
    for (int i = 0; i < 6; ++i) {
        folder += QLatin1Char('/') + QString(60, QLatin1Char('d'));
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    const QString deep = folder + u("/Brief.txt");
    {
        // The inner block closes the file, which writes out its buffered content before the backup
        // moves it.
        QFile out(deep);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("tief");
    }
    ASSERT_GT(deep.size(), 300);
    MakeBackupFile(deep);
    EXPECT_EQ(read(folder + u("/Brief.~tx")), "tief");

    // A name whose backup name is too long for the file system: the file stays, and the file
    // that the cut-off backup name would hit is not touched.
    const QString name(254, QLatin1Char('n'));
    const QString file = write(name, "lang");
    const QString neighbour = write(name + u("."), "nachbar");
    MakeBackupFile(file);
    EXPECT_EQ(read(file), "lang");
    EXPECT_EQ(read(neighbour), "nachbar");
}

// The answer comes from the permission bit and not from an attempt to write, and a folder is
// judged like a file. A missing file and an empty name give false, so false does not mean that the
// file exists.
TEST_F(FileUtilsOnDisk, IsReadOnlyFileReadsTheOwnerWriteBit)
{
    const QString writable = write(u("rw.txt"), "");
    const QString readOnly = write(u("ro.txt"), "");
    makeReadOnly(readOnly);
    const QString folder = path(u("ordner"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(IsReadOnlyFile(writable));
    EXPECT_TRUE(IsReadOnlyFile(readOnly));
    EXPECT_TRUE(IsReadOnlyFile(folder));
    EXPECT_FALSE(IsReadOnlyFile(path(u("fehlt.txt"))));
    EXPECT_FALSE(IsReadOnlyFile(QString()));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// True means that something was removed; a missing file, an empty name and a folder, even an empty
// one, give false. The owner-write bit being off does not stop the removal.
TEST_F(FileUtilsOnDisk, DeleteFileForcedRemovesFilesAndLinksOnly)
{
    const QString readOnly = write(u("ro.txt"), "x");
    makeReadOnly(readOnly);
    EXPECT_TRUE(DeleteFileForced(readOnly));
    EXPECT_FALSE(QFileInfo::exists(readOnly));

    EXPECT_FALSE(DeleteFileForced(path(u("fehlt.txt"))));
    EXPECT_FALSE(DeleteFileForced(QString()));

    const QString folder = path(u("ordner"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(DeleteFileForced(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // The link goes; what it points to keeps its content and its permissions.
    const QString target = write(u("ziel.txt"), "ziel");
    // Changing permissions by the link's name would act on the target. With the target read-only,
    // such a change would show in the last check of this test.
    makeReadOnly(target);
    const QString link = path(u("verweis.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_TRUE(DeleteFileForced(link));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(read(target), "ziel");
    EXPECT_FALSE(ownerWritable(target));
}

// A file with exactly the given name wins; otherwise "?" stands for one character and "*" for any
// run, and the first match by name counts. Folders never count, and a link gives the size of its
// target. Files that compete for one pattern differ in size, so the number tells which was chosen.
// The "r?.txt" case proves the exact-name rule, because "r1.txt" sorts before it and would give 2;
// "s*.txt" sorts before "s1.txt" and would come first either way.
TEST_F(FileUtilsOnDisk, GetFileSizeOfMatchesRegularFilesByNameOrPattern)
{
    write(u("leer.txt"), "");
    write(u("b.txt"), "12345");
    write(u("a.txt"), "123");
    write(u(".versteckt"), "1234567");
    write(u("x[1].dat"), "12");
    write(u("r1.txt"), "12");
    write(u("r?.txt"), QByteArray(60000, 'x'));
    write(u("s*.txt"), "1234");
    write(u("s1.txt"), "1");
    ASSERT_TRUE(QDir().mkdir(path(u("ordner.txt"))));
    ASSERT_TRUE(QDir().mkdir(path(u("nur-ordner"))));
    ASSERT_TRUE(QFile::link(path(u("b.txt")), path(u("verweis.lnk"))));
    const QString readOnly = write(u("ro.log"), "1234");
    makeReadOnly(readOnly);

    const struct {
        const char* name;
        int size;
    } cases[] = {
        {"leer.txt", 0},
        {"a.txt", 3},
        {"fehlt.txt", -1},
        {"ordner.txt", -1},
        {"nur-ordner", -1},
        {"verweis.lnk", 5},
        {"ro.log", 4},
        {".versteckt", 7},
        {"*.txt", 3},  // the first match by name: a.txt; the folder does not count
        {"r?.txt", 60000},  // a file of exactly this name is the one meant, not r1.txt
        {"s*.txt", 4},
        {"r?.t?t", 2},  // no file of that name: the pattern's first match, r1.txt
        {"?.txt", 3},
        {"b*", 5},
        {"*.dat", 2},
        {"x[1].dat", 2},  // brackets are ordinary characters
        {"x?1?.dat", 2},
        {"*.verz*", -1},
        {"*.vers*", 7},  // a star also stands for no character at all
        {".v*", 7},
        {"nur-*", -1},
        {"*.nix", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileSizeOf(path(u(c.name))), c.size) << c.name;
    // A trailing slash names no file, even when a file of that name without the slash exists.
    EXPECT_EQ(GetFileSizeOf(dir.path() + u("/")), -1);
    EXPECT_EQ(GetFileSizeOf(path(u("a.txt/"))), -1);
}

TEST_F(FileUtilsOnDisk, GetFileSizeOfGivesTheLowThirtyTwoBitsSigned)
{
    // Sizes past 31 bits wrap: 2^32 + 5 keeps only 5, and 3 * 2^30 = 3221225472 comes out as
    // 3221225472 - 4294967296 = -1073741824. A negative result other than -1 therefore still
    // belongs to an existing file.
    const struct {
        qint64 size;
        int expected;
    } cases[] = {
        {(qint64(1) << 32) + 5, 5},
        {qint64(3) << 30, -1073741824},
        {qint64(0x7FFFFFFF), 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        const QString file = path(u("gross.bin"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A sparse file: the size costs no disk space.
        ASSERT_TRUE(out.resize(c.size));
        // Closed first, so that the size is taken from a finished file; the next turn truncates
        // and reuses the same name.
        out.close();
        EXPECT_EQ(GetFileSizeOf(file), c.expected) << c.size;
    }
}

TEST_F(FileUtilsOnDisk, RelativeNamesAreFoundInTheCurrentFolder)
{
    write(u("hier.txt"), "12");
    // The current folder belongs to the whole process, so it is put back before the temporary
    // folder goes. The checks in between are EXPECT, so a failure still reaches the line that
    // restores it.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(GetFileSizeOf(u("hier.txt")), 2);
    EXPECT_EQ(GetFileSizeOf(u("h*.txt")), 2);
    QDir::setCurrent(before);
}

}  // namespace
