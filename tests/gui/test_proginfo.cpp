// Widget tests of the program information window: layout, the placement rule, fresh windows, closing keys and the links.
#include "base/exedir.h"
#include "base/shellstart.h"
#include "editor/Main.h"
#include "editor/Proginfo.h"
#include "mainwindowfixture.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Acts on the information window while its modal run is going on; one left open is rejected so
// that no test can hang. Returns whether act left it open.
bool whileShown(const std::function<void(TFProgInfo&)>& act)
{
    // The timer's lambda captures this by reference. That works because MnProduktInfoClick()
    // returns only after the window has closed, so this frame is still alive when the lambda runs.
    bool leftOpen = false;
    // The timer must be armed before the click: the click blocks in the window's own event loop,
    // and that loop is what fires it. A call placed after the click would run with the window
    // already gone.
    QTimer::singleShot(0, [&] {
        auto* info = qobject_cast<TFProgInfo*>(QApplication::activeModalWidget());
        QVERIFY(info);
        // A window over the main window is active only once the window system said so.
        QVERIFY(QTest::qWaitFor([info] { return QApplication::activeWindow() == info; }));
        // info is used again after act returns, so act may close the window but must not destroy
        // it. A QVERIFY that fails inside act leaves only act, not the test function.
        act(*info);
        if (info->isVisible()) {
            leftOpen = true;
            info->reject();
        }
    });
    FMain->MnProduktInfoClick();
    return leftOpen;
}

}  // namespace

// QObject has to be the first base, as moc requires. The main window, the recorded messages in ui,
// and create(), showActive() and close() come from MainWindowFixture.
class ProgInfoTest : public QObject, public MainWindowFixture {
    Q_OBJECT

    QTemporaryDir config;
    // Holds the fake xdg-open and its log. It stands first in PATH during the whole run and is
    // deleted with the test object.
    QTemporaryDir tools;
    QByteArray savedPath;

