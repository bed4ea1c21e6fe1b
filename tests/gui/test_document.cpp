// The document cycle on the real main window: new, open, the save question, save in each form,
// save-as, block file and the close query, with dialogs answered by the test.
#include "base/exedir.h"
#include "base/recentfiles.h"
#include "base/registry.h"
#include "editor/Main.h"
#include "editor/settings.h"
#include "platform/editarea/memo.h"
#include "platform/ui/statusbar.h"
#include "mainwindowfixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using platform::ConfirmResult;

namespace {

// The key that holds the stored recent-file list: AnzFiles is the count, File1 the first name.
// Tests read it back to compare what is stored with the list in memory.
const QString kRecentKey = QStringLiteral("\\SOFTWARE\\KESTRAN\\TARNEX");

// A file that cannot be opened yields "<missing>", so a comparison tells an absent file from an
// empty one. The save-question test expects this value where "Nein" must not have created a file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// QVERIFY and QCOMPARE return from the function they stand in, which is why this one returns void.
// A failure here is recorded and ends the helper; the calling test goes on to its next line.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Reads one of the line-ending samples from the source tree. mixed.txt is the input; mixed.crlf,
// mixed.lf and mixed.cr are that same text as the forms 0, 1 and 2 must write it.
QByteArray fixture(const char* name)
{
    return readBytes(QStringLiteral(TARNEX_SOURCE_DIR "/tests/fixtures/lineendings/") + QLatin1String(name));
}

// Takes the first RecentCount entries of the global array, counting from 0; slots beyond that may
// hold stale names and do not belong to the list. The order is kept, so comparisons check it too.
QStringList recentList()
{
    QStringList list;
    for (int i = 0; i < RecentCount; ++i)
        list << RecentFiles[size_t(i)];
    return list;
}

// A save dialog answer that chooses this name.
std::function<bool(platform::FileDialogState&)> choose(const QString& name)
{
    // The name is captured by value: the function waits in a queue until the dialog runs, when a
    // temporary such as path("da.txt") passed by the caller is long gone.
    return [name](platform::FileDialogState& state) {
        state.fileName = name;
        return true;
    };
}
std::function<bool(platform::FileDialogState&)> cancel()
{
    // Answers false and leaves the state untouched, as a dialog closed with Cancel.
    return [](platform::FileDialogState&) { return false; };
}

}  // namespace

// Drives the main window's handlers directly and checks four places after them: the window, the
// files on disk, the recorded dialogs and the registry. Qt Test runs init() and cleanup() around
// each test function and each data row, so no row sees the files of another. QObject has to stay
// the first base class, as moc requires.
class DocumentTest : public QObject, public MainWindowFixture {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> config;
    // The documents of the running test. This folder and the configuration folder are deleted when
    // init() assigns their successors, so both still exist while cleanup() closes the window.
    std::unique_ptr<QTemporaryDir> files;

    QString path(const QString& name) const { return files->path() + QLatin1Char('/') + name; }

    // Runs a command as the menu does: an error goes to the default handler's box.
    void command(TFMain::Handler handler)
    {
        platform::TApplication::instance()->guarded([&] { (window.get()->*handler)(); });
    }
    // Enters below the open dialog, with the name already chosen. The guard turns an error raised
    // while loading into an entry in ui->messages, so the test can go on and look at the document
    // that is left.
    void open(const QString& name)
    {
        platform::TApplication::instance()->guarded([&] { window->OeffneDatei(name); });
    }
    // With the caret at the end of the text, replaceSelection() appends: "alt" and " dazu" become
    // "alt dazu". The modified flag is set explicitly, because the save question that follows in
    // most tests depends on it.
    void type(const QByteArray& text)
    {
        window->Memo1->setSelStart(window->Memo1->textLength());
        window->Memo1->replaceSelection(text);
        window->Memo1->setModified(true);
    }
    // Collects the texts of all recorded boxes in the order shown, warnings as well as errors.
    // Caption and icon are left out; tests that care about them look into ui->messages.
    QStringList errorTexts() const
    {
        QStringList texts;
        for (const auto& message : ui->messages)
            texts << message.text;
        return texts;
    }
    // Asks the close query without closing the window, so the state after it can still be
    // examined. canClose starts as false: a handler that ends in an error before setting it counts
    // as a refusal.
    bool closeQuery()
    {
        bool canClose = false;
        platform::TApplication::instance()->guarded([&] { window->FormCloseQuery(canClose); });
        return canClose;
    }

private slots:
    void init()
    {
        config = std::make_unique<QTemporaryDir>();
        files = std::make_unique<QTemporaryDir>();
        // Has to come before InitializeBase() and create(), so that the registry file they work
        // with lies in the temporary folder and not in the user's own configuration.
        qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
        InitializeBase();
        // The list and the backup switch below are globals that outlive the window. Without the
        // reset, names from the test before, or the backups that one test turns off, would carry
        // over.
        RecentCount = 0;
        BakDateiErstellen = true;
        create();
        window->Timer1->stop();
        // Set after create(), because the main window's start takes this folder from the settings,
        // or ExeDir where they have none, and would overwrite an earlier value.
        EditorPfad = files->path() + QLatin1Char('/');
        QVERIFY(show());
    }
    void cleanup()
    {
        close();
    }

