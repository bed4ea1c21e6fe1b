// Bad input on the real main window: binary and huge files, files that change under the editor, broken hives, long names and texts, damaged pictures.
#include "base/exedir.h"
#include "base/recentfiles.h"
#include "base/registry.h"
#include "editor/Main.h"
#include "editor/Proginfo.h"
#include "editor/settings.h"
#include "platform/core/cp1252.h"
#include "platform/dialogs/finddialog.h"
#include "platform/services/hive.h"
#include "platform/editarea/memo.h"
#include "testui.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using platform::ConfirmResult;

namespace {

const QString kRecentKey = QStringLiteral("\\SOFTWARE\\KESTRAN\\TARNEX");
const QByteArray kSettingsPath = "HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN\\TARNO";
const QByteArray kRecentPath = "HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN\\TARNEX";

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What the editor must make of a file's bytes, written independently of its own decoder: every
// CR LF, lone CR and lone LF is one CR LF; every other byte stays.
QByteArray asDocumentText(const QByteArray& bytes)
{
    QByteArray text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            text += "\r\n";
        } else {
            text += bytes[i];
        }
    }
    return text;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// A text value as the hive holds it: the characters and the terminating zero.
platform::RegValue text(const QByteArray& name, const QByteArray& value)
{
    return {name, platform::REG_SZ, value + '\0'};
}
platform::RegValue dword(const QByteArray& name, quint32 value)
{
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = char((value >> (8 * i)) & 0xff);
    return {name, platform::REG_DWORD, data};
}

QStringList recentList()
{
    QStringList list;
    for (int i = 1; i <= RecentCount; ++i)
        list << RecentFile(i);
    return list;
}

// Counts the rendered pixels that are ink rather than background.
int inkOf(QWidget* widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 128)
                ++dark;
    return dark;
}

// The test's dialogs, with a step run just before the save question is answered: the moment
// between the open command's existence check and its read.
class HookedUi : public TestUi {
public:
    std::function<void()> beforeAnswer;
    ConfirmResult confirm(const QString& question) override
    {
        if (beforeAnswer)
            std::exchange(beforeAnswer, {})();
        return TestUi::confirm(question);
    }
};

}  // namespace

class BadInputTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> config;
    std::unique_ptr<QTemporaryDir> files;
    std::unique_ptr<HookedUi> ui;
    std::unique_ptr<TFMain> window;

    QString path(const QString& name) const { return files->path() + QLatin1Char('/') + name; }
    QString hivePath() const { return config->path() + QStringLiteral("/tarnex/registry.reg"); }
    void putHive(const QByteArray& bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(hivePath()).absolutePath()));
        QVERIFY(writeBytes(hivePath(), bytes));
    }
    void putHive(const platform::HiveData& hive) { putHive(platform::formatHive(hive)); }

    // Creates the main window as the program start does, on the hive as it stands now.
    void start()
    {
        window.reset();
        window = std::make_unique<TFMain>();
        window->Timer1->stop();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void command(TFMain::Handler handler)
    {
        platform::TApplication::instance()->guarded([&] { (window.get()->*handler)(); });
    }
    void open(const QString& name)
    {
        platform::TApplication::instance()->guarded([&] { window->OeffneDatei(name); });
    }
    void saveInForm(int form)
    {
        window->cbDateiformat->setCurrentIndex(form);
        command(&TFMain::MnSpeichern1Click);
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& message : ui->messages)
            texts << message.text;
        return texts;
    }
    // The window's close with an unmodified document: the list and the settings are written.
    void closeWindow()
    {
        QVERIFY(window->close());
        window.reset();
    }
    QStringList brokenCopies() const
    {
        return QDir(QFileInfo(hivePath()).absolutePath())
            .entryList({QStringLiteral("registry.reg.broken-*")}, QDir::Files, QDir::Name);
    }
    void expectDefaultSettings()
    {
        QCOMPARE(Top, qint16(50));
        QCOMPARE(Left, qint16(50));
        QCOMPARE(Width, qint16(700));
        QCOMPARE(Height, qint16(550));
        QCOMPARE(AnzahlAlteDateien, 9);
        QCOMPARE(EditorPfad, ExeDir);
        QCOMPARE(window->pos(), QPoint(50, 50));
        QCOMPARE(window->size(), QSize(700, 550));
    }

