// The real printer set-up and network-drive dialogs, the latter driving a stand-in gio on PATH.
#include "platform/dialogs/qtmodalui.h"
#include "testui.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

// Drives the real network-drive and printer dialogs through platform::QtModalUi and checks what
// the run calls return. A run call blocks until its dialog closes, so a test first hands onDialog
// the steps to play inside the dialog and only then makes the call. A shell script named gio,
// written into a temporary folder that is the whole of PATH, answers the network dialogs and logs
// its arguments. The files "listing" and "fail" steer that script, and calls() reads the log back.
class SystemDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> files;
    // Read when the test object is built, before init() first replaces PATH, so cleanup() has the
    // original value to put back.
    QByteArray path = qgetenv("PATH");
    platform::QtModalUi real;

    QString file(const char* name) const { return files->filePath(QLatin1String(name)); }

    // gio as the dialogs use it: "mount -l" prints the listing file, "mount ADDRESS" and
    // "mount -u ADDRESS" succeed unless a file "fail" exists. Every call is recorded.
    void installGio()
    {
        // The folder is written into the script as an absolute path, and cat is called as
        // /bin/cat, because PATH holds nothing but the test's own bin folder.
        const QByteArray dir = QFile::encodeName(files->path());
        QFile gio(file("bin/gio"));
        QVERIFY(gio.open(QIODevice::WriteOnly));
        gio.write("#!/bin/sh\n"
                  "echo \"$*\" >> '" + dir + "/calls'\n"
                  "if [ \"$1 $2\" = 'mount -l' ]; then /bin/cat '" + dir + "/listing'; exit 0; fi\n"
                  "if [ -f '" + dir + "/fail' ]; then echo \"gio: $*: Zugriff verweigert\" >&2; exit 2; fi\n"
                  "exit 0\n");
        // Closed before it is made executable: the content must be on disk, and Linux refuses to
        // run a file that is still open for writing.
        gio.close();
        gio.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }

    // Replaces what the file held before. Empty content still creates the file, which is enough
    // for "fail", since the script only tests that it exists.
    void writeFile(const char* name, const QByteArray& content)
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // One entry per gio run, its arguments joined by blanks. No log file means gio was never run
    // and gives an empty list.
    QStringList calls() const
    {
        QFile f(file("calls"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Runs body on the dialog once it shows; whatever body leaves open is cancelled.
    void onDialog(std::function<void(QDialog*)> body)
    {
        // The zero timer fires in the event loop of the dialog that the caller opens next. By then
        // onDialog has returned, so body is captured by value.
        QTimer::singleShot(0, this, [body] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            body(dialog);
            // A failed check in body returns from body only, so this still ends the dialog and
            // lets the blocked run call return. A dialog that body has already closed keeps its
            // result.
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    static QString message(QDialog* dialog) { return dialog->findChild<QLabel*>(QStringLiteral("message"))->text(); }

    // Every line of the message shows: the label is as tall as its wrapped text and ends above
    // the buttons.
    static void verifyMessageWhole(QDialog* dialog)
    {
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("message"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        // Waits because a new text gets its height only when the layout is next processed.
        // heightForWidth gives the height that the wrapped text needs at the present width.
        QTRY_VERIFY(label->height() >= label->heightForWidth(label->width()));
        QVERIFY(label->geometry().bottom() < buttons->geometry().top());
        QVERIFY(buttons->geometry().bottom() < dialog->height());
    }

private slots:
    void init()
    {
        // A new folder for each test, so no log, listing or "fail" file carries over to the next
        // one.
        files = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(files->path()).mkdir(QStringLiteral("bin")));
        // With bin as the only folder on PATH, an installed gio is not found there. A test that
        // skips installGio() therefore sees a system without gio.
        qputenv("PATH", QFile::encodeName(file("bin")));
    }
    void cleanup()
    {
        files.reset();
        qputenv("PATH", path);
    }

    void connectMountsTheShare()
    {
        installGio();
        onDialog([](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Netzlaufwerk verbinden"));
            dialog->findChild<QLineEdit*>(QStringLiteral("address"))->setText(QStringLiteral(" smb://server/freigabe "));
            dialog->findChild<QPushButton*>(QStringLiteral("connect"))->click();
            // The dialog has to close by itself after gio succeeds. If it stayed open, onDialog
            // would reject it and the run call below would return false.
            QTRY_VERIFY(!dialog->isVisible());
        });
        QVERIFY(real.runConnectNetworkDriveDialog());
        QCOMPARE(calls(), QStringList{QStringLiteral("mount smb://server/freigabe")});
    }

    void connectShowsWhatWentWrongAndStaysOpen()
    {
        installGio();
        writeFile("fail", "");
        onDialog([this](QDialog* dialog) {
            auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("address"));
            auto* connect = dialog->findChild<QPushButton*>(QStringLiteral("connect"));
            QCOMPARE(dialog->focusWidget(), address);  // typing goes into the address at once
            // Not a share's address: gio is not asked.
            for (const char* text : {"server/freigabe", "-u smb://server/x", "file:///tmp", "smb://", "smb:///x"}) {
                // In turn: no scheme, a leading option, a scheme that is no network share, no
                // server, and an empty server before the path.
                address->setText(QLatin1String(text));
                connect->click();
                // Compared without waiting, so the refusal has to be in place when click()
                // returns.
                QCOMPARE(message(dialog), QStringLiteral("Bitte die Adresse einer Netzwerkfreigabe angeben, zum "
                                                         "Beispiel smb://server/freigabe."));
                verifyMessageWhole(dialog);
            }
            QCOMPARE(calls(), QStringList());

            address->setText(QStringLiteral("sftp://rechner/ordner"));
            connect->click();
            QTRY_VERIFY(message(dialog).startsWith(QStringLiteral("Die Verbindung ist fehlgeschlagen:")));
            QCOMPARE(message(dialog), QStringLiteral("Die Verbindung ist fehlgeschlagen:\n"
                                                     "gio: mount sftp://rechner/ordner: Zugriff verweigert"));
            verifyMessageWhole(dialog);
            QVERIFY(dialog->isVisible());
            QVERIFY(connect->isEnabled());
        });
        // The failed attempt left the dialog open, so onDialog cancelled it and the answer is
        // false.
        QVERIFY(!real.runConnectNetworkDriveDialog());
    }

    void disconnectListsNetworkSharesAndUnmountsTheChosenOne()
    {
        installGio();
        writeFile("listing", "Drive(0): QEMU HARDDISK\n"
                             "  Type: GProxyDrive (GProxyVolumeMonitorUDisks2)\n"
                             "Volume(0): Daten\n"
                             "  Type: GProxyVolume (GProxyVolumeMonitorUDisks2)\n"
                             "  Mount(0): Daten -> file:///media/user/Daten\n"
                             "    Type: GProxyMount (GProxyVolumeMonitorUDisks2)\n"
                             "Mount(0): freigabe auf server -> smb://server/freigabe/\n"
                             "  Type: GDaemonMount\n"
                             "Mount(1): Telefon -> mtp://Telefon_123/\n"
                             "  Type: GDaemonMount\n"
                             "Mount(2): ich auf rechner -> sftp://ich@rechner/home/mein%20ordner/\n"
                             "  Type: GDaemonMount\n");
        onDialog([this](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Netzlaufwerk trennen"));
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("shares"));
            QTRY_COMPARE(list->count(), 2);
            QCOMPARE(list->item(0)->text(), QStringLiteral("freigabe auf server  (smb://server/freigabe/)"));
            // The list shows the address decoded, "mein ordner", while the unmount call below must
            // still carry "mein%20ordner".
            QCOMPARE(list->item(1)->text(), QStringLiteral("ich auf rechner  (sftp://ich@rechner/home/mein ordner/)"));
            list->setCurrentRow(1);

            writeFile("fail", "");
            auto* disconnect = dialog->findChild<QPushButton*>(QStringLiteral("disconnect"));
            disconnect->click();
            QTRY_VERIFY(message(dialog).startsWith(QStringLiteral("Das Trennen ist fehlgeschlagen:\n")));
            QVERIFY(message(dialog).endsWith(QStringLiteral("Zugriff verweigert")));
            QVERIFY(dialog->isVisible());

            // Without "fail" the script exits with 0, so a second click in the same dialog
            // succeeds and closes it.
            QFile::remove(file("fail"));
            disconnect->click();
            QTRY_VERIFY(!dialog->isVisible());
        });
        QVERIFY(real.runDisconnectNetworkDriveDialog());
        const QString unmount = QStringLiteral("mount -u sftp://ich@rechner/home/mein%20ordner/");
        // The script logs a call before it looks for "fail", so the refused unmount and the
        // successful one both appear. The listing was fetched just once.
        QCOMPARE(calls(), (QStringList{QStringLiteral("mount -l"), unmount, unmount}));
    }

    void disconnectWithNothingMounted()
    {
        installGio();
        // The only mount is a local one, so the list counts as empty and there is nothing to
        // disconnect.
        writeFile("listing", "Volume(0): Daten\n  Mount(0): Daten -> file:///media/user/Daten\n");
        onDialog([](QDialog* dialog) {
            QTRY_COMPARE(message(dialog), QStringLiteral("Es ist kein Netzlaufwerk verbunden."));
            QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("disconnect"))->isEnabled());
        });
        QVERIFY(!real.runDisconnectNetworkDriveDialog());
    }

    void withoutGioTheDialogsSaySo()
    {
        // Both lambdas below capture this text by reference. That works because each run call
        // returns, with its lambda finished, before the text goes out of scope.
        const QString missing = QStringLiteral("Netzlaufwerke werden mit dem Programm „gio“ (Paket libglib2.0-bin) "
                                               "verbunden und getrennt. Es ist nicht installiert.");
        onDialog([&](QDialog* dialog) {
            QCOMPARE(message(dialog), missing);
            verifyMessageWhole(dialog);
            QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("connect"))->isEnabled());
        });
        QVERIFY(!real.runConnectNetworkDriveDialog());
        onDialog([&](QDialog* dialog) {
            QCOMPARE(message(dialog), missing);
            QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("disconnect"))->isEnabled());
        });
        QVERIFY(!real.runDisconnectNetworkDriveDialog());
    }

    void printerSetupRunsModallyAndReportsTheAnswer()
    {
        // One run is rejected and one accepted, so that both return values are seen.
        onDialog([](QDialog* dialog) { dialog->reject(); });
        QVERIFY(!real.runPrinterSetupDialog());
        onDialog([](QDialog* dialog) {
            QVERIFY(dialog->isModal());
            dialog->accept();
        });
        QVERIFY(real.runPrinterSetupDialog());
    }
};

TARNEX_TEST_MAIN(SystemDialogsTest)
#include "test_systemdialogs.moc"
