// Tests of the settings model: defaults, loading, the 16-bit range check and saving.
#include "editor/settings.h"

#include "base/exedir.h"
#include "base/registry.h"
#include "platform/core/errors.h"
#include "platform/services/hive.h"

#include "support/confighome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Spelled out here rather than taken from SettingsKey, so the tests store and read back at a fixed
// place; the first test ties the two together, because stored rows would otherwise not be seen by
// LoadSettings.
const QString kTarno = QStringLiteral("\\SOFTWARE\\KESTRAN\\TARNO");

// Every variable back at its value when the process begins.
void resetToStart()
{
    // These are globals shared by the whole test process. Several start values differ from the
    // load defaults (AnzahlAlteDateien 0 against 9, Top 0 against 50, BakDateiErstellen false
    // against true), so a variable the load skipped can be told from one it set to its default.
    LastDatei.clear();
    EditorPfad.clear();
    AnzahlAlteDateien = 0;
    BakDateiErstellen = false;
    SucheAmAktuellenCursor = false;
    Top = Left = Width = Height = 0;
    MainFensterMaximal = false;
    EditorFontName.clear();
    EditorFontSize = 0;
    EditorFontColor = 0;
    EditorFontBold = false;
    PrinterFontName.clear();
    PrinterFontSize = 0;
    PrinterFontColor = 0;
    PrinterFontBold = false;
    SettingsResult.clear();
}

// Nine settings as one line of text, flags printed as 0 or 1, so a mismatch shows them together.
// The window values stand last, in the order they are checked, which lets the range test compare
// only the end of the line.
QString loaded()
{
    return QStringLiteral("LastDatei=%1 EditorPfad=%2 Anzahl=%3 Bak=%4 Suche=%5 Top=%6 Height=%7 Left=%8 Width=%9")
        .arg(LastDatei, EditorPfad)
        .arg(AnzahlAlteDateien)
        .arg(BakDateiErstellen)
        .arg(SucheAmAktuellenCursor)
        .arg(Top)
        .arg(Height)
        .arg(Left)
        .arg(Width);
}

// gtest builds a new fixture object per test, so home_ is fresh each time and outlives TearDown.
// The settings, ExeDir and the placement source live outside the object and have to be put back by
// hand.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        oldExeDir_ = ExeDir;
        // LoadSettings falls back to ExeDir for EditorPfad, so the expected texts need a fixed
        // folder here.
        ExeDir = QStringLiteral("/opt/tarnex/");
        resetToStart();
    }
    void TearDown() override
    {
        // A source left in place would hand its window placement to the next test that saves.
        SetMainWindowPlacementSource({});
        ExeDir = oldExeDir_;
        resetToStart();
    }

    ConfigHome home_;
    QString oldExeDir_;
};

}  // namespace

TEST_F(SettingsTest, SettingsLiveUnderTheKeyTheyAreLoadedFrom)
{
    EXPECT_EQ(SettingsKey, kTarno);
}