    void openSetsEveryPartOfTheDocument()
    {
        const QString name = path("Brief.txt");
        writeBytes(name, fixture("mixed.txt"));
        // Kept because the dialog answer below changes the working directory of the process; the
        // command has to put it back, which is checked further down.
        const QString workingDir = QDir::currentPath();
        ui->openAnswers.push_back([&](platform::FileDialogState& state) {
            QDir::setCurrent(files->path());  // as the dialog of the class library does
            state.fileName = name;
            state.filterIndex = 2;
            return true;
        });
        command(&TFMain::MnOeffnenClick);

        QCOMPARE(ui->openRequests.size(), size_t(1));
        // The request was recorded before the answer changed the state, so it shows the preset
        // "*.*" and filter 1 although the answer chose a name and filter 2. The reference points
        // into a vector that grows with the next dialog, so it must not be used after the later
        // open commands.
        const platform::FileDialogState& asked = ui->openRequests[0];
        QCOMPARE(asked.title, QStringLiteral("Datei Öffnen"));
        QCOMPARE(asked.fileName, QStringLiteral("*.*"));
        QCOMPARE(asked.filter, window->FileFilter);
        QCOMPARE(asked.initialDir, files->path() + QLatin1Char('/'));
        QCOMPARE(asked.filterIndex, 1);
        QVERIFY(asked.showHelp && asked.pathMustExist && asked.enableSizing);

        QCOMPARE(window->FileName, name);
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  ") + name);
        QCOMPARE(window->Memo1->text(), fixture("mixed.crlf"));  // NUL byte and all
        QVERIFY(!window->Memo1->modified());
        // Its lone LFs and CRs are CR LF in the edit area: the room is counted from the longer text.
        QCOMPARE(window->Memo1->maxLength(), int(fixture("mixed.crlf").size()) + 40000);
        QCOMPARE(window->StatusBar1->panelText(1), QString());
        QCOMPARE(EditorPfad, files->path() + QLatin1Char('/'));
        // The default "-" is a value the folder never has here, so a missing registry entry cannot
        // pass for a stored one.
        QCOMPARE(ReadRegString(SettingsKey, QStringLiteral("EditorPfad"), QStringLiteral("-")), EditorPfad);
        QCOMPARE(QDir::currentPath(), workingDir);
        QVERIFY(ui->confirmTexts.isEmpty());
        QVERIFY(ui->messages.empty());

        // The filter chosen last is where the dialog starts next; a cancelled run keeps it.
        command(&TFMain::MnOeffnenClick);
        // No answers are queued any more, so both runs are cancelled. Request 1 shows the filter
        // kept from the confirmed run, request 2 that the cancelled run between them did not reset
        // it.
        command(&TFMain::MnOeffnenClick);
        QCOMPARE(ui->openRequests[1].filterIndex, 2);
        QCOMPARE(ui->openRequests[2].filterIndex, 2);

        // New keeps the size limit of the file opened last.
        command(&TFMain::MnNeuClick);
        QCOMPARE(window->Memo1->maxLength(), int(fixture("mixed.crlf").size()) + 40000);
        QCOMPARE(window->FileName, QStringLiteral("noname"));
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  noname"));
        // Opening does not list a file; leaving it does. The name got here through New, without a
        // question, since the text was unmodified.
        QCOMPARE(recentList(), QStringList{name});
    }

