// The recent-file list: adding and removing by the code page's case rule, loading from and saving to a real hive.
#include "base/recentfiles.h"
#include "base/registry.h"
#include "platform/core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {

const QString kKey = QStringLiteral("\\SOFTWARE\\KESTRAN\\TARNEX");

QString u(const char* text) { return QString::fromUtf8(text); }

// Reads through RecentFile, whose numbers start at 1, while the RecentFiles array behind it starts
// at 0.
QStringList listed()
{
    QStringList names;
    for (int i = 1; i <= RecentCount; ++i)
        names << RecentFile(i);
    return names;
}

// Fills the array directly instead of through AddRecentFile, so neither duplicates nor MaxRecent
// are looked at. The caller must not pass more names than the array has slots.
void setList(const QStringList& names)
{
    RecentCount = 0;
    for (const QString& name : names)
        RecentFiles[std::size_t(RecentCount++)] = name;
}

std::string show(const QStringList& names) { return names.join(QLatin1Char('|')).toStdString(); }

// An empty text is handled apart because QString::split would turn it into a list of one empty
// name. Empty parts between bars are kept: "-|@2||@4" gives four parts, the third one empty.
QStringList split(const char* names)
{
    return *names ? u(names).split(QLatin1Char('|')) : QStringList();
}

// The list and its capacity are globals shared by all tests in the process. Each test starts with
// an empty list of capacity 9 and puts the former capacity back, so that a case that sets 8 does
// not reach into the next test.
class RecentList : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMax = MaxRecent;
        MaxRecent = 9;
        RecentCount = 0;
    }
    void TearDown() override
    {
        MaxRecent = savedMax;
        RecentCount = 0;
    }
    int savedMax = 0;
};

TEST_F(RecentList, AddAndRemoveKeepOrderCaseAndCapacity)
{
    enum Op { Add, Remove };
    const struct {
        const char* what;
        int capacity;
        const char* before;  // names separated by "|", newest first
        Op op;
        const char* name;
        const char* after;
    } cases[] = {
        {"add to empty", 9, "", Add, "/a", "/a"},
        {"add on top", 9, "/a|/b", Add, "/c", "/c|/a|/b"},
        {"listed in other case stays in place", 9, "/x|/y|/text/a.txt", Add, "/TEXT/A.TXT", "/x|/y|/text/a.txt"},
        {"umlauts match their capitals", 9, "/x|/texte/größe.txt", Add, "/TEXTE/GRÖßE.TXT", "/x|/texte/größe.txt"},
        {"1252 letters beyond Latin-1", 9, "/šœžÿ", Add, "/ŠŒŽŸ", "/šœžÿ"},
        {"sharp s has no capital", 9, "/größe", Add, "/GRÖSSE", "/GRÖSSE|/größe"},
        {"letters outside 1252 keep their case", 9, "/ā", Add, "/Ā", "/Ā|/ā"},
        {"Cyrillic is outside 1252 too", 9, "/дом", Add, "/ДОМ", "/ДОМ|/дом"},
        {"micro sign has no capital", 9, "/µ", Add, "/Μ", "/Μ|/µ"},
        {"a name is not trimmed", 9, "/a", Add, " /a ", " /a |/a"},
        {"tenth entry drops the ninth", 9, "/1|/2|/3|/4|/5|/6|/7|/8|/9", Add, "/new",
         "/new|/1|/2|/3|/4|/5|/6|/7|/8"},
        {"capacity 8 drops the eighth", 8, "/1|/2|/3|/4|/5|/6|/7|/8", Add, "/new", "/new|/1|/2|/3|/4|/5|/6|/7"},
        {"a listed name in a full list changes nothing", 9, "/1|/2|/3|/4|/5|/6|/7|/8|/9", Add, "/9",
         "/1|/2|/3|/4|/5|/6|/7|/8|/9"},
        {"remove closes the gap", 9, "/a|/b|/c", Remove, "/b", "/a|/c"},
        {"remove matches without case", 9, "/a|/texte/größe.txt|/c", Remove, "/TEXTE/GRÖßE.TXT", "/a|/c"},
        {"remove takes every copy", 9, "/d|/a|/D|/b|/d", Remove, "/d", "/a|/b"},
        {"remove of an unlisted name", 9, "/a|/b", Remove, "/c", "/a|/b"},
        {"remove from empty", 9, "", Remove, "/a", ""},
        {"remove the last one", 9, "/a", Remove, "/A", ""},
    };
    for (const auto& c : cases) {
        MaxRecent = c.capacity;
        // Going around AddRecentFile lets a case start with copies that adding would not produce,
        // such as "/d|/a|/D|/b|/d", from which removing "/d" must leave "/a|/b".
        setList(split(c.before));
        if (c.op == Add)
            AddRecentFile(u(c.name));
        else
            RemoveRecentFile(u(c.name));
        EXPECT_EQ(show(listed()), show(split(c.after))) << c.what;
        EXPECT_LE(RecentCount, MaxRecent) << c.what;
    }
}

