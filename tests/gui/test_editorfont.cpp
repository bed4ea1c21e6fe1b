// Widget tests of the editor font command and of the settings command applying the font variables.
#include "base/exedir.h"
#include "base/registry.h"
#include "editor/Einst.h"
#include "editor/Main.h"
#include "editor/settings.h"
#include "platform/editarea/memo.h"
#include "fontstyles.h"
#include "mainwindowfixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

// The refusing answer: false stands for a cancelled dialog, and the state stays as it was preset.
std::function<bool(platform::FontDialogState&)> cancel()
{
    return [](platform::FontDialogState&) { return false; };
}

// The font attributes the tests compare as one value. Colour is not among them and is checked on
// its own through labelColor.
struct Style {
    QString face;
    int points;
    bool bold, italic, underline, strikeOut;
};

// family() gives the name that was asked for, not the face Qt found for it, so the comparisons
// don't depend on which fonts are installed.
Style styleOf(const QFont& font)
{
    return {font.family(), font.pointSize(), font.bold(), font.italic(), font.underline(), font.strikeOut()};
}

// QCOMPARE needs this operator; a difference in a single style flag makes two styles unequal.
bool operator==(const Style& a, const Style& b)
{
    return a.face == b.face && a.points == b.points && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut;
}

// QCOMPARE calls this for its failure text, so a mismatch reads like "DejaVu Serif 16pt bold". The
// string is allocated by QTest::toString and belongs to the caller.
char* toString(const Style& s)
{
    return QTest::toString(QStringLiteral("%1 %2pt%3%4%5%6")
                               .arg(s.face)
                               .arg(s.points)
                               .arg(s.bold ? " bold" : "", s.italic ? " italic" : "", s.underline ? " underline" : "",
                                    s.strikeOut ? " strike" : ""));
}

// Makes file writes fail for as long as the object lives. The limit holds for the whole process,
// so the scope around it should enclose only the step that has to fail.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

// Runs the settings command; act works on its dialog while it is shown.
void runSettingsCommand(const std::function<void(TFEinst&)>& act)
{
    // The timer has to be queued before the command starts, because the command returns only after
    // its modal dialog has closed. The callback then runs inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFEinst*>(QApplication::activeModalWidget());
        // A failed check in here leaves only this lambda; the test is marked as failed but its
        // function runs on.
        QVERIFY(dialog);
        act(*dialog);
        // A dialog that act did not close would keep the modal loop, and with it the test,
        // waiting.
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
    FMain->MnEinstellungenClick();
}

}  // namespace

class EditorFontTest : public QObject, public MainWindowFixture {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> config;

    // The command as the menu runs it.
    void fontCommand() { window->menuAction(QStringLiteral("MnSchriftFuerDasEditorfenster"))->trigger(); }
    Style memoStyle() const { return styleOf(window->Memo1->editorFont()); }
    Style labelStyle() const { return styleOf(window->LabelEditorFont->font()); }
    QColor labelColor() const { return window->LabelEditorFont->palette().color(QPalette::WindowText); }
    // -99 is the default handed in for a missing value, and no test here stores that count, so
    // getting it back means the settings were never written.
    static bool settingsWritten() { return ReadRegInteger(SettingsKey, QStringLiteral("AnzahlAlteDateien"), -99) != -99; }

private slots:
    void initTestCase()
    {
        // By default this signal ends the process when a write exceeds the file size limit.
        // Ignored, it lets the write return an error, which failedSaveLeavesTheEditArea relies on.
        signal(SIGXFSZ, SIG_IGN);
        InitializeBase();
    }

    void init()
    {
        config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
        // The start values of every run of the program.
        EditorFontName.clear();
        EditorFontSize = 0;
        EditorFontBold = false;
        EditorFontColor = 0;
        create();
        QVERIFY(show());
    }
    void cleanup()
    {
        close();
        config.reset();
    }

    void firstUseOpensOnTheStartFontAndCancelChangesNothing()
    {
        const Style before = memoStyle();
        ui->fontAnswers.push_back(cancel());
        fontCommand();
        QCOMPARE(ui->fontRequests.size(), size_t(1));
        const platform::FontDialogState& preset = ui->fontRequests.front();
        QCOMPARE(preset.font.family(), QStringLiteral("System"));
        // With an empty name and size 0 in the variables, the preset falls back to the face
        // "System" at the application's own point size.
        QCOMPARE(preset.font.pointSize(), QApplication::font().pointSize());
        QVERIFY(!preset.font.bold() && !preset.font.italic() && !preset.font.underline() && !preset.font.strikeOut());
        QCOMPARE(preset.color, QColor(Qt::black));

        // Still empty and 0: the fallback preset must not leak into the variables when the dialog
        // is cancelled.
        QCOMPARE(EditorFontName, QString());
        QCOMPARE(EditorFontSize, 0);
        QCOMPARE(memoStyle(), before);
        QVERIFY(!settingsWritten());
    }