    // "?" and "*" are ordinary characters in names: the limit is that of the very file opened,
    // not of another one its name would match as a pattern.
    void openSetsTheSizeLimitFromTheFileItself()
    {
        // As a pattern, "r?.txt" also matches r1.txt with its 2 bytes. A size looked up that way
        // could give a limit of 2 + 40000 = 40002, below the 60000 characters loaded.
        writeBytes(path("r1.txt"), "ab");
        writeBytes(path("r?.txt"), QByteArray(60000, 'x'));
        open(path("r?.txt"));
        QCOMPARE(window->Memo1->maxLength(), 60000 + 40000);
        type("y");
        QCOMPARE(window->Memo1->text().size(), 60001);
    }

    void openLeavesRoomBeyondTheLoadedText()
    {
        // 50000 LF lines are 100000 bytes on disk and 150000 characters with CR LF.
        QByteArray lines;
        for (int i = 0; i < 50000; ++i)
            lines += "a\n";
        writeBytes(path("unix.txt"), lines);
        open(path("unix.txt"));
        // Counted from the size on disk, the limit would be 100000 + 40000 = 140000, less than the
        // 150000 characters already loaded, and there would be no room for the "y" typed next.
        QCOMPARE(window->Memo1->maxLength(), 150000 + 40000);
        type("y");
        QCOMPARE(window->Memo1->text().size(), 150001);
    }

    void openRefusesWhatIsNoFile()
    {
        writeBytes(path("alt.txt"), "alt");
        open(path("alt.txt"));
        // The document is made modified on purpose: a refused name must be turned down before the
        // save question is reached, and an unmodified document could not show that.
        type("geändert");
        QVERIFY(::mkfifo(path("fifo").toUtf8().constData(), 0644) == 0);
        QDir(files->path()).mkdir(QStringLiteral("ordner"));
        const QString missing = path("fehlt.txt");
        for (const QString& name : {missing, path("fifo"), path("ordner"), QStringLiteral("/dev/zero")}) {
            // Cleared in each round, so that the count of one below belongs to this name alone.
            ui->messages.clear();
            open(name);  // no hang on the FIFO, no endless read of the device
            QCOMPARE(ui->messages.size(), size_t(1));
            QCOMPARE(ui->messages[0].caption, QStringLiteral("Datei Öffnen"));
            QCOMPARE(ui->messages[0].text, QStringLiteral("Die Datei\r\n") + name + QStringLiteral("\r\nexistiert nicht"));
            QCOMPARE(ui->messages[0].icon, platform::MessageIcon::Warning);
        }
        QVERIFY(ui->confirmTexts.isEmpty());
        QCOMPARE(window->FileName, path("alt.txt"));
        QVERIFY(window->Memo1->modified());
        // alt.txt has a name and unsaved changes, but it was never left, so it must not have
        // entered the list.
        QVERIFY(recentList().isEmpty());
    }

    void failedLoadKeepsThePreviousDocument()
    {
        writeBytes(path("alt.txt"), "alt");
        open(path("alt.txt"));
        type(" dazu");
        // A sparse file of 3 GB: too large for the edit area, refused from its size, never read.
        {
            // The inner block closes the file before the editor opens it.
            QFile big(path("gross.txt"));
            QVERIFY(big.open(QIODevice::WriteOnly));
            // 3 << 30 is 3221225472, beyond 2147483647, the largest 32-bit int. The shift is done
            // in qint64, since it would overflow in int.
            QVERIFY(big.resize(qint64(3) << 30));
        }
        // "Nein" carries the open past the question to the load, the step under test. With no
        // answer queued the default Cancel would stop it earlier, and no error would appear.
        ui->confirmAnswers.push_back(ConfirmResult::No);
        open(path("gross.txt"));
        QCOMPARE(errorTexts(), QStringList{QStringLiteral("Text überschreitet Memo-Kapazität.")});
        QCOMPARE(window->FileName, path("alt.txt"));
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  ") + path("alt.txt"));
        QCOMPARE(window->Memo1->text(), QByteArray("alt dazu"));
        // "Nein" gives up the changes only once the new text is in place. As the load failed, the
        // old text is still there and still counts as unsaved.
        QVERIFY(window->Memo1->modified());
        // So a save now still writes to the file that the text came from.
        window->cbDateiformat->setCurrentIndex(0);
        command(&TFMain::MnSpeichern1Click);
        QCOMPARE(readBytes(path("alt.txt")), QByteArray("alt dazu"));
        QCOMPARE(QFileInfo(path("gross.txt")).size(), qint64(3) << 30);
    }