TEST_F(SettingsTest, LoadTakesStoredValuesOrDefaults)
{
    // The row keeps its writes as a function because they must run after the hive file of the
    // previous row is removed.
    struct Case {
        const char* what;
        std::function<void()> store;
        QString expected;
    };
    // EditorPfad separates three situations: no key gives ExeDir, a key lacking this value gives
    // an empty text, and a value of the wrong kind gives ExeDir again. One unrelated value such as
    // "Fremd" is enough to make the key exist.
    const QList<Case> cases = {
        {"no key at all", [] {},
         "LastDatei= EditorPfad=/opt/tarnex/ Anzahl=9 Bak=1 Suche=1 Top=50 Height=550 Left=50 Width=700"},
        {"key without values: texts empty, the rest default",
         [] { WriteRegInteger(kTarno, "Fremd", 1); },
         "LastDatei= EditorPfad= Anzahl=9 Bak=1 Suche=1 Top=50 Height=550 Left=50 Width=700"},
        {"every value stored",
         [] {
             WriteRegString(kTarno, "LastDatei", "/home/u/a.txt");
             WriteRegString(kTarno, "EditorPfad", QStringLiteral("/home/jörg/Texte/"));
             WriteRegInteger(kTarno, "AnzahlAlteDateien", 4);
             WriteRegBool(kTarno, "BakDateiErstellen", false);
             WriteRegBool(kTarno, "SucheAmAktuellenCursor", false);
             // -32768 and 32767 are the two ends of the 16-bit range and must both be accepted;
             // the 0 for Left shows that a stored zero is not replaced by the default 50.
             WriteRegInteger(kTarno, "Top", -32768);
             WriteRegInteger(kTarno, "Height", 32767);
             WriteRegInteger(kTarno, "Left", 0);
             WriteRegInteger(kTarno, "Width", 640);
         },
         QStringLiteral("LastDatei=/home/u/a.txt EditorPfad=/home/jörg/Texte/ Anzahl=4 Bak=0 Suche=0 Top=-32768 Height=32767 Left=0 Width=640")},
        {"recent-file count taken without a range check (25)",
         [] { WriteRegInteger(kTarno, "AnzahlAlteDateien", 25); },
         "LastDatei= EditorPfad= Anzahl=25 Bak=1 Suche=1 Top=50 Height=550 Left=50 Width=700"},
        {"recent-file count taken without a range check (-3)",
         [] { WriteRegInteger(kTarno, "AnzahlAlteDateien", -3); },
         "LastDatei= EditorPfad= Anzahl=-3 Bak=1 Suche=1 Top=50 Height=550 Left=50 Width=700"},
        {"values of another kind give defaults",
         [] {
             // Nothing is converted between kinds: the text "10" leaves Top at 50 and the text "0"
             // leaves BakDateiErstellen at 1.
             WriteRegInteger(kTarno, "EditorPfad", 3);
             WriteRegString(kTarno, "Top", "10");
             WriteRegString(kTarno, "BakDateiErstellen", "0");
         },
         "LastDatei= EditorPfad=/opt/tarnex/ Anzahl=9 Bak=1 Suche=1 Top=50 Height=550 Left=50 Width=700"},
        {"settings saved under the other key are not read",
         [] { WriteRegInteger("\\SOFTWARE\\KESTRAN\\TARNEX", "AnzahlAlteDateien", 4); },
         "LastDatei= EditorPfad=/opt/tarnex/ Anzahl=9 Bak=1 Suche=1 Top=50 Height=550 Left=50 Width=700"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(currentUserHivePath());
        resetToStart();
        c.store();
        LoadSettings(SettingsKey);
        EXPECT_EQ(loaded(), c.expected);
    }
}

// The four window values are checked in the order Top, Height, Left, Width; the failing one and
// those after it keep what they held.
TEST_F(SettingsTest, PositionOutsideSixteenBitsRaisesTheRangeError)
{
    struct Case {
        const char* name;
        int value;
        QString expected;
    };
    // Traced for Left = -32769, one below the lowest 16-bit value: Top 10 and Height 20 are
    // already taken, Left is refused and stays 0, and Width stays 0 although a valid 40 is stored.
    const QList<Case> cases = {
        {"Top", 40000, "Top=0 Height=0 Left=0 Width=0"},
        {"Height", 40000, "Top=10 Height=0 Left=0 Width=0"},
        {"Left", -32769, "Top=10 Height=20 Left=0 Width=0"},
        {"Width", 70000, "Top=10 Height=20 Left=30 Width=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(currentUserHivePath());
        resetToStart();
        WriteRegInteger(kTarno, "AnzahlAlteDateien", 5);
        WriteRegInteger(kTarno, "Top", 10);
        WriteRegInteger(kTarno, "Height", 20);
        WriteRegInteger(kTarno, "Left", 30);
        WriteRegInteger(kTarno, "Width", 40);
        // Overwrites one of the four valid values just written, so exactly one is out of range.
        WriteRegInteger(kTarno, c.name, c.value);
        try {
            LoadSettings(SettingsKey);
            ADD_FAILURE() << "no range error";
        } catch (const ERangeError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Fehler bei Bereichsprüfung"));
        }
        // The count is taken before the window values are checked, so the error does not undo it.
        EXPECT_EQ(AnzahlAlteDateien, 5);
        EXPECT_TRUE(loaded().endsWith(c.expected)) << loaded().toStdString();
    }
}

// What a save writes, in which order, and that nothing unstored reaches the registry.
TEST_F(SettingsTest, SaveWritesTheStoredSettingsAndTheWindowPlacementInOrder)
{
    LastDatei = QStringLiteral("/a/b.txt");
    EditorPfad = QStringLiteral("/a/");
    AnzahlAlteDateien = 4;
    BakDateiErstellen = false;
    SucheAmAktuellenCursor = true;
    Top = 1;  // the loaded placement is not what is saved
    // Set only to show that neither the maximised flag nor the font name turns up in the list of
    // written values.
    MainFensterMaximal = true;
    EditorFontName = QStringLiteral("Courier");
    // The fields are Top, Left, Width, Height, as the values read back below show.
    SetMainWindowPlacementSource([] { return MainWindowPlacement{10, 20, 640, 480}; });
    SaveSettings(SettingsKey);

    // The hive file is parsed directly because reading single values by name would not reveal the
    // order they were written in.
    HiveData hive;
    QFile file(currentUserHivePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(parseHive(file.readAll(), hive));
    ASSERT_FALSE(hive.keys.isEmpty());
    const RegKey& key = hive.keys.last();
    EXPECT_EQ(key.path, "HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN\\TARNO");
    QStringList written;
    for (const RegValue& v : key.values)
        written << QString::fromUtf8(v.name);
    EXPECT_EQ(written, QStringList({"LastDatei", "EditorPfad", "SucheAmAktuellenCursor", "BakDateiErstellen",
                                    "AnzahlAlteDateien", "Top", "Left", "Width", "Height"}));
    EXPECT_EQ(ReadRegInteger(kTarno, "Top", 0), 10);
    EXPECT_EQ(ReadRegInteger(kTarno, "Left", 0), 20);
    EXPECT_EQ(ReadRegInteger(kTarno, "Width", 0), 640);
    EXPECT_EQ(ReadRegInteger(kTarno, "Height", 0), 480);
    // Flags are stored as integers 1 and 0; the fallback 7 is neither, so a missing value cannot
    // pass for a flag.
    EXPECT_EQ(ReadRegInteger(kTarno, "SucheAmAktuellenCursor", 7), 1);
    EXPECT_EQ(ReadRegInteger(kTarno, "BakDateiErstellen", 7), 0);

    // Without a main window there is no placement to store.
    SetMainWindowPlacementSource({});
    // Without this the Top of the first save would still be found and the check for -1 would fail.
    QFile::remove(currentUserHivePath());
    SaveSettings(SettingsKey);
    EXPECT_EQ(ReadRegInteger(kTarno, "AnzahlAlteDateien", 0), 4);
    EXPECT_EQ(ReadRegInteger(kTarno, "Top", -1), -1);
}

// What one run saves, the next run loads: settings and window placement survive a restart.
TEST_F(SettingsTest, SavedSettingsComeBackAtTheNextStart)
{
    // Fills the globals with defaults first; SucheAmAktuellenCursor is not touched afterwards,
    // which is why 1 comes back below.
    LoadSettings(SettingsKey);
    AnzahlAlteDateien = 4;
    BakDateiErstellen = false;
    EditorPfad = QStringLiteral("/home/u/Texte/");
    SetMainWindowPlacementSource([] { return MainWindowPlacement{10, 20, 640, 480}; });
    MainFensterMaximal = true;
    EditorFontName = QStringLiteral("Courier");
    SaveSettings(SettingsKey);

    SetMainWindowPlacementSource({});
    // Stands in for a new process: whatever loaded() shows afterwards must have come from the
    // hive.
    resetToStart();
    LoadSettings(SettingsKey);
    EXPECT_EQ(loaded(), "LastDatei= EditorPfad=/home/u/Texte/ Anzahl=4 Bak=0 Suche=1 Top=10 Height=480 Left=20 Width=640");
    EXPECT_FALSE(MainFensterMaximal);
    EXPECT_TRUE(EditorFontName.isEmpty());
}

// A refused value ends the save there: the values before it are in the registry, the later
// ones are not, and the error names the refused one.
TEST_F(SettingsTest, RefusedValueEndsTheSave)
{
    LastDatei = QStringLiteral("/a/b.txt");
    EditorPfad = QStringLiteral("/a/");
    AnzahlAlteDateien = 3;
    SetMainWindowPlacementSource([] { return MainWindowPlacement{10, 20, 640, 480}; });
    // The size the hive has once the five values before "Top" are in: files may grow to that.
    WriteRegString(kTarno, "LastDatei", LastDatei);
    // Same values, calls and order as the save uses, so the file reaches the same size; it is
    // measured and then removed so the save starts from nothing.
    WriteRegString(kTarno, "EditorPfad", EditorPfad);
    WriteRegBool(kTarno, "SucheAmAktuellenCursor", SucheAmAktuellenCursor);
    WriteRegBool(kTarno, "BakDateiErstellen", BakDateiErstellen);
    WriteRegInteger(kTarno, "AnzahlAlteDateien", AnzahlAlteDateien);
    const rlim_t fitsFive = rlim_t(QFileInfo(currentUserHivePath()).size());
    QFile::remove(currentUserHivePath());

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The lowered hard limit cannot be raised again by an ordinary process, so the save runs in a
    // child and reports its error text through the pipe.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Ignoring SIGXFSZ turns a write past the limit into an ordinary error instead of killing the
    // child. _exit then leaves without running the destructors and exit handlers inherited from
    // the parent.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fitsFive, fitsFive};
        // Also the report when the save succeeds, so the parent's comparison fails with a readable
        // reason.
        QByteArray message = "no error";
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            message = "no limit";
        } else {
            try {
                SaveSettings(SettingsKey);
            } catch (const ERegistryException& error) {
                message = error.message().toUtf8();
            }
        }
        ::_exit(::write(fds[1], message.constData(), size_t(message.size())) == message.size() ? 0 : 1);
    }
    ::close(fds[1]);
    // The parent has closed its writing end, so the read returns even if the child dies without
    // writing.
    char buffer[256];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(QString::fromUtf8(buffer, int(qMax<ssize_t>(n, 0))), QStringLiteral("Fehler beim Setzen der Daten für 'Top'"));
    EXPECT_EQ(ReadRegString(kTarno, "LastDatei", "?"), QStringLiteral("/a/b.txt"));
    EXPECT_EQ(ReadRegInteger(kTarno, "AnzahlAlteDateien", -1), 3);
    // -1 is the fallback, so neither the refused value nor a later one was stored.
    EXPECT_EQ(ReadRegInteger(kTarno, "Top", -1), -1);
    EXPECT_EQ(ReadRegInteger(kTarno, "Height", -1), -1);
}