TEST_F(RecentList, SlotNumbersOutsideTheListRaiseTheRangeError)
{
    EXPECT_THROW(RecentFile(0), platform::ERangeError);
    EXPECT_THROW(RecentFile(kRecentSlots + 1), platform::ERangeError);
    // The list is empty here, so the range check goes by the number of slots and not by
    // RecentCount.
    EXPECT_NO_THROW(RecentFile(kRecentSlots));
}

// Files and the hive in a temporary folder.
class RecentListOnDisk : public RecentList {
protected:
    void SetUp() override
    {
        // The base saves the capacity first. The variable must point to the temporary folder
        // before a test touches the registry, because it decides which hive file is used.
        RecentList::SetUp();
        ASSERT_TRUE(home.isValid());
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        ASSERT_TRUE(QDir().mkpath(files()));
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", savedConfig);
        RecentList::TearDown();
    }

    QString files() const { return home.path() + u("/Texte"); }

    // "@name" stands for the file of that name in the files folder.
    QString expand(const char* text) const
    {
        QString name = u(text);
        // Replaces the sign wherever it stands, so blanks around it survive: " @1 " becomes the
        // full path of "1" with a blank on both sides, as the trimming case needs.
        name.replace(QLatin1Char('@'), files() + QLatin1Char('/'));
        return name;
    }
    // Splits before expanding, so a bar separates names and never ends up in one.
    QStringList expandAll(const char* names) const
    {
        QStringList all;
        for (const QString& name : split(names))
            all << expand(name.toUtf8().constData());
        return all;
    }

    // Takes a bare name, not a path. The file stays empty and is closed when the QFile goes out of
    // scope.
    void touch(const QString& name) const
    {
        QFile out(files() + QLatin1Char('/') + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }

    QTemporaryDir home;
    QByteArray savedConfig;
};

TEST_F(RecentListOnDisk, LoadKeepsExistingFilesInOrderUpToTheCapacity)
{
    for (const char* name : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "größe.txt"})
        touch(u(name));
    ASSERT_TRUE(QDir(files()).mkdir(u("ordner")));
    ASSERT_TRUE(QFile::link(files() + u("/1"), files() + u("/verweis")));