    // xdg-open stands in for the shell's association: it notes its argument and ends with code.
    void setOpenerResult(int code)
    {
        // Truncate replaces the previous script, so a second call in the middle of a test changes
        // the result from the next link click on.
        QFile script(tools.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each start appends one line, so the log keeps the order and number of starts. The line
        // is written before exit, which is why a start that ends with an error code is logged too.
        // '%s' is left alone by arg(), which replaces only numbered places.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                         .arg(openedLog(), QString::number(code))
                         .toUtf8());
        // The script has to be closed before it is started: that flushes its text, and Linux
        // refuses to execute a file that is still open for writing.
        script.close();
        // Without the execute bit the search through PATH would pass over the script; the read bit
        // is needed because sh reads it.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString openedLog() const { return tools.filePath(QStringLiteral("opened.txt")); }
    QStringList opened() const
    {
        // A missing log means that nothing was started since init() removed it, so it gives an
        // empty list and is no error.
        QFile log(openedLog());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        // Every entry ends with a newline, so the split leaves an empty last piece, which
        // SkipEmptyParts drops.
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        // The variable is set before InitializeBase() so that the program's settings are looked up
        // in the temporary directory and not in the user's own.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        savedPath = qgetenv("PATH");
        // The first match in PATH wins, so tools must stand before /usr/bin, where a real xdg-open
        // may be installed.
        qputenv("PATH", tools.path().toUtf8() + ":/usr/bin:/bin");
        InitializeBase();
    }
    void cleanupTestCase() { qputenv("PATH", savedPath); }

    void init()
    {
        // The log and the opener's result outlast a test, for example the code 3 set in
        // linksOpenThroughTheShell(), so both are put back before each one.
        QFile::remove(openedLog());
        setOpenerResult(0);
        create();
        QVERIFY(showActive());
    }
    void cleanup()
    {
        close();
    }

    void layoutMatches()
    {
        // Built directly and not shown, so no modal run is needed and the sizes checked below are
        // those set up by construction.
        TFProgInfo info;
        QCOMPARE(info.size(), QSize(389, 478));
        QCOMPARE(info.Image2->geometry(), QRect(100, 12, 257, 101));
        // The 170 x 115 picture is stretched to the 257 x 101 box, wider by about 1.5 and lower by
        // about 0.9, so its proportions are not kept. Without scaled contents it would be cut off
        // at the bottom.
        QVERIFY(info.Image2->hasScaledContents());
        QCOMPARE(info.Image2->pixmap().size(), QSize(170, 115));
        QCOMPARE(info.Image1->geometry(), QRect(24, 16, 40, 60));
        QCOMPARE(info.Image1->pixmap().size(), QSize(40, 60));
        QCOMPARE(info.BnOkay->geometry(), QRect(168, 440, 89, 25));
        QCOMPARE(info.BnOkay->text(), QStringLiteral("&Okay"));
        QCOMPARE(info.BnOkay->font().pixelSize(), 11);
        QVERIFY(info.BnOkay->isDefault());

        // label, top, face, pixels, bold, colour, text (empty: the implementer's own, not empty)
        const struct {
            QLabel* label;
            int top;
            const char* face;
            int pixels;
            bool bold;
            QColor color;
            const char* text;
        } rows[] = {
            {info.LHead, 134, "Times New Roman", 24, true, Qt::blue, "Tarnex"},
            {info.LFreeWare, 178, "Times New Roman", 24, true, Qt::blue, "Freeware"},
            {info.LVersion, 226, "MS Sans Serif", 13, false, Qt::black, "Version 2,13  03. März 2008"},
            {info.LAutor, 280, "MS Sans Serif", 13, true, Qt::black, ""},
            {info.LKestran, 300, "MS Sans Serif", 13, true, Qt::black, ""},
            {info.LDozent, 324, "MS Sans Serif", 13, true, Qt::black, ""},
            {info.LZOVA, 344, "MS Sans Serif", 13, true, Qt::black, ""},
            {info.LWWW, 372, "MS Sans Serif", 13, false, Qt::blue, "https://www.example.org/tarnex/"},
            {info.LEmail, 392, "MS Sans Serif", 13, false, Qt::blue, "email: tarnex@example.org"},
        };
        // Comparing the count first keeps at(i) below within range and makes a label added without
        // a row here fail. The rows must stand in the order of textLabels().
        QCOMPARE(info.textLabels().size(), int(std::size(rows)));
        for (int i = 0; i < int(std::size(rows)); ++i) {
            const auto& row = rows[i];
            QCOMPARE(info.textLabels().at(i), row.label);
            QCOMPARE(row.label->y(), row.top);
            // QFont::family() gives the requested face, not the one found on the machine, so this
            // holds where the font is not installed.
            QCOMPARE(row.label->font().family(), QString::fromUtf8(row.face));
            QCOMPARE(row.label->font().pixelSize(), row.pixels);
            QCOMPARE(row.label->font().bold(), row.bold);
            QCOMPARE(row.label->palette().color(QPalette::WindowText), row.color);
            if (*row.text)
                QCOMPARE(row.label->text(), QString::fromUtf8(row.text));
            else
                QVERIFY(!row.label->text().isEmpty());
            // Every text of this window is narrower than the window, on one line.
            QVERIFY(row.label->width() <= 389);
            // The two bounds together mean exactly one line: with a font height of 15, label
            // heights from 15 to 29 pass and a wrapped text of 30 fails.
            QVERIFY(row.label->height() >= row.label->fontMetrics().height());
            QVERIFY(row.label->height() < 2 * row.label->fontMetrics().height());
        }
        for (const QString& text : {info.LAutor->text(), info.LKestran->text(), info.LDozent->text(), info.LZOVA->text()})
            QVERIFY(!text.contains(QLatin1String("http")));
        QVERIFY(info.LKestran->text().contains(QLatin1String("KESTRAN")));
        QCOMPARE(info.LWWW->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(info.LEmail->cursor().shape(), Qt::PointingHandCursor);
    }

    void damagedLogoLeavesAnEmptyBox()
    {
        TFProgInfo info;
        // The data begins like a JPEG file and then turns into plain text, so a check of the first
        // bytes alone would accept it. Construction has already loaded the real logo, so a null
        // pixmap also shows that a failed load removes the previous picture.
        info.LoadLogo(QByteArray("\xff\xd8\xff\xe0 kein Bild", 14));
        QVERIFY(info.Image2->pixmap().isNull());
        info.LoadLogo(QByteArray());
        QVERIFY(info.Image2->pixmap().isNull());
        QFile logo(QStringLiteral(TARNEX_SOURCE_DIR "/resources/pictures/logo.jpg"));
        QVERIFY(logo.open(QIODevice::ReadOnly));
        // A good picture after two failed loads must show again, so a failure leaves no lasting
        // state behind.
        info.LoadLogo(logo.readAll());
        QCOMPARE(info.Image2->pixmap().size(), QSize(170, 115));
    }

    // Two showings are two fresh windows, each placed by the rule and centred over the main window.
    void eachShowingIsFreshAndPlaced()
    {
        // A main window away from the screen's corner makes the centred position differ from a
        // default one. Without frames the expected point is 120 + (700 - 389) / 2 = 275 and 80 +
        // (550 - 478) / 2 = 116.
        window->setGeometry(120, 80, 700, 550);
        for (int showing = 0; showing < 2; ++showing) {
            QString version;
            QList<int> lefts, expected;
            QPoint position, centred;
            QString caption;
            // The lambda only collects values and the comparisons follow after it, because a
            // failing QCOMPARE inside would leave the lambda and let the test go on. The values
            // must be read here, as the window no longer exists afterwards.
            QVERIFY(!whileShown([&](TFProgInfo& info) {
                version = info.LVersion->text();
                caption = info.windowTitle();
                for (QLabel* label : info.textLabels()) {
                    lefts << label->x();
                    // The rule uses the outer width, frame included, and the shift drops a half
                    // pixel: an outer width of 389 and a label of 100 give 289 >> 1 = 144.
                    expected << ((info.outerWidth() - label->width()) >> 1);
                }
                const QRect main = window->frameGeometry();
                const QSize outer = info.frameGeometry().size();
                position = info.pos();
                centred = QPoint(main.left() + (main.width() - outer.width()) / 2,
                                 main.top() + (main.height() - outer.height()) / 2);
                info.LVersion->setText(QStringLiteral("geändert"));  // must not reach the next showing
                // Return on the button closes the window, which makes whileShown() return false.
                QTest::keyClick(info.BnOkay, Qt::Key_Return);
            }));
            QCOMPARE(version, QStringLiteral("Version 2,13  03. März 2008"));
            QCOMPARE(caption, QStringLiteral("Info zum Programm"));
            QCOMPARE(lefts, expected);
            QCOMPARE(position, centred);
            // No information window may stay behind as a hidden child of the main window; the next
            // showing builds a new one.
            QVERIFY(window->findChildren<TFProgInfo*>().isEmpty());
        }
    }

    void closingKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("linkFirst");
        QTest::newRow("Enter") << int(Qt::Key_Return) << false;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter after a link") << int(Qt::Key_Return) << true;
        QTest::newRow("Esc after a link") << int(Qt::Key_Escape) << true;
    }
    void closingKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, linkFirst);
        // Stays false in the rows without a link click, so one comparison with linkFirst after the
        // run covers both kinds of row.
        bool openAfterLink = false;
        QVERIFY(!whileShown([&](TFProgInfo& info) {
            if (linkFirst) {
                QTest::mouseClick(info.LWWW, Qt::LeftButton);
                openAfterLink = info.isVisible();
                // Clicking the label must not take the focus from the button, or the key sent next
                // would reach another widget.
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(info.BnOkay));
            }
            // The key goes to whichever widget has the focus, as a real key press would, and not
            // straight to the button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        }));
        QCOMPARE(openAfterLink, linkFirst);
        // One click gives exactly one start, and the closing key must add none.
        QCOMPARE(opened(), linkFirst ? QStringList{TFProgInfo::WebAddress} : QStringList{});
    }

    // The links open through the shell; a failed start shows the shell's box, the window stays.
    void linksOpenThroughTheShell()
    {
        QStringList seen;
        // True is expected here: after all three clicks, the failed one included, the window is
        // still open and whileShown() has to close it.
        QVERIFY(whileShown([&](TFProgInfo& info) {
            QTest::mouseClick(info.LWWW, Qt::LeftButton);
            QTest::mouseClick(info.LEmail, Qt::LeftButton);
            QVERIFY(ui->messages.empty());
            setOpenerResult(3);  // no program for the address
            QTest::mouseClick(info.LEmail, Qt::LeftButton);
            QVERIFY(info.isVisible());
        }));
        QCOMPARE(opened(), (QStringList{"https://www.example.org/tarnex/", "mailto:tarnex@example.org",
                                        "mailto:tarnex@example.org"}));
        QCOMPARE(ui->messages.size(), size_t(1));
        QCOMPARE(ui->messages[0].caption, QStringLiteral("Fehler"));
        // The opener's exit code 3 reaches the user as error 31, whose text ends with the sentence
        // about the missing association.
        QCOMPARE(ui->messages[0].text, ShellOpenErrorText(QStringLiteral("mailto:tarnex@example.org"), 31));
        QVERIFY(ui->messages[0].text.endsWith(QStringLiteral("Für diese Datei existiert keine Verknüpfung")));
    }
};

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included below
// it; without that the build fails at linking.
TARNEX_TEST_MAIN(ProgInfoTest)
#include "test_proginfo.moc"
