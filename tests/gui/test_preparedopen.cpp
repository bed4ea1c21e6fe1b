// The first command-line file loaded while the window is made: its text is shown only while the
// file is still the one that was read, and is then the very text a normal load gives.
#include "base/exedir.h"
#include "base/recentfiles.h"
#include "editor/Main.h"
#include "editor/fileload.h"
#include "editor/settings.h"
#include "platform/editarea/memo.h"
#include "platform/ui/application.h"
#include "testui.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every byte value, lone CR and LF among CR LF pairs, and a final lone CR.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int c = 0; c < 256; ++c)
        bytes.append(char(c));
    bytes += "eins\r\nzwei\ndrei\rvier\n\r\r\n\rEnde\r";
    return bytes;
}

// A file time's clock moves in ticks of some milliseconds: a change made right after a read
// must come a tick later to show in the times.
void nextTick()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

}  // namespace

class PreparedOpenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> files;
    QString path(const QString& name) const { return files->path() + QLatin1Char('/') + name; }

    // What a normal load of the file shows.
    QByteArray loadedNormally(const QString& name)
    {
        platform::Memo memo;
        loadTextFile(memo, name);
        return memo.text();
    }

private slots:
    void init() { files = std::make_unique<QTemporaryDir>(); }

    void showsThePreparedTextOnlyWhileTheFileIsUnchanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("shown");
        QTest::newRow("unchanged") << "none" << true;
        QTest::newRow("same size, other bytes") << "rewrite" << false;
        QTest::newRow("times touched only") << "touch" << false;
        QTest::newRow("status changed only") << "chmod" << false;
        QTest::newRow("replaced by another file") << "replace" << false;
        QTest::newRow("removed") << "remove" << false;
        QTest::newRow("another name asked for") << "name" << false;
    }
    void showsThePreparedTextOnlyWhileTheFileIsUnchanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, shown);
        const QString name = path("Brief.txt");
        const QByteArray original = everyByte();
        writeBytes(name, original);

        PreparedOpen prepared({QStringLiteral("--nichts"), files->path(), name, path("Zweite.txt")});
        prepared.wait();
        const QByteArray expected = loadedNormally(name);
        nextTick();
        QString asked = name;
        QByteArray other = original;
        other[0] = 'X';
        if (change == "rewrite") {
            writeBytes(name, other);
        } else if (change == "touch") {
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(name).constData(), nullptr, 0) == 0);
        } else if (change == "chmod") {
            QVERIFY(::chmod(QFile::encodeName(name).constData(), 0600) == 0);
        } else if (change == "replace") {
            writeBytes(path("neu"), original);
            QVERIFY(::rename(QFile::encodeName(path("neu")).constData(), QFile::encodeName(name).constData()) == 0);
        } else if (change == "remove") {
            QVERIFY(QFile::remove(name));
        } else if (change == "name") {
            asked = files->path() + QStringLiteral("/./Brief.txt");
        }

        platform::Memo memo;
        memo.setText("vorher");
        QCOMPARE(prepared.showIn(memo, asked), shown);
        QCOMPARE(memo.text(), shown ? expected : QByteArray("vorher"));
        QVERIFY(!memo.modified());
        // Shown once at most.
        QVERIFY(!prepared.showIn(memo, asked));
    }

    void preparedTextIsTheNormalLoadsByteForByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("every byte, every break") << everyByte();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("lone CR") << QByteArray("\r");
        QTest::newRow("lone LF") << QByteArray("\n");
        // Large enough for the loading threads, with a break split between blocks.
        QByteArray large;
        while (large.size() < (3 << 20))
            large += everyByte();
        QTest::newRow("large") << large;
    }
    void preparedTextIsTheNormalLoadsByteForByte()
    {
        QFETCH(QByteArray, bytes);
        const QString name = path("Text.txt");
        writeBytes(name, bytes);
        PreparedOpen prepared({name});
        platform::Memo memo;
        QVERIFY(prepared.showIn(memo, name));
        QCOMPARE(memo.text(), loadedNormally(name));
        QCOMPARE(memo.textLength(), loadedNormally(name).size());
        QCOMPARE(memo.lineCount(), [&] {
            platform::Memo normal;
            loadTextFile(normal, name);
            return normal.lineCount();
        }());
    }

    void withoutAFileNothingIsPrepared()
    {
        PreparedOpen prepared({files->path(), path("fehlt.txt")});
        platform::Memo memo;
        memo.setText("vorher");
        QVERIFY(!prepared.showIn(memo, path("fehlt.txt")));
        QCOMPARE(memo.text(), QByteArray("vorher"));
    }

    // The window's start: the first named file opens with the text it has now, whether the
    // prepared one was still good or not; name, title and the room for typing as ever.
    void windowOpensTheFileAsItIsWhenTheTimerFires_data()
    {
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("unchanged") << false;
        QTest::newRow("rewritten meanwhile") << true;
    }
    void windowOpensTheFileAsItIsWhenTheTimerFires()
    {
        QFETCH(bool, rewritten);
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        InitializeBase();
        RecentCount = 0;
        TestUi ui;
        const QString name = path("Brief.txt");
        QByteArray bytes = everyByte();
        writeBytes(name, bytes);
        auto prepared = std::make_unique<PreparedOpen>(QStringList{name});
        prepared->wait();
        TFMain window;
        window.Timer1->stop();
        window.setPreparedOpen(std::move(prepared));
        if (rewritten) {
            nextTick();
            bytes[0] = 'X';
            writeBytes(name, bytes);
        }
        platform::TApplication::instance()->guarded([&] { window.OeffneDatei(name); });
        QVERIFY(ui.messages.empty());
        QCOMPARE(window.Memo1->text(), loadedNormally(name));
        QCOMPARE(window.FileName, name);
        QVERIFY(window.windowTitle().endsWith(name));
        QVERIFY(!window.Memo1->modified());
        QCOMPARE(window.Memo1->maxLength(), window.Memo1->textLength() + 40000);
    }
};

TARNEX_TEST_MAIN(PreparedOpenTest)
#include "test_preparedopen.moc"