private slots:
    void init()
    {
        config = std::make_unique<QTemporaryDir>();
        files = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
        InitializeBase();
        RecentCount = 0;
        ui = std::make_unique<HookedUi>();
    }
    void cleanup()
    {
        if (window)
            window->Memo1->setModified(false);
        window.reset();
        ui.reset();
    }

    // Every byte value, NUL included, comes back from a save in form 0: exactly where the file's
    // breaks were CR LF, and with every lone CR or LF made CR LF otherwise.
    void binaryFileKeepsEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray ordered;
        for (int round = 0; round < 4; ++round)
            for (int b = 0; b < 256; ++b)
                ordered += char(b);
        QTest::newRow("0 bis 255, einzelne CR und LF") << ordered;
        QByteArray pairs = randomBytes(1 << 16, 7) + ordered;
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            if (pairs[i] == '\n' && (i == 0 || pairs[i - 1] != '\r'))
                pairs[i] = 'x';
            if (pairs[i] == '\r' && (i + 1 == pairs.size() || pairs[i + 1] != '\n'))
                pairs.insert(++i, '\n');
        }
        QTest::newRow("Zufallsbytes, nur CR LF") << pairs;
        QTest::newRow("NUL am Anfang und Ende") << (QByteArray(1, '\0') + ordered + QByteArray(3, '\0'));
    }
    void binaryFileKeepsEveryByte()
    {
        QFETCH(QByteArray, bytes);
        start();
        const int blankInk = inkOf(window->Memo1);
        QVERIFY(writeBytes(path("binaer.dat"), bytes));
        open(path("binaer.dat"));
        QVERIFY(ui->messages.empty());
        const QByteArray expected = asDocumentText(bytes);
        QCOMPARE(window->Memo1->text(), expected);
        QVERIFY(!window->Memo1->modified());
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  ") + path("binaer.dat"));
        QVERIFY(inkOf(window->Memo1) > blankInk);  // the bytes are drawn, control characters too

        saveInForm(0);
        QVERIFY(ui->messages.empty());
        QCOMPARE(readBytes(path("binaer.dat")), expected);
        if (bytes.count("\r\n") == bytes.count('\r') && bytes.count("\r\n") == bytes.count('\n'))
            QCOMPARE(readBytes(path("binaer.dat")), bytes);
    }

    // One line of 10 MB: whole in the edit area, drawn, its end reached by Ctrl+End and drawn,
    // typed at and saved.
    void tenMegabyteLine()
    {
        constexpr qsizetype kSize = qsizetype(10) << 20;
        // Sparse ink at the start, a solid run at the end: the view shows which part is on screen.
        QByteArray line(kSize, ' ');
        for (qsizetype i = 0; i < kSize; i += 64)
            line[i] = 'x';
        line.replace(kSize - 200, 200, QByteArray(200, 'W'));
        QVERIFY(writeBytes(path("zeile.txt"), line));
        start();
        open(path("zeile.txt"));
        QVERIFY(ui->messages.empty());
        QCOMPARE(window->Memo1->textLength(), int(kSize));
        QCOMPARE(window->Memo1->lineCount(), 1);
        QCOMPARE(window->Memo1->line(0), line);

        QWidget* edit = window->Memo1->editWidget();
        window->activateWindow();
        edit->setFocus();
        const int inkAtStart = inkOf(window->Memo1);
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(window->Memo1->selStart(), int(kSize));
        const int inkAtEnd = inkOf(window->Memo1);
        QVERIFY2(inkAtEnd > 4 * inkAtStart + 100,
                 qPrintable(QStringLiteral("ink at start %1, at end %2").arg(inkAtStart).arg(inkAtEnd)));

        QTest::keyClick(edit, Qt::Key_Z);
        QVERIFY(window->Memo1->modified());
        saveInForm(0);
        QCOMPARE(readBytes(path("zeile.txt")), line + 'z');
        saveInForm(1);
        QCOMPARE(readBytes(path("zeile.txt")), line + "z\n");
        QVERIFY(ui->messages.empty());
    }

    // 1,000,000 empty lines in each form: loaded as as many lines, saved in each form exactly.
    void millionEmptyLines_data()
    {
        QTest::addColumn<QByteArray>("lineBreak");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void millionEmptyLines()
    {
        QFETCH(QByteArray, lineBreak);
        constexpr int kLines = 1000000;
        QVERIFY(writeBytes(path("leer.txt"), lineBreak.repeated(kLines)));
        start();
        open(path("leer.txt"));
        QVERIFY(ui->messages.empty());
        QCOMPARE(window->Memo1->lineCount(), kLines);
        QCOMPARE(window->Memo1->text(), QByteArray("\r\n").repeated(kLines));
        QTest::keyClick(window->Memo1->editWidget(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(window->Memo1->lineFromChar(window->Memo1->selStart()), kLines);

        const QByteArray forms[] = {"\r\n", "\n", "\r"};
        for (int form = 0; form < 3; ++form) {
            saveInForm(form);
            QCOMPARE(readBytes(path("leer.txt")), forms[form].repeated(kLines));
        }
        QVERIFY(ui->messages.empty());
    }

    // The file passes the existence check and is gone, or no longer a file, or unreadable, when
    // it is read: the error names it, and the document before it stays whole, under its name.
    void fileChangedBetweenCheckAndRead_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("gelöscht") << 0;
        QTest::newRow("durch einen Ordner ersetzt") << 1;
        QTest::newRow("durch eine FIFO ersetzt") << 2;
        QTest::newRow("unlesbar") << 3;
    }
    void fileChangedBetweenCheckAndRead()
    {
        QFETCH(int, change);
        start();
        QVERIFY(writeBytes(path("alt.txt"), "alt"));
        open(path("alt.txt"));
        window->Memo1->setSelStart(3);
        window->Memo1->replaceSelection(" dazu");
        window->Memo1->setModified(true);

        const QString name = path("neu.txt");
        QVERIFY(writeBytes(name, "neu"));
        const QByteArray encoded = QFile::encodeName(name);
        bool droppedRoot = false;
        ui->beforeAnswer = [&] {
            switch (change) {
            case 0: QVERIFY(QFile::remove(name)); break;
            case 1: QVERIFY(QFile::remove(name) && QDir().mkdir(name)); break;
            case 2: QVERIFY(QFile::remove(name) && ::mkfifo(encoded.constData(), 0644) == 0); break;
            case 3:
                QVERIFY(::chmod(encoded.constData(), 0) == 0);
                // Root reads a file of mode 000; a normal user does not.
                if (::geteuid() == 0) {
                    QVERIFY(::seteuid(65534) == 0);
                    droppedRoot = true;
                }
                break;
            }
        };
        ui->confirmAnswers.push_back(ConfirmResult::No);
        open(name);  // never waits for a writer on the FIFO
        if (droppedRoot)
            QVERIFY(::seteuid(0) == 0);

        QCOMPARE(ui->confirmTexts, QStringList{QStringLiteral("Änderungen nach '%1' speichern?").arg(path("alt.txt"))});
        QCOMPARE(messageTexts(), QStringList{QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(name)});
        QCOMPARE(ui->messages[0].icon, platform::MessageIcon::Error);
        QCOMPARE(window->FileName, path("alt.txt"));
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  ") + path("alt.txt"));
        QCOMPARE(window->Memo1->text(), QByteArray("alt dazu"));
        QVERIFY(window->Memo1->modified());
        // The text still goes to the file it came from, and nothing was made in the other's place.
        saveInForm(0);
        QCOMPARE(readBytes(path("alt.txt")), QByteArray("alt dazu"));
        QCOMPARE(QFileInfo::exists(name), change != 0);
        if (change == 3)
            QCOMPARE(QFileInfo(name).size(), qint64(3));
    }

    // A hive that is not one: the start takes every default and says nothing; the first write
    // keeps the broken file aside byte for byte and puts a sound hive in its place.
    void garbageHive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Zufallsbytes") << randomBytes(4096, 11);
        QTest::newRow("nur NUL") << QByteArray(1000, '\0');
        QTest::newRow("Kopf fehlt") << QByteArray("[HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN\\TARNO]\n\"Top\"=dword:0000000a\n");
        QTest::newRow("Unsinn nach dem Kopf")
            << QByteArray("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN\\TARNO]\n\"Top\"=dword:zz\n\"Left\"=dword:0000000a\n");
        QTest::newRow("Wert ohne Schlüssel") << QByteArray("REGEDIT4\n\"Top\"=dword:0000000a\n");
        QTest::newRow("UTF-16 mit BOM") << QByteArray("\xff\xfeW\0i\0n\0d\0o\0w\0s\0", 16);
    }
    void garbageHive()
    {
        QFETCH(QByteArray, bytes);
        putHive(bytes);
        start();
        QVERIFY(ui->messages.empty());
        expectDefaultSettings();
        QCOMPARE(RecentCount, 0);
        closeWindow();

        const QStringList copies = brokenCopies();
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readBytes(QFileInfo(hivePath()).absolutePath() + QLatin1Char('/') + copies[0]), bytes);
        platform::HiveData written;
        QVERIFY(platform::parseHive(readBytes(hivePath()), written));
        QCOMPARE(ReadRegInteger(kRecentKey, QStringLiteral("AnzFiles"), -1), 0);
    }

    // Values cut short, and a file cut off in the middle of a value.
    void truncatedValue_data()
    {
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("editorPfad");  // "<ExeDir>" for the default
        const QByteArray head = "REGEDIT4\n\n[" + kSettingsPath + "]\n";
        QTest::newRow("Text ohne Ende") << head + "\"Top\"=dword:0000000a\n\"EditorPfad\"=\"/home/benu" << 50 << "<ExeDir>";
        QTest::newRow("Hex-Liste bricht ab")
            << head + "\"Top\"=dword:0000000a\n\"EditorPfad\"=hex(1):2f,74,6d,70,2f,\\\n" << 50 << "<ExeDir>";
        QTest::newRow("Schlüsselzeile halb") << head + "\"Top\"=dword:0000000a\n[HKEY_CURRENT_USER\\SOFT" << 50 << "<ExeDir>";
        QTest::newRow("DWORD mit zwei Bytes") << head + "\"Top\"=hex(4):0a,00\n\"EditorPfad\"=\"/tmp/\"\n" << 10 << "/tmp/";
        QTest::newRow("DWORD ohne Daten") << head + "\"Top\"=hex(4):\n\"EditorPfad\"=\"/tmp/\"\n" << 50 << "/tmp/";
        QTest::newRow("Text ohne Null am Ende") << head + "\"Top\"=dword:0000000a\n\"EditorPfad\"=hex(1):2f,74,6d,70\n" << 10 << "/tmp";
    }
    void truncatedValue()
    {
        QFETCH(QByteArray, values);
        QFETCH(int, top);
        QFETCH(QString, editorPfad);
        putHive(values);
        start();
        QVERIFY(ui->messages.empty());
        QCOMPARE(int(Top), top);
        QCOMPARE(window->y(), top);
        QCOMPARE(EditorPfad, editorPfad == QLatin1String("<ExeDir>") ? ExeDir : editorPfad);
        QCOMPARE(window->size(), QSize(700, 550));
        closeWindow();
        // A hive that did not parse is kept, never silently replaced.
        platform::HiveData unused;
        const bool parsed = platform::parseHive(values, unused);
        QCOMPARE(brokenCopies().size(), parsed ? 0 : 1);
    }

    // A value of a megabyte: the start reads it or steps over it, and the close keeps it whole.
    // That is far past every block and length the hive's reading and writing work in (64 KiB read
    // blocks, 16-bit lengths, 4096-character lines); a cost per byte that grows with the length
    // never finishes at this size already, so ten megabytes would find nothing more.
    void megabyteValue_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("LastDatei") << 0;
        QTest::newRow("EditorPfad") << 1;
        QTest::newRow("File1") << 2;
        QTest::newRow("fremder Binärwert") << 3;
    }
    void megabyteValue()
    {
        QFETCH(int, which);
        const QByteArray big = QByteArray("/") + QByteArray(1 << 20, 'p');
        QVERIFY(writeBytes(path("da.txt"), "da"));
        platform::HiveData hive;
        hive.keys.append({kSettingsPath, {dword("Top", 10)}});
        hive.keys.append({kRecentPath, {dword("AnzFiles", 2), text("File1", path("da.txt").toUtf8())}});
        QByteArray binary;
        switch (which) {
        case 0: hive.keys[0].values.append(text("LastDatei", big)); break;
        case 1: hive.keys[0].values.append(text("EditorPfad", big)); break;
        case 2:
            hive.keys[1].values[1] = text("File1", big);
            hive.keys[1].values.append(text("File2", path("da.txt").toUtf8()));
            break;
        case 3:
            binary = randomBytes(1 << 20, 3);
            hive.keys[0].values.append({"Daten", platform::REG_BINARY, binary});
            break;
        }
        putHive(hive);
        start();
        QVERIFY(ui->messages.empty());
        QCOMPARE(Top, qint16(10));
        QCOMPARE(recentList(), QStringList{path("da.txt")});
        if (which == 0)
            QCOMPARE(LastDatei.toUtf8(), big);
        if (which == 1) {
            QCOMPARE(EditorPfad.toUtf8(), big);
            command(&TFMain::MnOeffnenClick);  // the dialog starts in that "folder" and is cancelled
            QCOMPARE(ui->openRequests.size(), size_t(1));
            QCOMPARE(ui->openRequests[0].initialDir.toUtf8(), big);
        }
        closeWindow();
        QCOMPARE(messageTexts(), QStringList());
        QVERIFY(brokenCopies().isEmpty());
        if (which == 0)
            QCOMPARE(ReadRegString(SettingsKey, QStringLiteral("LastDatei"), QString()).toUtf8(), big);
        if (which == 3) {
            const platform::HiveLookup kept =
                platform::Hive::currentUser().queryValue(QStringLiteral("SOFTWARE\\KESTRAN\\TARNO"), QStringLiteral("Daten"));
            QCOMPARE(kept.status, platform::HiveLookup::Found);
            QCOMPARE(kept.value.type, quint32(platform::REG_BINARY));
            QVERIFY(kept.value.data == binary);
        }
    }

    // A height beyond 16 bits and a count of 2^31-1: one range error, a usable window at the
    // default place, and the recent-file list read up to what is there.
    void outOfRangeNumbers()
    {
        QVERIFY(writeBytes(path("a.txt"), "a"));
        QVERIFY(writeBytes(path("b.txt"), "b"));
        platform::HiveData hive;
        hive.keys.append({kSettingsPath, {dword("Top", 10), dword("Height", 40000), dword("Left", 20), dword("Width", 600)}});
        hive.keys.append({kRecentPath,
                          {dword("AnzFiles", 2147483647), text("File1", path("a.txt").toUtf8()),
                           text("File2", path("fehlt.txt").toUtf8()), text("File7", path("b.txt").toUtf8())}});
        putHive(hive);
        Top = Left = Width = Height = 0;  // as at the process start
        start();
        QCOMPARE(messageTexts(), QStringList{QStringLiteral("Fehler bei Bereichsprüfung.")});
        QCOMPARE(ui->messages[0].icon, platform::MessageIcon::Error);
        QCOMPARE(Top, qint16(10));
        QCOMPARE(Height, qint16(0));
        QCOMPARE(Left, qint16(0));
        QCOMPARE(Width, qint16(0));
        QCOMPARE(window->size(), QSize(700, 550));
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  noname"));
        QCOMPARE(recentList(), (QStringList{path("a.txt"), path("b.txt")}));
        command(&TFMain::MainDateiClick);
        QVERIFY(window->MnAlteDatei[1]->isVisible());
        QVERIFY(!window->MnAlteDatei[2]->isVisible());
        closeWindow();
        QCOMPARE(ReadRegInteger(kRecentKey, QStringLiteral("AnzFiles"), -1), 2);
    }

    // A recent-file entry beyond 4096 characters: listed and offered like any other, warned about
    // when chosen, stored whole, and dropped at the next start since it names no file.
    void recentEntryBeyond4096Characters()
    {
        QString longName = files->path();
        while (longName.size() <= 5000)
            longName += QStringLiteral("/ordner-mit-langem-namen");
        longName += QStringLiteral("/brief.txt");
        QVERIFY(writeBytes(path("da.txt"), "da"));
        platform::HiveData hive;
        hive.keys.append({kRecentPath, {dword("AnzFiles", 2), text("File1", longName.toUtf8()),
                                        text("File2", path("da.txt").toUtf8())}});
        putHive(hive);
        start();
        QCOMPARE(recentList(), QStringList{path("da.txt")});

        // The same name left by the save question of a document that carried it.
        AddRecentFile(longName);
        command(&TFMain::MainDateiClick);
        QCOMPARE(window->MnAlteDatei[0]->text(), QStringLiteral("&1. ") + longName);
        QVERIFY(window->MnAlteDatei[0]->isVisible());
        window->MainDatei->popup(QPoint(0, 0));
        QTRY_VERIFY(window->MainDatei->isVisible());
        window->MainDatei->hide();
        window->MnAlteDatei[0]->trigger();
        QCOMPARE(messageTexts(), QStringList{QStringLiteral("Die Datei\r\n") + longName + QStringLiteral("\r\nexistiert nicht")});
        QCOMPARE(window->FileName, QStringLiteral("noname"));
        QCOMPARE(recentList(), (QStringList{longName, path("da.txt")}));

        closeWindow();
        QCOMPARE(ReadRegString(kRecentKey, QStringLiteral("File1"), QString()), longName);
        start();
        QCOMPARE(recentList(), QStringList{path("da.txt")});
    }

    // The find dialog takes at most 255 characters; a pattern of that length is found, and its
    // warning names it whole, also where the text ends one character short of it.
    void searchTextOf255Characters()
    {
        // Letters that fold by the 1252 rule (\xe4 to \xc4), and the euro sign and sharp s, which stay.
        QByteArray pattern, upper;
        while (pattern.size() < 255) {
            pattern += "s\xe4tze-\x80-\xdf ";
            upper += "S\xc4TZE-\x80-\xdf ";
        }
        pattern.truncate(255);
        upper.truncate(255);
        const QByteArray before = QByteArray("Anfang ").repeated(500) + "\r\n";
        start();
        window->Memo1->setText(before + pattern + "\r\n" + pattern.left(254));
        window->Memo1->setSelStart(0);

        command(&TFMain::MnSuchenClick);
        QVERIFY(window->FindDialog1);
        auto* entry = window->FindDialog1->findChild<QLineEdit*>();
        QVERIFY(entry);
        entry->clear();
        QTest::keyClicks(entry, QString(300, QLatin1Char('q')));
        QCOMPARE(window->FindDialog1->findText().size(), 255);
        window->FindDialog1->setFindText(platform::cp1252ToQString(pattern) + QStringLiteral("zu viel"));
        QCOMPARE(window->FindDialog1->findText(), platform::cp1252ToQString(pattern));

        command(&TFMain::MnWeitersuchenClick);
        QVERIFY(ui->messages.empty());
        QCOMPARE(window->Memo1->selStart(), int(before.size()));
        QCOMPARE(window->Memo1->selText(), pattern);

        // The next match would need one character more than the text has.
        command(&TFMain::MnWeitersuchenClick);
        QCOMPARE(ui->messages.size(), size_t(1));
        QCOMPARE(ui->messages[0].text, QStringLiteral("Der Suchstring\r\n") +
                                           platform::cp1252ToQString(upper) +
                                           QStringLiteral("\r\nkonnte nicht gefunden werden"));
        QCOMPARE(window->Memo1->selStart(), int(before.size()));
        QCOMPARE(window->Memo1->selLength(), 255);
    }

    // Damaged logos: the information window still opens, with the box left empty, and closes.
    void corruptJpeg_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QFile file(QStringLiteral(TARNEX_SOURCE_DIR "/resources/pictures/logo.jpg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray logo = file.readAll();
        for (int quarter = 1; quarter <= 3; ++quarter)
            QTest::addRow("nach %d/4 abgeschnitten", quarter) << logo.left(logo.size() * quarter / 4);
        QTest::newRow("nur SOI") << logo.left(2);
        QByteArray flipped = logo;
        for (qsizetype i = flipped.size() / 2; i < flipped.size() / 2 + 64; ++i)
            flipped[i] = char(~flipped[i]);
        QTest::newRow("Bytes in der Mitte gekippt") << flipped;
        QByteArray huge = logo;
        const qsizetype frame = huge.indexOf("\xff\xc0");
        QVERIFY(frame > 0);
        huge.replace(frame + 5, 4, QByteArray("\xff\xff\xff\xff", 4));  // 65535 by 65535 pixels
        QTest::newRow("Größe 65535 mal 65535") << huge;
        QTest::newRow("Zufallsbytes") << randomBytes(4096, 5);
        QTest::newRow("leer") << QByteArray();
    }
    void corruptJpeg()
    {
        QFETCH(QByteArray, jpeg);
        start();
        TFProgInfo info(window.get());
        info.LoadLogo(jpeg);
        // Damage that the decoder does not notice may still give the whole picture.
        QVERIFY(info.Image2->pixmap().isNull() || info.Image2->pixmap().size() == QSize(170, 115));
        bool shown = false;
        QTimer::singleShot(0, &info, [&] {
            shown = info.isVisible() && QApplication::activeModalWidget() == &info;
            QTest::keyClick(info.BnOkay, Qt::Key_Return);
        });
        info.ShowInfo();
        QVERIFY(shown);
        QVERIFY(!info.isVisible());
        QCOMPARE(info.windowTitle(), QStringLiteral("Info zum Programm"));
        QCOMPARE(info.LVersion->text(), QStringLiteral("Version 2,13  03. März 2008"));
    }
};

TARNEX_TEST_MAIN(BadInputTest)
#include "test_badinput.moc"
