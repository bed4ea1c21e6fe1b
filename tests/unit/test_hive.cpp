// Tests of the hive file: its text form, broken hives, concurrent writers and killed writers.
#include "platform/services/hive.h"

#include "support/confighome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// GoogleTest builds a new object of this class for each TEST_F, so the tests share no home_ and
// none relies on what another one wrote. The helpers go to the file itself, past Hive, so a test
// can compare what the Hive calls report with what is really on the disk.
class HiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without
        // a valid folder.
        ASSERT_TRUE(home_.isValid());
    }

    QString hivePath() const { return home_.path() + QStringLiteral("/tarnex/registry.reg"); }
    // A file that is missing or can't be opened gives an empty array, and parseHive accepts empty
    // text as a hive without keys. A successful parse of these bytes therefore doesn't prove that
    // the hive is there; callers also have to look at the keys or values.
    QByteArray hiveBytes() const
    {
        QFile file(hivePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Has to return void because the ASSERT macros leave the function with a plain return. Such a
    // failure ends only this helper, not the test that called it. The bytes reach the disk when
    // the QFile is destroyed on return, so the next Hive call already sees them.
    void putHiveBytes(const QByteArray& bytes) const
    {
        QDir().mkpath(home_.path() + QStringLiteral("/tarnex"));
        QFile file(hivePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QStringList filesBesideHive() const
    {
        // QDir::System is needed to list a FIFO or a link that leads nowhere, and QDir::Dirs makes
        // a stray folder show up too. Sorting by name lets callers compare the result with a fixed
        // list.
        return QDir(home_.path() + QStringLiteral("/tarnex")).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    ConfigHome home_;
};

// The bytes of a REG_DWORD as the hive holds them, lowest first whatever the byte order of the
// machine: dword(10) is 0a 00 00 00 and dword(0xfffffffb) is fb ff ff ff.
QByteArray dword(quint32 n)
{
    QByteArray data;
    for (int i = 0; i < 4; ++i)
        data += char((n >> (8 * i)) & 0xff);
    return data;
}

// Compares path and name byte for byte, unlike the lookups of Hive, which ignore case. A test thus
// also checks the spelling that was stored. The pointer leads into the given hive and is good only
// while that hive lives unchanged; it is null when the key or the value is missing.
const RegValue* valueIn(const HiveData& hive, const QByteArray& key, const QByteArray& name)
{
    for (const RegKey& k : hive.keys) {
        if (k.path == key) {
            for (const RegValue& v : k.values) {
                if (v.name == name)
                    return &v;
            }
        }
    }
    return nullptr;
}

// Folds both ways a child can end into one number, as a shell does: its exit code, or 128 plus the
// signal, so a child ended by SIGKILL gives 137. Zero therefore means that the child itself called
// _exit(0). The wait is repeated when a signal interrupts it.
int waitForExit(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// Every kind of value comes back byte for byte, and each is written in the form regedit uses.
TEST(HiveText, EveryKindOfValueSurvivesTheTextForm)
{
    QByteArray allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes += char(b);
    struct Case {
        QByteArray name;
        quint32 type;
        QByteArray data;
        QByteArray line;  // expected line in the file; empty when it spans several lines
    };
    // Text is expected in quotes only if it ends in its one zero byte and has no line break or
    // further zero inside; otherwise the quoted form would lose something, and hex with the type
    // number is used. In the same way dword: needs exactly four bytes, so the two bytes of
    // ShortDword become hex(4). Lengths are given where the data holds a zero, because QByteArray
    // would otherwise stop at the first one.
    const QList<Case> cases = {
        {"Plain", REG_SZ, QByteArray("C:\\Texte\\a.txt", 14) + '\0', "\"Plain\"=\"C:\\\\Texte\\\\a.txt\""},
        {"Quote \"x\"", REG_SZ, QByteArray("say \"hi\"") + '\0', "\"Quote \\\"x\\\"\"=\"say \\\"hi\\\"\""},
        {"Empty", REG_SZ, QByteArray(1, '\0'), "\"Empty\"=\"\""},
        {"NoData", REG_SZ, QByteArray(), "\"NoData\"=hex(1):"},
        {"WithBreak", REG_SZ, QByteArray("a\r\nb") + '\0', "\"WithBreak\"=hex(1):61,0d,0a,62,00"},
        {"ZeroInside", REG_SZ, QByteArray("ab\0cd\0", 6), "\"ZeroInside\"=hex(1):61,62,00,63,64,00"},
        {"NoTerminator", REG_SZ, QByteArray("ab"), "\"NoTerminator\"=hex(1):61,62"},
        {"Umlaut", REG_SZ, QByteArray("\xc3\xa4\x80\xff") + '\0', "\"Umlaut\"=\"\xc3\xa4\x80\xff\""},
        {"Expand", REG_EXPAND_SZ, QByteArray("%HOME%") + '\0', "\"Expand\"=hex(2):25,48,4f,4d,45,25,00"},
        {"Dword", REG_DWORD, dword(10), "\"Dword\"=dword:0000000a"},
        {"Negative", REG_DWORD, dword(0xfffffffb), "\"Negative\"=dword:fffffffb"},
        {"ShortDword", REG_DWORD, QByteArray("\x02\x00", 2), "\"ShortDword\"=hex(4):02,00"},
        {"Binary4", REG_BINARY, dword(3), "\"Binary4\"=hex:03,00,00,00"},
        {"AllBytes", REG_BINARY, allBytes, ""},
        {"Multi", 7, QByteArray("a\0b\0\0", 5), "\"Multi\"=hex(7):61,00,62,00,00"},
        {"", REG_SZ, QByteArray("default") + '\0', "@=\"default\""},
        {"Back\\slash", REG_DWORD, dword(1), "\"Back\\\\slash\"=dword:00000001"},
    };
    HiveData hive;
    RegKey key{"HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN\\TARNEX", {}};
    for (const Case& c : cases)
        key.values.append(RegValue{c.name, c.type, c.data});
    hive.keys.append(key);

    const QByteArray text = formatHive(hive);
    ASSERT_TRUE(text.startsWith("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN\\TARNEX]\n"));
    const QList<QByteArray> lines = text.split('\n');
    // The limit matters for AllBytes: 256 bytes at two digits each, with commas between them, make
    // 767 characters, so they have to be spread over continued lines, which parseHive then has to
    // join again.
    for (const QByteArray& line : lines)
        EXPECT_LE(line.size(), 80) << line.constData();
    HiveData back;
    ASSERT_TRUE(parseHive(text, back));
    ASSERT_EQ(back.keys.size(), 1);
    ASSERT_EQ(back.keys[0].values.size(), cases.size());
    // Values are compared by position, so the order has to survive the round trip as well as the
    // contents.
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const RegValue& v = back.keys[0].values[i];
        EXPECT_EQ(v.name, c.name);
        EXPECT_EQ(v.type, c.type) << c.name.constData();
        EXPECT_EQ(v.data, c.data) << c.name.constData();
        // The expected text has to be a whole line of the file, not just a part of one.
        if (!c.line.isEmpty()) {
            EXPECT_TRUE(lines.contains(c.line)) << c.line.constData() << "\n" << text.constData();
        }
    }
}

// A file written by hand or by regedit: CR LF, comments, continued hex lines, spaces, a key named
// twice in another case, a value named twice (the later one counts).
TEST(HiveText, ReadsWhatRegeditWrites)
{
    // After the C++ escapes, Path ends in two backslashes before its closing quote: the pair is
    // one backslash, and the quote still closes the text. Odd holds a backslash followed by t,
    // which is no escape in a hive, so both characters stay.
    const QByteArray text =
        "REGEDIT4\r\n"
        "; written by hand\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Kestran]\r\n"
        "\"Count\" = dword:0000002A\r\n"
        "  \"Blob\"=hex:01,02,\\\r\n"
        "    03,04\r\n"
        "\"Path\"=\"C:\\\\a b\\\\\"\r\n"
        "\"Odd\"=\"a\\tb\"\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN]\r\n"
        "\"count\"=dword:7\r\n";
    HiveData hive;
    ASSERT_TRUE(parseHive(text, hive));
    // The second key line differs from the first only in case, so its values join the first key,
    // which keeps its spelling. There, "count" replaces the data of "Count", 2a becoming 7, and
    // adds no entry: four values remain, not five.
    ASSERT_EQ(hive.keys.size(), 1);
    const QByteArray key = "HKEY_CURRENT_USER\\Software\\Kestran";
    ASSERT_TRUE(valueIn(hive, key, "Count"));
    EXPECT_EQ(valueIn(hive, key, "Count")->data, dword(7));
    EXPECT_EQ(hive.keys[0].values.size(), 4);
    EXPECT_EQ(valueIn(hive, key, "Blob")->type, REG_BINARY);
    EXPECT_EQ(valueIn(hive, key, "Blob")->data, QByteArray("\x01\x02\x03\x04"));
    EXPECT_EQ(valueIn(hive, key, "Path")->data, QByteArray("C:\\a b\\") + '\0');
    EXPECT_EQ(valueIn(hive, key, "Odd")->data, QByteArray("a\\tb") + '\0');

    // Text that is empty or only white space is a valid hive without keys and needs no header; any
    // other text must start with one, as the next test shows.
    HiveData empty;
    EXPECT_TRUE(parseHive("", empty));
    EXPECT_TRUE(parseHive("\n  \n", empty));
    EXPECT_TRUE(empty.keys.isEmpty());
}

TEST(HiveText, RefusesWhatIsNotAHive)
{
    // The deleting forms, a minus before a key or as a value, are refused like plain syntax
    // errors. Other entries sit just past a limit: nine digits after dword:, an empty place
    // between two commas, or a backslash that promises another hex line where the text ends.
    const QList<QByteArray> broken = {
        "[HKEY_CURRENT_USER\\X]\n\"a\"=\"b\"\n",  // no header
        "Windows Registry Editor Version 5.00\n",
        "REGEDIT4\n\"a\"=\"b\"\n",  // value outside a key
        "REGEDIT4\n[HKEY_CURRENT_USER\\X\n",
        "REGEDIT4\n[]\n",
        "REGEDIT4\n[-HKEY_CURRENT_USER\\X]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=-\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"open\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"b\" c\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=dword:123456789\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=dword:\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex:0g\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex:01,,02\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex(x):01\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex:01,\\\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=text\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a=\"b\"\n",
    };
    for (const QByteArray& text : broken) {
        HiveData hive;
        EXPECT_FALSE(parseHive(text, hive)) << text.constData();
        // In most entries the key line is good and the fault comes after it. The output must stay
        // empty even then, so that a caller can't take half a hive for a whole one.
        EXPECT_TRUE(hive.keys.isEmpty());
    }
}

// UTF-8 is read as such; every byte that is no part of a valid sequence is its 1252 character.
TEST(HiveText, BytesThatAreNotUtf8ReadAsTheir1252Characters)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // The rule works on single sequences, not on the whole text: in the mixed case c3 bc is a
    // valid pair and gives ü, while the lone fc gives ü through 1252. The bytes 81 and 8d have no
    // printable character in 1252 and come back as U+0081 and U+008D. Some literals are split
    // before an "e" because a hex escape in C++ takes in all hex digits that follow it.
    const QList<Case> cases = {
        {"", QString()},
        {"C:\\Texte", QStringLiteral("C:\\Texte")},
        {"Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x98\x80", QStringLiteral("Grüße € ") + QString::fromUcs4(U"\U0001F600", 1)},
        {"C:\\Gr\xfc\xdf" "e.txt", QStringLiteral("C:\\Grüße.txt")},
        {"\x80\x81\x8d\x9f\xff", QString::fromUtf16(u"€\u0081\u008dŸÿ")},
        {"\xc3\xbc und \xfc", QStringLiteral("ü und ü")},      // both in one text
        {"\xc0\xaf", QStringLiteral("À¯")},                     // overlong "/"
        {"\xed\xa0\x80", QStringLiteral("í\u00a0€")},          // a surrogate
        {"\xf4\x90\x80\x80", QStringLiteral("ô\u0090€€")},     // beyond U+10FFFF
        {"ab\xe2\x82", QStringLiteral("abâ‚")},                 // cut short at the end
        {"\xe2\x82x", QStringLiteral("â‚x")},                    // cut short before ASCII
    };
    for (const Case& c : cases) {
        const QString text = hiveText(c.bytes);
        EXPECT_EQ(text, c.text) << c.bytes.toHex().constData() << " -> " << qPrintable(text);
        // U+FFFD would mean that a byte was given up and its value lost.
        EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << c.bytes.toHex().constData();
    }
}

TEST_F(HiveTest, HivePathFollowsXdgConfigHome)
{
    EXPECT_EQ(currentUserHivePath(), hivePath());
    // A relative path counts as if the variable weren't set, so the hive never depends on the
    // folder the program was started in.
    qputenv("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_EQ(currentUserHivePath(), QDir::homePath() + QStringLiteral("/.config/tarnex/registry.reg"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(currentUserHivePath(), QDir::homePath() + QStringLiteral("/.config/tarnex/registry.reg"));
}

TEST_F(HiveTest, KeysAreCreatedWholeAndFoundWithoutRegardToCase)
{
    const Hive hive = Hive::currentUser();
    EXPECT_FALSE(hive.keyExists(QStringLiteral("SOFTWARE")));
    // One write to the deepest key has to create the two keys above it as well; the loop below
    // looks for all three, each spelled in another case.
    ASSERT_EQ(hive.setValue(QStringLiteral("SOFTWARE\\KESTRAN\\TARNEX"), QStringLiteral("Top"), REG_DWORD, dword(10)),
              HiveWriteResult::Written);
    for (const char* key : {"SOFTWARE", "software\\kestran", "Software\\Kestran\\Tarnex"})
        EXPECT_TRUE(hive.keyExists(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(hive.keyExists(QStringLiteral("SOFTWARE\\KESTRAN\\TARNO")));
    // KEST is the start of KESTRAN but no key of its own, so paths have to be compared by whole
    // names and not as plain text prefixes.
    EXPECT_FALSE(hive.keyExists(QStringLiteral("SOFTWARE\\KEST")));
    // The key is there but the value belongs to its subkey. That has to be told apart from a
    // missing key and must not be answered from below.
    EXPECT_EQ(hive.queryValue(QStringLiteral("SOFTWARE\\KESTRAN"), QStringLiteral("Top")).status, HiveLookup::ValueMissing);
    const HiveLookup top = hive.queryValue(QStringLiteral("software\\kestran\\tarnex"), QStringLiteral("TOP"));
    ASSERT_EQ(top.status, HiveLookup::Found);
    EXPECT_EQ(top.value.data, dword(10));

    // Replaced whatever its type, under the name it was first stored with.
    ASSERT_EQ(hive.setValue(QStringLiteral("SOFTWARE\\KESTRAN\\TARNEX"), QStringLiteral("TOP"), REG_SZ, QByteArray("x") + '\0'),
              HiveWriteResult::Written);
    // The exact bytes fix the layout: parents before their subkeys, keys without values still
    // written, a blank line after each key. One line for "Top" shows that the second write
    // replaced the value instead of adding "TOP" beside it.
    EXPECT_EQ(hiveBytes(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n\n[HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN]\n\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN\\TARNEX]\n\"Top\"=\"x\"\n\n");
    // The lock file stays after a write; the temporary file doesn't.
    EXPECT_EQ(filesBesideHive(), QStringList({"registry.reg", "registry.reg.lock"}));

    // A doubled, leading or trailing backslash would make a key with an empty name, and a line
    // break can't stand in a key line of the text form. Such a path fails as a key that can't be
    // opened, whereas a line break in a value name, below, gives Refused.
    for (const char* bad : {"A\\\\B", "A\\", "\\A", "A\nB"}) {
        EXPECT_EQ(hive.setValue(QString::fromLatin1(bad), QStringLiteral("v"), REG_DWORD, dword(1)),
                  HiveWriteResult::KeyNotOpened) << bad;
        EXPECT_FALSE(hive.keyExists(QString::fromLatin1(bad)));
    }
    EXPECT_EQ(hive.setValue(QStringLiteral("A"), QStringLiteral("line\nbreak"), REG_DWORD, dword(1)),
              HiveWriteResult::Refused);
}

// A hive that does not parse reads as empty, stays as it is while only read, and is kept aside
// (each time under a new name) before a write replaces it.
TEST_F(HiveTest, BrokenHiveIsKeptAsideBeforeItIsReplaced)
{
    const QByteArray garbage1 = "Not a hive at all\n\"Top\"=dword:0000000a\n";
    putHiveBytes(garbage1);
    const Hive hive = Hive::currentUser();
    EXPECT_FALSE(hive.keyExists(QStringLiteral("SOFTWARE")));
    EXPECT_EQ(hive.queryValue(QStringLiteral("SOFTWARE"), QStringLiteral("Top")).status, HiveLookup::KeyNotOpened);
    // Reading must not repair, move or empty the broken file.
    EXPECT_EQ(hiveBytes(), garbage1);

    ASSERT_EQ(hive.setValue(QStringLiteral("SOFTWARE"), QStringLiteral("A"), REG_DWORD, dword(1)), HiveWriteResult::Written);
    // The zero bytes at the end would be lost if the copy were handled as a C string. The file now
    // also replaces the hive that held A, which is why A has to be gone at the end.
    const QByteArray garbage2 = QByteArray("REGEDIT4\n[broken\n") + QByteArray(3, '\0');
    putHiveBytes(garbage2);
    // The same Hive object has to notice that the file was changed behind its back, so it can't
    // rely on what it read or wrote earlier.
    ASSERT_EQ(hive.setValue(QStringLiteral("SOFTWARE"), QStringLiteral("B"), REG_DWORD, dword(2)), HiveWriteResult::Written);

    QStringList copies = QDir(home_.path() + QStringLiteral("/tarnex")).entryList({"registry.reg.broken-*"}, QDir::Files, QDir::Name);
    // Two copies prove that keeping the second broken hive aside didn't overwrite the first.
    ASSERT_EQ(copies.size(), 2);
    QList<QByteArray> kept;
    for (const QString& name : copies) {
        QFile file(home_.path() + QStringLiteral("/tarnex/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        kept.append(file.readAll());
    }
    // Looked up by content, because the test doesn't depend on which copy got which name.
    EXPECT_TRUE(kept.contains(garbage1));
    EXPECT_TRUE(kept.contains(garbage2));
    HiveData now;
    ASSERT_TRUE(parseHive(hiveBytes(), now));
    EXPECT_EQ(hive.queryValue(QStringLiteral("SOFTWARE"), QStringLiteral("B")).status, HiveLookup::Found);
    EXPECT_EQ(hive.queryValue(QStringLiteral("SOFTWARE"), QStringLiteral("A")).status, HiveLookup::ValueMissing);
}

// A folder in the hive's place, or a FIFO, is no hive: nothing blocks, nothing is replaced.
TEST_F(HiveTest, HiveThatIsNoRegularFileIsNotOpened)
{
    const Hive hive = Hive::currentUser();
    // Creates a folder at the path of the hive itself, not just its parent.
    QDir().mkpath(hivePath());
    EXPECT_EQ(hive.queryValue(QString(), QStringLiteral("x")).status, HiveLookup::KeyNotOpened);
    EXPECT_EQ(hive.setValue(QStringLiteral("A"), QStringLiteral("x"), REG_DWORD, dword(1)), HiveWriteResult::KeyNotOpened);
    QDir().rmdir(hivePath());
    // A plain open of a FIFO for reading waits until someone opens it for writing. Nobody does
    // here, so a Hive that opened it that way would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(hivePath()).constData(), 0600), 0);
    EXPECT_EQ(hive.queryValue(QString(), QStringLiteral("x")).status, HiveLookup::KeyNotOpened);
    EXPECT_EQ(hive.setValue(QStringLiteral("A"), QStringLiteral("x"), REG_DWORD, dword(1)), HiveWriteResult::KeyNotOpened);
    // The failed write must not have put a regular file in place of the FIFO.
    EXPECT_FALSE(QFileInfo(hivePath()).isFile());
}

// A hive kept as a link elsewhere (a dotfiles folder) stays a link: the file it leads to is
// replaced beside itself, keeps its mode and gets every value of two editors writing at once.
TEST_F(HiveTest, LinkInTheHivesPlaceStaysAndLeadsToEveryValue)
{
    const QString folder = home_.path() + QStringLiteral("/tarnex");
    const QString dotfiles = home_.path() + QStringLiteral("/dotfiles");
    struct Case {
        const char* what;
        QList<QPair<QString, QString>> links;  // link name, what it holds
        QString target;                        // the file the hive finally is
        bool targetExists;
    };
    const QList<Case> cases = {
        {"relative link", {{hivePath(), "../dotfiles/tarnex.reg"}}, dotfiles + "/tarnex.reg", true},
        {"absolute link to a link", {{hivePath(), dotfiles + "/zwischen.reg"}, {dotfiles + "/zwischen.reg", "tarnex.reg"}},
         dotfiles + "/tarnex.reg", true},
        {"link to a file not there yet", {{hivePath(), "../dotfiles/tarnex.reg"}}, dotfiles + "/tarnex.reg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty folders, so links, lock file and values of the case before
        // can't make this one pass.
        QDir(folder).removeRecursively();
        QDir(dotfiles).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(dotfiles));
        // The second entry of the pair is stored in the link as it stands. A relative one counts
        // from the folder of the link, so ../dotfiles/tarnex.reg in the tarnex folder leads to
        // dotfiles/tarnex.reg beside it.
        for (const auto& link : c.links)
            ASSERT_EQ(::symlink(QFile::encodeName(link.second).constData(), QFile::encodeName(link.first).constData()), 0);
        if (c.targetExists) {
            QFile file(c.target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n\"Alt\"=dword:00000001\n");
            file.close();
            // Set by chmod after the file is written, because the mode given when a file is
            // created is cut by the umask. Replacing a file makes a new one, so this mode survives
            // only if the writer carries it over.
            ASSERT_EQ(::chmod(QFile::encodeName(c.target).constData(), 0640), 0);
        }

        constexpr int kValues = 100;
        pid_t children[2];
        for (int w = 0; w < 2; ++w) {
            children[w] = ::fork();
            ASSERT_GE(children[w], 0);
            // The child has to end through _exit. If it returned instead, it would run the rest of
            // the test and the teardown of the fixture a second time, on the folder the parent
            // still uses.
            if (children[w] == 0) {
                const Hive hive = Hive::currentUser();
                for (int i = 0; i < kValues; ++i) {
                    if (hive.setValue(QStringLiteral("SOFTWARE"), QStringLiteral("%1-%2").arg(w).arg(i), REG_DWORD, dword(quint32(i)))
                        != HiveWriteResult::Written)
                        ::_exit(1);
                }
                ::_exit(0);
            }
        }
        // Both writers must be done before the links and the target are looked at. A child exits
        // with 0 only if each of its writes was reported as Written.
        for (pid_t child : children)
            EXPECT_EQ(waitForExit(child), 0);

        for (const auto& link : c.links) {
            // readlink adds no zero byte, so the length it returns sets the end of the text. It
            // gives -1 if the link has been replaced by a regular file; the text is then empty and
            // the comparison fails.
            char held[4096];
            const ssize_t length = ::readlink(QFile::encodeName(link.first).constData(), held, sizeof held);
            EXPECT_EQ(QFile::decodeName(QByteArray(held, length < 0 ? 0 : int(length))), link.second);
        }
        // Opened by its own path rather than through the link, to show that the values arrived in
        // the file at the end of the chain.
        QFile file(c.target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        HiveData data;
        ASSERT_TRUE(parseHive(file.readAll(), data));
        int present = 0;
        for (int w = 0; w < 2; ++w) {
            for (int i = 0; i < kValues; ++i)
                present += valueIn(data, "HKEY_CURRENT_USER\\SOFTWARE", QStringLiteral("%1-%2").arg(w).arg(i).toUtf8()) != nullptr;
        }
        EXPECT_EQ(present, 2 * kValues);
        // Alt stood in the file before the writers began. It must still be there, and must be
        // missing where there was no file to begin with.
        EXPECT_EQ(valueIn(data, "HKEY_CURRENT_USER\\SOFTWARE", "Alt") != nullptr, c.targetExists);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(c.target).constData(), &info), 0);
        if (c.targetExists) {
            // The mask drops the file type bits that st_mode also holds.
            EXPECT_EQ(info.st_mode & 07777, 0640u);
        }
        EXPECT_EQ(Hive::currentUser().queryValue(QStringLiteral("SOFTWARE"), QStringLiteral("1-99")).status, HiveLookup::Found);
        // The lock file lies beside the link, not beside the target, and the link still has the
        // name of the hive.
        EXPECT_EQ(filesBesideHive(), QStringList({"registry.reg", "registry.reg.lock"}));
        // Apart from the target, only links the case itself put into this folder may be there:
        // tarnex.reg and zwischen.reg for the link to a link. A leftover temporary or lock file
        // would make the lists differ.
        QStringList expectedInDotfiles = {QFileInfo(c.target).fileName()};
        for (const auto& link : c.links) {
            if (QFileInfo(link.first).absolutePath() == dotfiles)
                expectedInDotfiles.append(QFileInfo(link.first).fileName());
        }
        expectedInDotfiles.sort();
        EXPECT_EQ(QDir(dotfiles).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name), expectedInDotfiles);
    }

    // A chain of links without end leads to no hive: nothing is read, written or reported.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The link holds its own name, so following it never reaches a file.
    ASSERT_EQ(::symlink("registry.reg", QFile::encodeName(hivePath()).constData()), 0);
    const Hive hive = Hive::currentUser();
    EXPECT_EQ(hive.setValue(QStringLiteral("SOFTWARE"), QStringLiteral("x"), REG_DWORD, dword(1)), HiveWriteResult::KeyNotOpened);
    EXPECT_EQ(hive.queryValue(QStringLiteral("SOFTWARE"), QStringLiteral("x")).status, HiveLookup::KeyNotOpened);
    // Not even a lock file is created when the hive can't be located.
    EXPECT_EQ(filesBesideHive(), QStringList({"registry.reg"}));
}

// Two editors writing at the same time, many times: every value of both is in the hive.
TEST_F(HiveTest, TwoProcessesWritingAtOnceLoseNoValue)
{
    // Without the lock two writers lose values within the first few dozen writes; 200 writes each
    // show that every time, and each write is synced to the disk, so more only take longer.
    constexpr int kValues = 200;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            const Hive hive = Hive::currentUser();
            for (int i = 0; i < kValues; ++i) {
                // The writer's number is part of the name, so the two never write the same value,
                // and a missing name can only be a lost write.
                const QString name = QStringLiteral("%1-%2").arg(c).arg(i);
                if (hive.setValue(QStringLiteral("SOFTWARE\\KESTRAN\\TARNEX"), name, REG_DWORD, dword(quint32(i))) != HiveWriteResult::Written)
                    ::_exit(1);
            }
            ::_exit(0);
        }
    }
    for (pid_t child : children)
        EXPECT_EQ(waitForExit(child), 0);

    HiveData hive;
    ASSERT_TRUE(parseHive(hiveBytes(), hive));
    int present = 0;
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kValues; ++i) {
            const RegValue* v = valueIn(hive, "HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN\\TARNEX", QStringLiteral("%1-%2").arg(c).arg(i).toUtf8());
            // The data is checked as well as the name, so a value that holds another one's number
            // isn't counted.
            present += v && v->data == dword(quint32(i));
        }
    }
    EXPECT_EQ(present, 2 * kValues);
    EXPECT_EQ(filesBesideHive(), QStringList({"registry.reg", "registry.reg.lock"}));
}

// A writer killed at any moment leaves a hive that parses and holds every value whose write had
// returned; at most the one fixed temporary file is left behind.
TEST_F(HiveTest, KilledWriterLeavesAWholeHive)
{
    const Hive hive = Hive::currentUser();
    // A large value makes each rewrite take long enough for kills to land inside it.
    ASSERT_EQ(hive.setValue(QStringLiteral("SOFTWARE\\KESTRAN"), QStringLiteral("Ballast"), REG_BINARY, QByteArray(300000, 'x')),
              HiveWriteResult::Written);
    int confirmed = 0;  // values 0 .. confirmed-1 have been reported written
    for (int round = 0; round < 6; ++round) {
        // Over this pipe the child sends one byte after each write that has returned. It tells the
        // parent how many values must be in the hive however the child ends.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // Runs until it is killed. A child may be killed after a value reached the hive but
            // before its byte was sent: if V5 is there and confirmed is 5, the next child writes
            // V5 again with the same data, so the count stays right.
            for (int i = confirmed;; ++i) {
                if (hive.setValue(QStringLiteral("SOFTWARE\\KESTRAN"), QStringLiteral("V%1").arg(i), REG_DWORD, dword(quint32(i))) != HiveWriteResult::Written)
                    ::_exit(1);
                const char tick = 1;
                if (::write(pipeFds[1], &tick, 1) != 1)
                    ::_exit(2);
            }
        }
        ::close(pipeFds[1]);
        ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        // Meanwhile another editor reads: it must never see a hive cut short or missing a value.
        int ticks = 0;
        int badReads = 0;
        char tick;
        // The least number of writes to wait for grows from 2 in the first round to 17 in the
        // last, and the pause before the kill grows too, so the kills fall at different points of
        // a write.
        while (ticks < 2 + round * 3) {
            const ssize_t n = ::read(pipeFds[0], &tick, 1);
            if (n == 1) {
                ++ticks;
                continue;
            }
            // Zero means that the child has gone and closed its end, so waiting for more would
            // never finish; the checks below then report it. With no byte waiting, read gives -1
            // instead, and the time is used to look at the hive.
            if (n == 0)
                break;
            HiveData seen;
            // Parents come first, so the last key is SOFTWARE\KESTRAN. It holds Ballast, the
            // values of earlier rounds and those counted now: with confirmed at 10 and 2 ticks, at
            // least 13. More is fine, because a value is in the file before its byte arrives.
            if (!parseHive(hiveBytes(), seen) || seen.keys.isEmpty() || seen.keys.last().values.size() < 1 + confirmed + ticks)
                ++badReads;
        }
        EXPECT_EQ(badReads, 0) << "round " << round;
        ::fcntl(pipeFds[0], F_SETFL, 0);
        ::usleep(useconds_t(round * 700));
        ::kill(child, SIGKILL);
        // An exit code of 1 or 2 here would mean that the child stopped by itself because a write
        // to the hive or the pipe failed.
        EXPECT_EQ(waitForExit(child), 128 + SIGKILL);
        // Bytes sent before the kill are still in the pipe and stand for writes that had returned,
        // so they count too. The pipe blocks again by now, but the loop ends, since the child is
        // dead and the parent has closed its own writing end.
        while (::read(pipeFds[0], &tick, 1) == 1)
            ++ticks;
        ::close(pipeFds[0]);
        ASSERT_GE(ticks, 2 + round * 3);
        confirmed += ticks;

        HiveData data;
        ASSERT_TRUE(parseHive(hiveBytes(), data)) << "round " << round;
        // Starts from V0 each time, so a value lost from an earlier round is noticed as well.
        for (int i = 0; i < confirmed; ++i) {
            const RegValue* v = valueIn(data, "HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN", QStringLiteral("V%1").arg(i).toUtf8());
            ASSERT_TRUE(v && v->data == dword(quint32(i))) << "V" << i << " round " << round;
        }
        ASSERT_TRUE(valueIn(data, "HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN", "Ballast"));
        QStringList files = filesBesideHive();
        // Only this one name is forgiven. If each killed writer left a temporary file under a new
        // name, they would pile up and fail the comparison. The next round also shows that a
        // leftover temporary or lock file doesn't stop a later writer.
        files.removeAll(QStringLiteral("registry.reg.tmp"));
        EXPECT_EQ(files, QStringList({"registry.reg", "registry.reg.lock"}));
    }
}