    constexpr int kMissing = -1000;  // AnzFiles not written at all
    // In the last case the count is 12: File1 names a missing file, File2 is left out, and File3
    // to File12 hold "1" to "10". Ten usable names meet nine places, so "10" is dropped, while the
    // two skipped values cost nothing.
    const struct {
        const char* what;
        int count;
        const char* values;  // File1, File2, ... ; "-" leaves that value out
        const char* loaded;
    } cases[] = {
        {"twelve existing files keep the first nine", 12, "@1|@2|@3|@4|@5|@6|@7|@8|@9|@10|@11|@12",
         "@1|@2|@3|@4|@5|@6|@7|@8|@9"},
        {"count missing", kMissing, "@1|@2", ""},
        {"count zero", 0, "@1|@2", ""},
        {"count negative", -3, "@1|@2", ""},
        {"gaps close up", 4, "-|@2||@4", "@2|@4"},
        {"blanks and control characters are trimmed", 3, " @1 |\t@2\r\n|   ", "@1|@2"},
        {"missing files and folders are skipped", 4, "@fehlt|@ordner|@3|@ordner/", "@3"},
        {"a link to a file counts", 1, "@verweis", "@verweis"},
        {"duplicates are not looked for", 3, "@1|@1|@2", "@1|@1|@2"},
        {"the count ends the reading", 2, "@1|@2|@3", "@1|@2"},
        {"non-ASCII names", 1, "@größe.txt", "@größe.txt"},
        {"skipped values do not use up the capacity", 12, "@fehlt|-|@1|@2|@3|@4|@5|@6|@7|@8|@9|@10",
         "@1|@2|@3|@4|@5|@6|@7|@8|@9"},
    };
    for (const auto& c : cases) {
        // Without a fresh hive, File values of an earlier, longer case would still be there and
        // would fill gaps that this case leaves on purpose.
        QFile::remove(home.path() + u("/tarnex/registry.reg"));
        if (c.count != kMissing)
            WriteRegInteger(kKey, u("AnzFiles"), c.count);
        const QStringList values = split(c.values);
        // A "-" skips the write but not the number. "-|@2||@4" therefore stores File2, an empty
        // File3 and File4, and the load must close up to two names.
        for (int i = 0; i < values.size(); ++i)
            if (values[i] != QLatin1String("-"))
                WriteRegString(kKey, QStringLiteral("File%1").arg(i + 1), expand(values[i].toUtf8().constData()));
        // An old entry is put in so that the comparison also shows that loading replaces the list,
        // even when the count is missing, zero or negative.
        setList({u("/alt")});
        LoadRecentFiles(kKey);
        EXPECT_EQ(show(listed()), show(expandAll(c.loaded))) << c.what;
    }
}

TEST_F(RecentListOnDisk, LoadIgnoresValuesOfTheWrongKind)
{
    touch(u("a"));
    // The count is stored as text "2" and not as an integer, so it does not count, although File1
    // names an existing file.
    WriteRegString(kKey, u("AnzFiles"), u("2"));
    WriteRegString(kKey, u("File1"), expand("@a"));
    LoadRecentFiles(kKey);
    EXPECT_EQ(RecentCount, 0);

    WriteRegInteger(kKey, u("AnzFiles"), 2);
    // File1 is still stored from above. File2 is now an integer, which is skipped without ending
    // the load.
    WriteRegInteger(kKey, u("File2"), 7);
    LoadRecentFiles(kKey);
    EXPECT_EQ(show(listed()), show(expandAll("@a")));

    // No key at all.
    LoadRecentFiles(u("\\SOFTWARE\\KESTRAN\\FEHLT"));
    // The load before left one entry, so a missing key has to empty the list and not just leave it
    // alone.
    EXPECT_EQ(RecentCount, 0);
}

TEST_F(RecentListOnDisk, LoadWithAHugeCountStillEnds)
{
    touch(u("a"));
    // This is the largest 32-bit int. Asking for every File number up to it would take more than
    // two thousand million lookups, and a counter going one past it would overflow.
    WriteRegInteger(kKey, u("AnzFiles"), 2147483647);
    WriteRegString(kKey, u("File1"), expand("@a"));
    // File2 to File4 are missing, so a gap of three values must not be taken for the end of the
    // entries.
    WriteRegString(kKey, u("File5"), expand("@a"));
    LoadRecentFiles(kKey);
    EXPECT_EQ(show(listed()), show(expandAll("@a|@a")));
}