    void saveQuestionOfNewAndOpen_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("viaOpen");
        // Two commands, two kinds of document and three answers make 12 rows. The row names rely
        // on ConfirmResult being 0 for Yes and 1 for No; the test body compares with the
        // enumerators instead.
        for (bool viaOpen : {false, true})
            for (bool named : {false, true})
                for (int answer : {int(ConfirmResult::Yes), int(ConfirmResult::No), int(ConfirmResult::Cancel)})
                    QTest::addRow("%s %s %s", viaOpen ? "open" : "new", named ? "named" : "unnamed",
                                  answer == 0 ? "Ja" : answer == 1 ? "Nein" : "Abbrechen")
                        << named << answer << viaOpen;
    }
    void saveQuestionOfNewAndOpen()
    {
        QFETCH(bool, named);
        QFETCH(int, answer);
        QFETCH(bool, viaOpen);
        const QString doc = path("dok.txt");
        const QString other = path("anderes.txt");
        writeBytes(other, "anderer Inhalt\n");
        if (named) {
            writeBytes(doc, "Zeile\n");
            open(doc);
        }
        type("neu");
        // Taken from the edit area, where breaks are CR LF: a named document holds "Zeile" CR LF
        // "neu". Saved in the Unix form this becomes "Zeile\nneu\n", with a break added after the
        // last line; an unnamed one becomes "neu\n". Not const, because the comparison below
        // replaces the breaks in place.
        QByteArray typed = window->Memo1->text();
        const QString chosen = path("gewaehlt.txt");
        // Queued for all three answers, though just "Ja" leads to save-as. After "Abbrechen" the
        // test checks that no save dialog was asked for.
        if (!named)
            ui->saveAnswers.push_back(choose(chosen));
        ui->confirmAnswers.push_back(ConfirmResult(answer));
        if (viaOpen)
            open(other);
        else
            command(&TFMain::MnNeuClick);

        QCOMPARE(ui->confirmTexts, QStringList{named ? QStringLiteral("Änderungen nach '%1' speichern?").arg(doc)
                                                     : QStringLiteral("Möchten Sie die Änderungen speichern?")});
        QVERIFY(ui->messages.empty());
        const QString saved = named ? doc : chosen;
        if (answer == int(ConfirmResult::Cancel)) {
            QCOMPARE(window->Memo1->text(), typed);
            QVERIFY(window->Memo1->modified());
            QCOMPARE(window->FileName, named ? doc : QStringLiteral("noname"));
            QVERIFY(recentList().isEmpty());
            QVERIFY(ui->saveRequests.empty());
            // The remaining checks describe a command that went through: the old document is gone
            // and New or Open has finished.
            return;
        }
        if (answer == int(ConfirmResult::Yes))
            QCOMPARE(readBytes(saved), typed.replace("\r\n", "\n") + '\n');  // the Unix form at start
        else
            QCOMPARE(readBytes(saved), named ? QByteArray("Zeile\n") : QByteArray("<missing>"));
        QCOMPARE(window->FileName, viaOpen ? other : QStringLiteral("noname"));
        QCOMPARE(window->Memo1->text(), viaOpen ? QByteArray("anderer Inhalt\r\n") : QByteArray());
        QVERIFY(!window->Memo1->modified());
        // Only a document that had a name when asked enters the list.
        QCOMPARE(recentList(), named ? QStringList{doc} : QStringList());
    }

    void cancelledSaveAsAfterJaKeepsTheChanges()
    {
        // Unnamed: "Ja" opens save-as; cancelling it must not discard the text (New and Open stop).
        type("ungesichert");
        writeBytes(path("anderes.txt"), "x");
        // Round 0 stops New, round 1 stops Open. The second round starts from the text the first
        // one had to leave intact.
        for (int round = 0; round < 2; ++round) {
            ui->confirmAnswers.push_back(ConfirmResult::Yes);
            ui->saveAnswers.push_back(cancel());
            if (round == 0)
                command(&TFMain::MnNeuClick);
            else
                open(path("anderes.txt"));
            QCOMPARE(window->Memo1->text(), QByteArray("ungesichert"));
            QVERIFY(window->Memo1->modified());
            QCOMPARE(window->FileName, QStringLiteral("noname"));
            QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  noname"));
        }
        // Named read-only: save turns to save-as, which is cancelled: the same.
        writeBytes(path("nurlesen.txt"), "fest");
        // Drops "ungesichert", so that the second half can start from a named document.
        ui->confirmAnswers.push_back(ConfirmResult::No);
        open(path("nurlesen.txt"));
        ::chmod(path("nurlesen.txt").toUtf8().constData(), 0444);
        type(" geändert");
        ui->confirmAnswers.push_back(ConfirmResult::Yes);
        ui->saveAnswers.push_back(cancel());
        command(&TFMain::MnNeuClick);
        QCOMPARE(window->FileName, path("nurlesen.txt"));
        QVERIFY(window->Memo1->modified());
        QVERIFY(recentList().isEmpty());
        // The file still holds its 4 bytes: neither the refused save nor the cancelled save-as
        // wrote to it.
        QCOMPARE(readBytes(path("nurlesen.txt")), QByteArray("fest"));
    }

    void reopeningTheSameFileWithNein()
    {
        writeBytes(path("a.txt"), "auf der Platte");
        open(path("a.txt"));
        type(" und mehr");
        ui->confirmAnswers.push_back(ConfirmResult::No);
        // Choosing the file already open is a real reload: "auf der Platte und mehr" gives way to
        // the text on disk.
        open(path("a.txt"));
        QCOMPARE(ui->confirmTexts, QStringList{QStringLiteral("Änderungen nach '%1' speichern?").arg(path("a.txt"))});
        QCOMPARE(window->Memo1->text(), QByteArray("auf der Platte"));
        QVERIFY(recentList().isEmpty());  // listed by the question, taken out by the open
    }

    void nameWithoutFolderAsOnTheCommandLine()
    {
        writeBytes(path("hier.txt"), "hier");
        // The working directory belongs to the whole process, so it is put back right after the
        // open, before any check can end the test early.
        const QString workingDir = QDir::currentPath();
        QDir::setCurrent(files->path());
        open(QStringLiteral("hier.txt"));
        QDir::setCurrent(workingDir);
        QCOMPARE(window->FileName, QStringLiteral("hier.txt"));
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  hier.txt"));
        QCOMPARE(EditorPfad, QString());
        // An empty folder is stored as an empty value. The default "-" makes the difference
        // visible: an entry that was never written would return it.
        QCOMPARE(ReadRegString(SettingsKey, QStringLiteral("EditorPfad"), QStringLiteral("-")), QString());
    }

    void saveWritesTheChosenForm_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("golden");
        // The index is the position in cbDateiformat: 0 writes CR LF, 1 LF and 2 CR.
        QTest::newRow("DOS/Windows CR+LF") << 0 << fixture("mixed.crlf");
        QTest::newRow("Unix LF") << 1 << fixture("mixed.lf");
        QTest::newRow("Apple CR") << 2 << fixture("mixed.cr");
    }
    void saveWritesTheChosenForm()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, golden);
        const QString name = path("Brief.txt");
        writeBytes(name, fixture("mixed.txt"));
        // The backup's name puts "~" before the extension and drops its last letter: Brief.txt
        // gives Brief.~tx. One is already there, so the save has to replace it and not stop at it.
        writeBytes(path("Brief.~tx"), "alte Sicherung");
        open(name);
        QCOMPARE(window->cbDateiformat->currentIndex(), 1);  // open leaves the box alone
        window->cbDateiformat->setCurrentIndex(index);
        // A marker in the panel: finding it empty afterwards proves that the save cleared it, and
        // not that it was empty all along.
        window->StatusBar1->setPanelText(1, QStringLiteral("x"));
        command(&TFMain::MnSpeichern1Click);  // also when nothing was changed
        QVERIFY(ui->messages.empty());
        QCOMPARE(readBytes(name), golden);
        // The backup holds the bytes as they were on disk, with their mixed breaks, not the text
        // converted by the edit area.
        QCOMPARE(readBytes(path("Brief.~tx")), fixture("mixed.txt"));
        QVERIFY(!window->Memo1->modified());
        QCOMPARE(window->StatusBar1->panelText(1), QString());
        QCOMPARE(window->FileName, name);
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  ") + name);
        QVERIFY(recentList().isEmpty());

        // A second save in another form: the version before it becomes the backup.
        window->cbDateiformat->setCurrentIndex((index + 1) % 3);
        // (index + 1) % 3 takes 0 to 1, 1 to 2 and 2 to 0, so the second save always differs from
        // the first and the backup can be told from the new file.
        command(&TFMain::MnSpeichern1Click);
        QCOMPARE(readBytes(path("Brief.~tx")), golden);
        // Hidden files are listed too, so a temporary file left behind by a save would show up
        // here.
        QCOMPARE(QDir(files->path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"Brief.txt", "Brief.~tx"}));
    }

    void saveWithoutBackupAndOfAnEmptyDocument()
    {
        BakDateiErstellen = false;
        writeBytes(path("leer.txt"), "etwas");
        open(path("leer.txt"));
        window->Memo1->clear();
        // An empty document is written as zero bytes in all three forms. The break that form 1
        // adds after "abc" must not appear when there is no line at all.
        for (int index = 0; index < 3; ++index) {
            window->cbDateiformat->setCurrentIndex(index);
            command(&TFMain::MnBlockAlsDateiSichernClick);  // cancelled: nothing happens
            command(&TFMain::MnSpeichern1Click);
            QCOMPARE(readBytes(path("leer.txt")), QByteArray());
        }
        // A leer.~tx would show here if the switch turned off above were ignored.
        QCOMPARE(QDir(files->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"leer.txt"});
    }

    void saveOfNonameAndReadOnlyFilesTurnsToSaveAs()
    {
        // noname: save-as with an empty preset; Cancel changes nothing but the title.
        type("abc");
        // No save answer is queued, so this save-as is cancelled.
        command(&TFMain::MnSpeichern1Click);
        QCOMPARE(ui->saveRequests.size(), size_t(1));
        QCOMPARE(ui->saveRequests[0].title, QStringLiteral("Datei speichern unter"));
        QCOMPARE(ui->saveRequests[0].fileName, QString());
        QCOMPARE(ui->saveRequests[0].filter, window->FileFilter);
        QCOMPARE(ui->saveRequests[0].initialDir, EditorPfad);
        QVERIFY(window->Memo1->modified());
        QCOMPARE(window->FileName, QStringLiteral("noname"));
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  noname"));

        // A read-only choice shows the dialog again, preset with that name, until a writable one.
        const QString locked = path("fest.txt");
        writeBytes(locked, "fest");
        ::chmod(locked.toUtf8().constData(), 0444);
        const QString free = path("frei.txt");
        QString captionDuringSave;
        ui->saveAnswers.push_back(choose(locked));
        // The second showing of the dialog is the moment to read the window title: the read-only
        // name has been chosen, but nothing has been saved yet.
        ui->saveAnswers.push_back([&](platform::FileDialogState& state) {
            captionDuringSave = window->windowTitle();
            state.fileName = free;
            return true;
        });
        command(&TFMain::MnSpeichernUnter1Click);
        // One request from the cancelled save above and two from this save-as. Request 2 is
        // therefore the repeated dialog, preset with the read-only name.
        QCOMPARE(ui->saveRequests.size(), size_t(3));
        QCOMPARE(ui->saveRequests[2].fileName, locked);
        QCOMPARE(captionDuringSave, QStringLiteral("fest.txt"));  // the bare name until setTitel
        QCOMPARE(readBytes(locked), QByteArray("fest"));
        QCOMPARE(readBytes(free), QByteArray("abc\n"));
        QCOMPARE(window->FileName, free);
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  ") + free);
        QVERIFY(!window->Memo1->modified());
        QVERIFY(recentList().isEmpty());

        // Save-as over an existing file replaces it without a question; its old text is the backup.
        type("d");
        writeBytes(path("da.txt"), "war da");
        ui->saveAnswers.push_back(choose(path("da.txt")));
        command(&TFMain::MnSpeichernUnter1Click);
        // The break after the last line went into frei.txt but not into the edit area. That still
        // held "abc", so the "d" joined the same line.
        QCOMPARE(readBytes(path("da.txt")), QByteArray("abcd\n"));
        QCOMPARE(readBytes(path("da.~tx")), QByteArray("war da"));
        QVERIFY(ui->confirmTexts.isEmpty());
    }

    void failedSaveAsShowsTheErrorAndKeepsTheChanges_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message");
        // Form 0 reports the failure with the file's name in place of %1; forms 1 and 2 give a
        // different text without a name.
        QTest::newRow("form 0") << 0 << QStringLiteral("Datei %1 kann nicht erstellt werden.");
        QTest::newRow("form 1") << 1 << QStringLiteral("Ungültiger Dateiname.");
        QTest::newRow("form 2") << 2 << QStringLiteral("Ungültiger Dateiname.");
    }
    void failedSaveAsShowsTheErrorAndKeepsTheChanges()
    {
        QFETCH(int, index);
        QFETCH(QString, message);
        window->cbDateiformat->setCurrentIndex(index);
        type("Text");
        // The folder "fehlt" is never made, so the file cannot be created.
        const QString target = path("fehlt/neu.txt");
        ui->saveAnswers.push_back(choose(target));
        command(&TFMain::MnSpeichernUnter1Click);
        // arg() is applied just where the text has a %1; on a text without one Qt would print a
        // warning.
        QCOMPARE(errorTexts(), QStringList{message.contains(QLatin1String("%1")) ? message.arg(target) : message});
        QCOMPARE(ui->messages[0].icon, platform::MessageIcon::Error);
        // The chosen name is taken over before the file is written, so it stays after the failure.
        // The title is still the bare name because the full one is set after a successful save.
        QCOMPARE(window->FileName, target);
        QCOMPARE(window->windowTitle(), QStringLiteral("neu.txt"));
        QVERIFY(window->Memo1->modified());
    }

    void blockFileIsTheSelectionWithCrLf()
    {
        writeBytes(path("quelle.txt"), "erste Zeile\nzweite Zeile\ndritte");
        open(path("quelle.txt"));
        // Makes the document modified, so that the check below can show that saving a block does
        // not count as saving the document.
        type("!");
        window->cbDateiformat->setCurrentIndex(2);  // ignored by the block file
        // "erste " fills positions 0 to 5, so the block starts at 6. Its 13 characters are 5 for
        // "Zeile", 2 for CR LF and 6 for "zweite".
        window->Memo1->setSelStart(6);
        window->Memo1->setSelLength(13);  // "Zeile" CR LF "zweite"
        ui->saveAnswers.push_back(choose(path("block.txt")));
        command(&TFMain::MnBlockAlsDateiSichernClick);
        QCOMPARE(ui->saveRequests[0].title, QStringLiteral("Block speichern unter"));
        QCOMPARE(ui->saveRequests[0].fileName, QString());
        QCOMPARE(ui->saveRequests[0].filter, QString());  // no save-as has set one yet
        // The block is written as it stands in the edit area: CR LF inside, and no break added at
        // its end.
        QCOMPARE(readBytes(path("block.txt")), QByteArray("Zeile\r\nzweite"));
        // The command also leaves the block on the clipboard, where Qt hands the break back as a
        // plain LF.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Zeile\nzweite"));
        QCOMPARE(window->FileName, path("quelle.txt"));
        QVERIFY(window->Memo1->modified());
        QCOMPARE(window->windowTitle(), QStringLiteral("TARNEX  ") + path("quelle.txt"));
        QVERIFY(!QFile::exists(path("block.~tx")));
        QVERIFY(recentList().isEmpty());
    }

    void closeQueryAnswers_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("answer");
        // Matters for an unnamed document answered with "Ja", the one case here that reaches
        // save-as. Cancelling there makes "Ja" end like "Abbrechen": the window must stay.
        QTest::addColumn<bool>("saveAsCancelled");
        QTest::addColumn<bool>("canClose");
        QTest::newRow("named Ja") << true << int(ConfirmResult::Yes) << false << true;
        QTest::newRow("named Nein") << true << int(ConfirmResult::No) << false << true;
        QTest::newRow("named Abbrechen") << true << int(ConfirmResult::Cancel) << false << false;
        QTest::newRow("noname Ja, name chosen") << false << int(ConfirmResult::Yes) << false << true;
        QTest::newRow("noname Ja, save-as cancelled") << false << int(ConfirmResult::Yes) << true << false;
        QTest::newRow("noname Nein") << false << int(ConfirmResult::No) << false << true;
        QTest::newRow("noname Abbrechen") << false << int(ConfirmResult::Cancel) << false << false;
    }
    void closeQueryAnswers()
    {
        QFETCH(bool, named);
        QFETCH(int, answer);
        QFETCH(bool, saveAsCancelled);
        QFETCH(bool, canClose);
        const QString doc = path("offen.txt");
        if (named) {
            writeBytes(doc, "x");
            open(doc);
        }
        type("y");
        ui->confirmAnswers.push_back(ConfirmResult(answer));
        if (!named)
            ui->saveAnswers.push_back(saveAsCancelled ? cancel() : choose(path("neu.txt")));
        QCOMPARE(closeQuery(), canClose);

        QCOMPARE(ui->confirmTexts, QStringList{named ? QStringLiteral("Änderungen nach '%1' speichern?").arg(doc)
                                                     : QStringLiteral("Möchten Sie die Änderungen speichern?")});
        QVERIFY(ui->messages.empty());
        if (answer == int(ConfirmResult::Yes) && !saveAsCancelled)
            QCOMPARE(readBytes(named ? doc : path("neu.txt")), QByteArray(named ? "xy\n" : "y\n"));
        // Just a completed save clears the flag. After "Nein" the window may close, yet the text
        // still counts as modified.
        QCOMPARE(window->Memo1->modified(), !(answer == int(ConfirmResult::Yes) && !saveAsCancelled));
        // After every answer the list and the settings are in the registry; a document named
        // only by the save-as behind "Ja" is not listed.
        const QStringList expected = named ? QStringList{doc} : QStringList();
        // Unlike New and Open, the close query lists a named document even after "Abbrechen".
        QCOMPARE(recentList(), expected);
        // The default -1 tells a count that was never written from a stored 0, which unnamed
        // documents need.
        QCOMPARE(ReadRegInteger(kRecentKey, QStringLiteral("AnzFiles"), -1), int(expected.size()));
        if (named)
            QCOMPARE(ReadRegString(kRecentKey, QStringLiteral("File1"), QString()), doc);
        QCOMPARE(ReadRegInteger(SettingsKey, QStringLiteral("AnzahlAlteDateien"), -1), AnzahlAlteDateien);
    }

    void closingTheWindowAsksAndMayBeRefused()
    {
        type("z");
        // The menu entry and the window's close box both ask; "Abbrechen" keeps the window.
        ui->confirmAnswers.push_back(ConfirmResult::Cancel);
        // Exit goes through the menu handler, the call below through QWidget::close(). Each must
        // ask once, which makes two questions in all.
        command(&TFMain::MnExitClick);
        QVERIFY(window->isVisible());
        ui->confirmAnswers.push_back(ConfirmResult::Cancel);
        window->close();
        QVERIFY(window->isVisible());
        QCOMPARE(ui->confirmTexts.size(), 2);
        // A save under "Ja" that fails keeps the window open, the document still modified.
        window->cbDateiformat->setCurrentIndex(0);
        ui->confirmAnswers.push_back(ConfirmResult::Yes);
        ui->saveAnswers.push_back(choose(path("fehlt/neu.txt")));
        // Called without the guard: the error of the failed save has to become a message box
        // inside the close handling, and the close has to be refused.
        window->close();
        QVERIFY(window->isVisible());
        QCOMPARE(errorTexts(), QStringList{QStringLiteral("Datei %1 kann nicht erstellt werden.").arg(path("fehlt/neu.txt"))});
        QVERIFY(window->Memo1->modified());
        // "Nein" lets it close.
        ui->confirmAnswers.push_back(ConfirmResult::No);
        window->close();
        QVERIFY(!window->isVisible());
    }

    void fileWithNulBytesSurvivesOpenAndSave()
    {
        QByteArray content;
        // CR and LF are left out, so the pairs added below are the sole breaks. That makes 254
        // bytes twice and two pairs, 512 bytes, with NUL as the very first.
        for (int b = 0; b < 256; ++b)
            if (b != '\r' && b != '\n')
                content += char(b);
        content = content + "\r\n" + content + "\r\n";
        writeBytes(path("nul.bin"), content);
        open(path("nul.bin"));
        QCOMPARE(window->Memo1->text(), content);
        // Form 0 writes CR LF, which is all this file contains, so the saved bytes must equal the
        // original ones. Another form would change the breaks.
        window->cbDateiformat->setCurrentIndex(0);
        command(&TFMain::MnSpeichern1Click);
        QCOMPARE(readBytes(path("nul.bin")), content);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so moc's output has to be included below;
// without it the program would not link.
TARNEX_TEST_MAIN(DocumentTest)
#include "test_document.moc"