    // Right after the command the edit area shows exactly the chosen font; the variables keep face,
    // size, exact bold and colour, and the next run presets only those.
    void okTakesTheWholeFont_data() { addFontStyleRows(); }
    void okTakesTheWholeFont()
    {
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(bool, strikeOut);
        QFETCH(bool, exactlyBold);
        ui->fontAnswers.push_back(choose("DejaVu Serif", 16, bold, italic, underline, strikeOut, QColor(255, 0, 0)));
        fontCommand();

        QCOMPARE(EditorFontName, QStringLiteral("DejaVu Serif"));
        QCOMPARE(EditorFontSize, 16);
        QCOMPARE(EditorFontBold, exactlyBold);
        QCOMPARE(EditorFontColor, 0x0000FF);
        const Style chosen{"DejaVu Serif", 16, bold, italic, underline, strikeOut};
        QCOMPARE(labelStyle(), chosen);
        QCOMPARE(labelColor(), QColor(255, 0, 0));
        QCOMPARE(memoStyle(), chosen);
        QVERIFY(settingsWritten());
        QVERIFY(ReadRegInteger(SettingsKey, QStringLiteral("Height"), -1) > 0);  // the placement too

        ui->fontAnswers.push_back(cancel());
        fontCommand();
        const platform::FontDialogState& preset = ui->fontRequests.back();
        QCOMPARE(styleOf(preset.font), (Style{"DejaVu Serif", 16, exactlyBold, false, false, false}));
        QCOMPARE(preset.color, QColor(255, 0, 0));
        QCOMPARE(memoStyle(), chosen);  // cancelled: as it was
    }

    // A failed write: the variables and the label hold the new font, the edit area keeps its own.
    void failedSaveLeavesTheEditArea()
    {
        // The long filler makes the stored file larger than the 1024 bytes allowed below. It must
        // be written before the limit is in force.
        WriteRegString(QStringLiteral("\\SOFTWARE\\Anderes"), QStringLiteral("Platz"), QString(4096, QLatin1Char('x')));
        const Style before = memoStyle();
        ui->fontAnswers.push_back(choose("DejaVu Sans Mono", 13, false, true, false, false, QColor(0, 0, 128)));
        {
            // The limit ends with this block, so the checks that follow run under normal
            // conditions.
            FileSizeLimit limit(1024);
            fontCommand();  // the error goes to the default handler
        }
        QCOMPARE(ui->messages.size(), size_t(1));
        QVERIFY(ui->messages[0].text.startsWith(QStringLiteral("Fehler beim Setzen der Daten")));
        QCOMPARE(EditorFontName, QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(labelStyle(), (Style{"DejaVu Sans Mono", 13, false, true, false, false}));
        QCOMPARE(memoStyle(), before);
        QVERIFY(!settingsWritten());
    }

    // The settings command applies the variables after "&Ok", in regular or bold style only, and
    // leaves the edit area alone after every other way of closing.
    void settingsCommandAppliesTheVariables()
    {
        // Three styles at once, so that the later reduction to regular or bold is visible.
        ui->fontAnswers.push_back(choose("DejaVu Serif", 18, true, true, true, false, QColor(0, 128, 0)));
        fontCommand();
        const Style shown{"DejaVu Serif", 18, true, true, true, false};
        QCOMPARE(memoStyle(), shown);

        runSettingsCommand([](TFEinst& d) { d.BnAbbruch->click(); });
        QCOMPARE(memoStyle(), shown);
        runSettingsCommand([](TFEinst& d) { d.close(); });
        QCOMPARE(memoStyle(), shown);

        runSettingsCommand([](TFEinst& d) { d.BnOkay->click(); });
        // "&Ok" rebuilds the font from the variables. Bold with italic and underline did not count
        // as exactly bold, so 18pt regular is what remains.
        QCOMPARE(memoStyle(), (Style{"DejaVu Serif", 18, false, false, false, false}));
        QCOMPARE(labelColor(), QColor(0, 128, 0));

        // "&Ändern" then "Abbruch": the variables change, the edit area not yet; the next "&Ok"
        // brings the font there, also when only the printer font changes in that run.
        ui->fontAnswers.push_back(choose("DejaVu Sans Mono", 12, true, false, false, false, QColor(0, 0, 255)));
        runSettingsCommand([](TFEinst& d) {
            d.MainTab->setCurrentIndex(1);
            d.BnAendernSchrift->click();
            d.BnAbbruch->click();
        });
        QCOMPARE(EditorFontName, QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(memoStyle(), (Style{"DejaVu Serif", 18, false, false, false, false}));
        ui->fontAnswers.push_back(choose("DejaVu Sans", 9, false, false, false, false, Qt::black));
        runSettingsCommand([](TFEinst& d) {
            QCOMPARE(d.LSchriftname->text(), QStringLiteral("DejaVu Sans Mono"));
            // Selecting the printer font first sends the queued "DejaVu Sans" answer to the
            // printer variables; the editor variables keep the choice made in the cancelled run.
            d.RDruckerSchrift->click();
            d.BnAendernSchrift->click();
            d.BnOkay->click();
        });
        QCOMPARE(PrinterFontName, QStringLiteral("DejaVu Sans"));
        QCOMPARE(memoStyle(), (Style{"DejaVu Sans Mono", 12, true, false, false, false}));
        QCOMPARE(labelColor(), QColor(0, 0, 255));
        // No settings dialog may stay behind as a child of the window after the runs above.
        QVERIFY(window->findChildren<TFEinst*>().isEmpty());
    }
};

// The class uses Q_OBJECT inside a source file, so the generated moc code is included here, after
// the class definition it depends on.
TARNEX_TEST_MAIN(EditorFontTest)
#include "test_editorfont.moc"