TEST_F(RecentListOnDisk, SaveWritesTheCountAndEntriesAndKeepsHigherValues)
{
    for (const char* name : {"1", "2", "3", "4", "5", "6", "7", "größe.txt"})
        touch(u(name));
    // Seven entries are saved first so that the shorter save below leaves File4 to File7 behind to
    // be looked at.
    setList(expandAll("@1|@2|@3|@4|@5|@6|@7"));
    SaveRecentFiles(kKey);
    EXPECT_EQ(ReadRegInteger(kKey, u("AnzFiles"), -1), 7);

    setList(expandAll("@größe.txt|@3|@1"));
    SaveRecentFiles(kKey);
    EXPECT_EQ(ReadRegInteger(kKey, u("AnzFiles"), -1), 3);
    // The first three names come from the second save, the other four from the first.
    const QStringList expected = expandAll("@größe.txt|@3|@1|@4|@5|@6|@7");
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ReadRegString(kKey, QStringLiteral("File%1").arg(i + 1), QString()).toStdString(),
                  expected[i].toStdString())
            << i + 1;
    // File8 was never written. A text value missing from an existing key reads as empty, and the
    // default is not used.
    EXPECT_EQ(ReadRegString(kKey, u("File8"), u("none")), QString());

    LoadRecentFiles(kKey);
    EXPECT_EQ(show(listed()), show(expandAll("@größe.txt|@3|@1")));

    // An emptied list writes a count of 0; the old entries stay and the next load ignores them.
    RecentCount = 0;
    SaveRecentFiles(kKey);
    EXPECT_EQ(ReadRegInteger(kKey, u("AnzFiles"), -1), 0);
    EXPECT_EQ(ReadRegString(kKey, u("File1"), QString()), expand("@größe.txt"));
    LoadRecentFiles(kKey);
    EXPECT_EQ(RecentCount, 0);
}

// Runs in a child process: saves with the file size limited; exits 0 when the save ended with
// the registry error for "File3".
void saveUnderSizeLimit(qint64 bytes)
{
    // The signal would otherwise end the process. Ignored, it lets the write past the limit fail
    // with an error that the registry code can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
        SaveRecentFiles(kKey);
    } catch (const platform::ERegistryException& error) {
        // 0 is the expected error, 2 the registry error with another text, and 1 below a save that
        // went through, so the exit code tells the outcomes apart.
        std::exit(error.message() == u("Fehler beim Setzen der Daten für 'File3'") ? 0 : 2);
    }
    std::exit(1);
}

// A save that the registry refuses part-way (the hive cannot grow past a file-size limit):
// the error names the refused value, and what was written before it stays.
TEST_F(RecentListOnDisk, RefusedWriteEndsTheSaveWhereItHappened)
{
    const QString hive = home.path() + u("/tarnex/registry.reg");
    // Both names have the same length and differ only in their filling letter, so replacing one by
    // the other does not change the size.
    const QString oldName = files() + QLatin1Char('/') + QString(200, QLatin1Char('o'));
    const QString newName = files() + QLatin1Char('/') + QString(200, QLatin1Char('n'));
    WriteRegInteger(kKey, u("AnzFiles"), 7);
    WriteRegString(kKey, u("File1"), oldName);
    WriteRegString(kKey, u("File2"), oldName);
    const qint64 size = QFileInfo(hive).size();
    ASSERT_GT(size, 0);

    // Rewriting the count and two entries of the same length keeps the hive's size; a third
    // entry would grow it past the limit.
    setList({newName, newName, newName});
    // EXPECT_EXIT runs the call in a child, so the limit does not stay on the test process. The 16
    // bytes of room cannot take a third entry, whose name alone has more than 200 characters.
    EXPECT_EXIT(saveUnderSizeLimit(size + 16), ::testing::ExitedWithCode(0), "");
    // The count is written before the entries, so it already says 3 although only two of the new
    // names were stored.
    EXPECT_EQ(ReadRegInteger(kKey, u("AnzFiles"), -1), 3);
    EXPECT_EQ(ReadRegString(kKey, u("File1"), QString()), newName);
    EXPECT_EQ(ReadRegString(kKey, u("File2"), QString()), newName);
    // An empty text and not "default" shows that the key is there and File3 is missing from it.
    EXPECT_EQ(ReadRegString(kKey, u("File3"), u("default")), QString());
}

}  // namespace
