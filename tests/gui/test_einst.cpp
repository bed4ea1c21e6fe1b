// Widget tests of the settings dialog: layout, tab order, values taken over only after "&Ok", the spin edit, fonts and help.
#include "base/registry.h"
#include "editor/Einst.h"
#include "editor/settings.h"
#include "platform/dialogs/fontdialog.h"
#include "platform/services/hive.h"
#include "platform/ui/spinedit.h"
#include "fontstyles.h"
#include "testui.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

// Runs the dialog's modal run (Init) with act done while it is shown. Returns whether act left
// it open; such a dialog is then closed without the close query, so no test can hang.
bool runDialog(TFEinst& dialog, const std::function<void(TFEinst&)>& act)
{
    bool leftOpen = false;
    // The timer fires only once an event loop is running, which is the modal one inside Init(), so
    // act works on a dialog that is already shown. The captures by reference hold because Init()
    // does not return before the dialog is closed. With the dialog as context object, the call is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&] {
        act(dialog);
        if (dialog.isVisible()) {
            leftOpen = true;
            // A check that fails inside act only returns from act, so the dialog can still be up
            // here, and Init() would then never return.
            dialog.done(QDialog::Rejected);
        }
    });
    dialog.Init();
    return leftOpen;
}

// Replaces the text by key presses instead of setText(), so the field handles the input as it
// would a user's. The field must be a QLineEdit. An empty text leaves the field empty after the
// Backspace, which the "empty, Enter" row relies on.
void typeInto(QWidget* field, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Lowers the largest file this process may write, so the hive cannot be rewritten (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The old limits are read first, because the destructor needs them and the lowered copy
        // has to keep the hard limit.
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        // Only the soft limit goes down. An unprivileged process may raise that again up to the
        // hard limit, but could not undo a lowered hard limit.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // The limit holds for the whole process, so the object should live only around the one action
    // whose write has to fail.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

}  // namespace

// Each test sets the global settings, drives a TFEinst through runDialog() and then looks at three
// places: the globals, the hive and what TestUi recorded. Checks inside the lambda given to
// runDialog() end only that lambda when they fail, and the test body goes on, so results that
// matter are often collected there and compared after the run.
class EinstTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> config;
    // Stands in for the user and the system dialogs: fontAnswers holds the replies for coming font
    // dialogs, while fontRequests, messages and helpCalls record what the dialog asked for or
    // showed. A test must queue its answer before the click that opens the font dialog.
    std::unique_ptr<TestUi> ui;

    // -99 is the default returned for a missing value and so means "not stored". No test may store
    // -99 itself; the lowest number stored here is -3.
    static int storedInteger(const char* name) { return ReadRegInteger(SettingsKey, QString::fromUtf8(name), -99); }
    // One value stands for the whole set, as a successful "&Ok" writes it along with the others.
    static bool hiveHasSettings() { return storedInteger("AnzahlAlteDateien") != -99; }

private slots:
    void initTestCase()
    {
        // A write beyond the file size limit must fail with EFBIG, not end the test.
        signal(SIGXFSZ, SIG_IGN);
        platform::TApplication::instance()->setHelpFile(QStringLiteral(TARNEX_SOURCE_DIR "/resources/MORVEX32.HLP"));
    }

    // Qt Test calls this before each test function and again before each data row, so rows cannot
    // influence each other through the globals.
    void init()
    {
        // A new, empty directory for the registry hive, so hiveHasSettings() begins as false even
        // after a row that stored something. The variable has to be set before the first registry
        // access of the test.
        config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
        ui = std::make_unique<TestUi>();
        // valuesTakenOverOnlyAfterOk() enters the opposite of these three flags and 4 instead of
        // 9, so a kept value and a stored one can be told apart. Changing a start value here means
        // changing that test too.
        AnzahlAlteDateien = 9;
        BakDateiErstellen = true;
        SucheAmAktuellenCursor = true;
        MainFensterMaximal = false;
        EditorFontName.clear();
        EditorFontSize = 0;
        EditorFontBold = false;
        EditorFontColor = 0;
        PrinterFontName.clear();
        PrinterFontSize = 0;
        PrinterFontBold = false;
        PrinterFontColor = 0;
        // A leftover from an earlier run that Init() has to clear; controlsShowTheSettings()
        // expects an empty string while the dialog is shown.
        SettingsResult = QStringLiteral("stale");
    }
    void cleanup()
    {
        // The UI object goes first, so the directory still exists while it is being torn down.
        ui.reset();
        config.reset();
    }

    // The dialog is only constructed here, not run, so this checks what the constructor sets up.
    void layoutMatches()
    {
        TFEinst dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Einstellungen"));
        QCOMPARE(dialog.size(), QSize(570, 449));
        QCOMPARE(dialog.MainTab->count(), 2);
        QCOMPARE(dialog.MainTab->tabText(0), QStringLiteral("Allgemein"));
        QCOMPARE(dialog.MainTab->tabText(1), QStringLiteral("Schriften"));
        QCOMPARE(dialog.MainTab->widget(0), dialog.TabSheet1);

        // control, parent, left, top, width (0: sized to its text), height, caption, font pixels,
        // bold, text colour
        const struct {
            QWidget* control;
            QWidget* parent;
            QRect place;
            const char* caption;
            int pixels;
            bool bold;
            QColor color;
        } rows[] = {
            {dialog.MainTab, &dialog, {0, 0, 570, 401}, "", 13, false, Qt::black},
            {dialog.GroupBox1, dialog.TabSheet1, {40, 8, 413, 321}, "Optionen", 13, true, Qt::blue},
            {dialog.CMainFensterMaximal, dialog.GroupBox1, {24, 36, 201, 17}, "Mainfenster beim Start immer maximal", 11, false, Qt::black},
            {dialog.CBakDatei, dialog.GroupBox1, {24, 76, 305, 25}, "Sicherheitsdatei beim Sichern erstellen (*.BAK)", 11, false, Qt::black},
            {dialog.CSucheAmAktuellenCursor, dialog.GroupBox1, {24, 120, 229, 17}, "Suche am aktuellen Cursor", 11, false, Qt::black},
            {dialog.Label4, dialog.GroupBox1, {24, 176, 0, 0}, "Anzahl der alten Dateien", 11, false, Qt::black},
            {dialog.EAlteDateien, dialog.GroupBox1, {228, 172, 41, 22}, "", 11, false, Qt::black},
            {dialog.Label16, dialog.TabSheet2, {24, 16, 425, 49}, "In diesem Dialogfenster können Sie die Schriften für die Tabellen bzw. für die untere Zeile bearbeiten.", 13, false, Qt::blue},
            {dialog.GroupBox3, dialog.TabSheet2, {16, 72, 441, 57}, "Aus&wahl", 13, false, Qt::blue},
            {dialog.REditorschrift, dialog.GroupBox3, {16, 24, 129, 17}, "Editorschrift", 11, false, Qt::black},
            {dialog.RDruckerSchrift, dialog.GroupBox3, {200, 24, 113, 17}, "Druckerschrift", 11, false, Qt::black},
            {dialog.Label7, dialog.TabSheet2, {24, 152, 0, 0}, "Fontname:", 11, false, Qt::black},
            {dialog.LSchriftname, dialog.TabSheet2, {96, 152, 0, 0}, "", 13, false, Qt::blue},
            {dialog.Label8, dialog.TabSheet2, {304, 152, 0, 0}, "Größe:", 11, false, Qt::black},
            {dialog.LSchriftgroesse, dialog.TabSheet2, {352, 152, 0, 0}, "", 13, false, Qt::blue},
            {dialog.LSchriftbeispiel, dialog.TabSheet2, {24, 176, 433, 57}, "AaBbCcDdEeFfGgHhIiJjKkLl", 13, false, Qt::black},
            {dialog.BnAendernSchrift, dialog.TabSheet2, {48, 248, 97, 25}, "&Ändern", 11, false, Qt::black},
            {dialog.BnOkay, &dialog, {276, 412, 75, 25}, "&Ok", 11, false, Qt::black},
            {dialog.BnAbbruch, &dialog, {376, 412, 75, 25}, "Abbruch", 11, false, Qt::black},
            {dialog.BnHilfe, &dialog, {480, 412, 75, 25}, "&Hilfe", 11, false, Qt::black},
        };
        for (const auto& row : rows) {
            // The class name and caption identify the row in the QVERIFY2 messages; the plain
            // QCOMPARE checks below do not print it.
            const QString name = row.control->metaObject()->className() + QStringLiteral(" ") + row.caption;
            // The parent comes first because pos() is relative to it: the same numbers under
            // another parent would be another place on the screen.
            QVERIFY2(row.control->parentWidget() == row.parent, qPrintable(name));
            QCOMPARE(row.control->pos(), row.place.topLeft());
            // Width 0 skips the height as well. For Label4 with {24, 176, 0, 0}, only the position
            // 24, 176 is compared, since its size depends on the font metrics.
            if (row.place.width() > 0) {
                // An option's caption is never cut off: it may grow beyond the layout's width.
                if (qobject_cast<QAbstractButton*>(row.control) && !qobject_cast<QPushButton*>(row.control))
                    QVERIFY2(row.control->width() >= row.place.width(), qPrintable(name));
                else
                    QCOMPARE(row.control->width(), row.place.width());
                QCOMPARE(row.control->height(), row.place.height());
            }
            // Stays empty for the tab widget and the spin edit, which are none of the three kinds
            // below; their rows therefore have "" as caption. Check boxes, radio buttons and push
            // buttons all pass through the QAbstractButton branch.
            QString caption;
            if (auto* button = qobject_cast<QAbstractButton*>(row.control))
                caption = button->text();
            else if (auto* label = qobject_cast<QLabel*>(row.control))
                caption = label->text();
            else if (auto* group = qobject_cast<QGroupBox*>(row.control))
                caption = group->title();
            // The captions are UTF-8 literals with umlauts, as in "&Ändern", so they need
            // fromUtf8() to compare equal.
            QCOMPARE(caption, QString::fromUtf8(row.caption));
            // family() returns the name that was asked for, not the font the system found for it,
            // so the check also holds on a machine without this font.
            QCOMPARE(row.control->font().family(), QStringLiteral("MS Sans Serif"));
            // pixelSize() is -1 for a font sized in points, so this also requires that the size
            // was set in pixels.
            QCOMPARE(row.control->font().pixelSize(), row.pixels);
            QCOMPARE(row.control->font().bold(), row.bold);
            QCOMPARE(row.control->palette().color(QPalette::WindowText), row.color);
        }
        QVERIFY(!dialog.Label16->wordWrap());
        QVERIFY(dialog.LSchriftbeispiel->wordWrap());
        QCOMPARE(dialog.LSchriftbeispiel->palette().color(QPalette::Window), QColor(Qt::white));
        // Without this flag the white window colour checked above would be in the palette but not
        // painted by the label.
        QVERIFY(dialog.LSchriftbeispiel->autoFillBackground());
        // The "Enter" row of valuesTakenOverOnlyAfterOk() and the closing key press of the spin
        // edit test depend on this default button.
        QVERIFY(dialog.BnOkay->isDefault());
        QCOMPARE(dialog.EAlteDateien->minimum(), 0);
        QCOMPARE(dialog.EAlteDateien->maximum(), 9);
        QVERIFY(dialog.REditorschrift->isChecked());
    }

    void tabOrderStartsOnOk()
    {
        TFEinst dialog;
        QList<QWidget*> general, fonts, printer;
        runDialog(dialog, [&](TFEinst& d) {
            // Before the window is active, focusWidget() may be null, and the key presses below
            // would have no target.
            QVERIFY(QTest::qWaitForWindowActive(&d));
            // Notes the focused control before each Tab. The first page has eight stops, so the
            // ninth entry is BnOkay again and shows that the ring closes. The second page has six,
            // so its first three stops appear twice.
            const auto walk = [&](QList<QWidget*>& seen) {
                for (int i = 0; i < 9; ++i) {
                    seen << QApplication::focusWidget();
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }
            };
            walk(general);
            d.MainTab->setCurrentIndex(1);
            // The first walk ends one Tab past its last entry, on BnAbbruch. Each walk has to
            // start on BnOkay for the positions in the lists to be comparable.
            d.BnOkay->setFocus();
            walk(fonts);
            // In a radio group only the checked button is a tab stop, so the fifth stop changes
            // from REditorschrift to RDruckerSchrift while the number of stops stays the same.
            d.RDruckerSchrift->click();
            d.BnOkay->setFocus();
            walk(printer);
        });
        QWidget* tabBar = dialog.MainTab->tabBar();
        // This is not the order on the screen: CBakDatei stands second from the top in its group,
        // yet comes last among the options.
        const QList<QWidget*> expectedGeneral = {dialog.BnOkay, dialog.BnAbbruch, dialog.BnHilfe, tabBar,
                                                 dialog.CMainFensterMaximal, dialog.CSucheAmAktuellenCursor,
                                                 dialog.EAlteDateien->editor(), dialog.CBakDatei, dialog.BnOkay};
        QCOMPARE(general, expectedGeneral);
        const QList<QWidget*> expectedFonts = {dialog.BnOkay, dialog.BnAbbruch, dialog.BnHilfe, tabBar,
                                               dialog.REditorschrift, dialog.BnAendernSchrift, dialog.BnOkay,
                                               dialog.BnAbbruch, dialog.BnHilfe};
        QCOMPARE(fonts, expectedFonts);
        // QCOMPARE needs the same type on both sides, hence the casts to QWidget*.
        QCOMPARE(printer.at(4), static_cast<QWidget*>(dialog.RDruckerSchrift));
        QCOMPARE(printer.at(5), static_cast<QWidget*>(dialog.BnAendernSchrift));
    }

    // Qt Test runs the function of the same name without "_data" once for each row added here. The
    // rows cover a count above the range (12 is shown as 9), one below it (-1 is shown as 0) and
    // two inside it that pass unchanged.
    void controlsShowTheSettings_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("flags");
        QTest::newRow("12 from the registry") << 12 << "9" << true;
        QTest::newRow("-1") << -1 << "0" << false;
        QTest::newRow("4") << 4 << "4" << true;
        QTest::newRow("0") << 0 << "0" << false;
    }
    void controlsShowTheSettings()
    {
        QFETCH(int, count);
        QFETCH(QString, shown);
        QFETCH(bool, flags);
        AnzahlAlteDateien = count;
        BakDateiErstellen = flags;
        // Set opposite to the other two flags, so a check box connected to the wrong variable
        // shows up.
        SucheAmAktuellenCursor = !flags;
        MainFensterMaximal = flags;
        TFEinst dialog;
        dialog.MainTab->setCurrentIndex(1);  // a run starts on "Allgemein" whatever was shown
        runDialog(dialog, [&](TFEinst& d) {
            QCOMPARE(d.EAlteDateien->text(), shown);
            QCOMPARE(d.CBakDatei->isChecked(), flags);
            QCOMPARE(d.CSucheAmAktuellenCursor->isChecked(), !flags);
            QCOMPARE(d.CMainFensterMaximal->isChecked(), flags);
            QCOMPARE(d.MainTab->currentIndex(), 0);
            QCOMPARE(d.PageIndex, 0);
            // A run counts as cancelled from its start, and only "&Ok" changes that; the other
            // ways of closing need not set anything.
            QVERIFY(d.Cancelled);
            QCOMPARE(SettingsResult, QString());
            QCOMPARE(d.LSchriftname->text(), QString());  // no font chosen yet in this run
            QCOMPARE(d.LSchriftgroesse->text(), QStringLiteral("0"));
            // The click has to happen inside act. Otherwise runDialog() would reject the dialog
            // and the count would stay at 12 or -1.
            d.BnOkay->click();
        });
        QCOMPARE(AnzahlAlteDateien, shown.toInt());  // "&Ok" stores the value shown
    }

    // Only "&Ok" takes the values over and writes them; every other way of closing keeps them.
    void valuesTakenOverOnlyAfterOk_data()
    {
        // The numbers are the cases of the switch in the test function, so both have to be changed
        // together.
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("stored");
        QTest::newRow("Ok clicked") << 0 << true;
        QTest::newRow("Enter") << 1 << true;
        QTest::newRow("Abbruch") << 2 << false;
        QTest::newRow("Esc") << 3 << false;
        QTest::newRow("close box") << 4 << false;
    }
    void valuesTakenOverOnlyAfterOk()
    {
        QFETCH(int, way);
        QFETCH(bool, stored);
        TFEinst dialog;
        const bool leftOpen = runDialog(dialog, [&](TFEinst& d) {
            d.CBakDatei->setChecked(false);
            d.CSucheAmAktuellenCursor->setChecked(false);
            d.CMainFensterMaximal->setChecked(true);
            d.EAlteDateien->setValue(4);
            switch (way) {
            case 0: d.BnOkay->click(); break;
            // A check box does not use Return itself, so the key reaches the dialog and presses
            // its default button. Esc in case 3 reaches the dialog the same way and rejects it.
            case 1: QTest::keyClick(d.CBakDatei, Qt::Key_Return); break;
            case 2: d.BnAbbruch->click(); break;
            case 3: QTest::keyClick(d.CBakDatei, Qt::Key_Escape); break;
            case 4: d.close(); break;
            }
        });
        QVERIFY(!leftOpen);
        QCOMPARE(dialog.Cancelled, !stored);
        QCOMPARE(SettingsResult, stored ? QStringLiteral("Okay") : QString());
        // The start value was true and act unchecked the box: after storing it is false, otherwise
        // still true. MainFensterMaximal below starts as false and so runs the other way round.
        QCOMPARE(BakDateiErstellen, !stored);
        QCOMPARE(SucheAmAktuellenCursor, !stored);
        QCOMPARE(MainFensterMaximal, stored);
        QCOMPARE(AnzahlAlteDateien, stored ? 4 : 9);
        QCOMPARE(hiveHasSettings(), stored);
        if (stored) {
            QCOMPARE(storedInteger("AnzahlAlteDateien"), 4);
            // Flags are stored as integers, false as 0, which differs from the -99 for a missing
            // value.
            QCOMPARE(storedInteger("BakDateiErstellen"), 0);
            QCOMPARE(storedInteger("SucheAmAktuellenCursor"), 0);
        }
    }

    // The field brings its value into 0..9 only when it loses the focus or is stepped.
    void spinEditBoundsOnlyOnLeavingOrStepping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("then");  // 0 Enter in the field, 1 Tab away, 2 Up arrow, 3 Down arrow, 4 arrow button up
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");
        // Enter presses "&Ok" while the focus stays in the field, so nothing bounds the value and
        // 12 is stored although the maximum is 9.
        QTest::newRow("12, Enter") << "12" << 0 << "12" << 12;
        QTest::newRow("-3, Enter") << "-3" << 0 << "-3" << -3;
        QTest::newRow("12, Tab") << "12" << 1 << "9" << 9;
        QTest::newRow("-3, Tab") << "-3" << 1 << "0" << 0;
        QTest::newRow("12, Up") << "12" << 2 << "9" << 9;
        // Shows that the step comes before the bounding: 12 - 1 = 11, bounded to 9. Bounding first
        // would give 9 - 1 = 8. The row "-3, arrow button" shows the same at the lower end, as -3
        // + 1 = -2 becomes 0 and not 1.
        QTest::newRow("12, Down") << "12" << 3 << "9" << 9;
        QTest::newRow("5, Up") << "5" << 2 << "6" << 6;
        QTest::newRow("5, Down") << "5" << 3 << "4" << 4;
        QTest::newRow("-3, arrow button") << "-3" << 4 << "0" << 0;
        QTest::newRow("9, arrow button") << "9" << 4 << "9" << 9;
        QTest::newRow("empty, Enter") << "" << 0 << "" << 0;
        // Text that is no number stays in the field, even after Tab, but counts as 0 when it is
        // stored or stepped; that is why Up turns "zwei" into 1.
        QTest::newRow("no number, Enter") << "zwei" << 0 << "zwei" << 0;
        QTest::newRow("no number, Tab") << "zwei" << 1 << "zwei" << 0;
        QTest::newRow("no number, Up") << "zwei" << 2 << "1" << 1;
    }
    void spinEditBoundsOnlyOnLeavingOrStepping()
    {
        QFETCH(QString, typed);
        QFETCH(int, then);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        TFEinst dialog;
        QString seen;
        runDialog(dialog, [&](TFEinst& d) {
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QLineEdit* field = d.EAlteDateien->editor();
            typeInto(field, typed);
            switch (then) {
            case 0: break;
            case 1: QTest::keyClick(field, Qt::Key_Tab); break;
            case 2: QTest::keyClick(field, Qt::Key_Up); break;
            case 3: QTest::keyClick(field, Qt::Key_Down); break;
            case 4: QTest::mouseClick(d.EAlteDateien->upButton(), Qt::LeftButton); break;
            }
            // Taken before the closing Enter, so it holds the effect of the chosen key or click
            // alone.
            seen = field->text();
            // Sent to the focused control, not to the field: after Tab the focus is on the next
            // control, and going back would add a second change of focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(seen, shown);
        QCOMPARE(AnzahlAlteDateien, stored);
        QCOMPARE(storedInteger("AnzahlAlteDateien"), stored);
    }

    void fontChoiceStaysAfterAbbruch()
    {
        TFEinst dialog;
        ui->fontAnswers.push_back(choose("DejaVu Serif", 14, true, false, false, false, QColor(255, 0, 0)));
        runDialog(dialog, [&](TFEinst& d) {
            d.MainTab->setCurrentIndex(1);
            // The queued answer is used within the click, so the labels can be checked on the next
            // line.
            d.BnAendernSchrift->click();
            QCOMPARE(d.LSchriftname->text(), QStringLiteral("DejaVu Serif"));
            QCOMPARE(d.LSchriftgroesse->text(), QStringLiteral("14"));
            QCOMPARE(d.LSchriftbeispiel->font().family(), QStringLiteral("DejaVu Serif"));
            QCOMPARE(d.LSchriftbeispiel->font().pointSize(), 14);
            QVERIFY(d.LSchriftbeispiel->font().bold());
            QCOMPARE(d.LSchriftbeispiel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
            QCOMPARE(d.LSchriftbeispiel->text(), QStringLiteral("AaBbCcDdEeFfGgHhIiJjKkLl"));
            // The label is sized to its text, which was empty when the dialog was built, so it
            // must have been resized along with the new text.
            QVERIFY(d.LSchriftname->width() > 0);
            d.BnAbbruch->click();
        });
        // The font dialog opened on the component's start face, at the default height, regular, black.
        QCOMPARE(ui->fontRequests.size(), size_t(1));
        const platform::FontDialogState& preset = ui->fontRequests.front();
        QCOMPARE(preset.font.family(), QStringLiteral("System"));
        QCOMPARE(preset.font.pointSize(), QApplication::font().pointSize());
        QVERIFY(!preset.font.bold() && !preset.font.italic());
        QCOMPARE(preset.color, QColor(Qt::black));

        // An accepted font dialog writes the variables at once and not at "&Ok", so "Abbruch" does
        // not take them back. Only the hive stays untouched.
        QCOMPARE(EditorFontName, QStringLiteral("DejaVu Serif"));
        QCOMPARE(EditorFontSize, 14);
        QVERIFY(EditorFontBold);
        // Colours are stored with red in the lowest byte: QColor(255, 0, 0) becomes 0x0000FF,
        // while blue, QColor(0, 0, 255), becomes 0xFF0000.
        QCOMPARE(EditorFontColor, 0x0000FF);
        QCOMPARE(SettingsResult, QString());
        QVERIFY(!hiveHasSettings());

        // The next run shows the font, and presets the font dialog from it.
        TFEinst next;
        ui->fontAnswers.push_back([](platform::FontDialogState&) { return false; });
        runDialog(next, [&](TFEinst& d) {
            QCOMPARE(d.LSchriftname->text(), QStringLiteral("DejaVu Serif"));
            QCOMPARE(d.LSchriftgroesse->text(), QStringLiteral("14"));
            d.BnAendernSchrift->click();  // cancelled: nothing changes
            QCOMPARE(d.LSchriftname->text(), QStringLiteral("DejaVu Serif"));
            d.BnAbbruch->click();
        });
        QCOMPARE(ui->fontRequests.size(), size_t(2));
        QCOMPARE(ui->fontRequests.back().font.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(ui->fontRequests.back().font.pointSize(), 14);
        QVERIFY(ui->fontRequests.back().font.bold());
        QCOMPARE(ui->fontRequests.back().color, QColor(255, 0, 0));
        QCOMPARE(EditorFontName, QStringLiteral("DejaVu Serif"));
    }

    void boldCountsOnlyWhenExactlyBold_data() { addFontStyleRows(); }
    void boldCountsOnlyWhenExactlyBold()
    {
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(bool, strikeOut);
        QFETCH(bool, exactlyBold);
        const bool stored = exactlyBold;
        // Both fonts follow the same rule but have their own variable, so each row runs twice with
        // a new dialog. Without the click on RDruckerSchrift the choice goes to the editor font,
        // which is preselected.
        for (bool printer : {false, true}) {
            TFEinst dialog;
            ui->fontAnswers.push_back(choose("DejaVu Sans", 12, bold, italic, underline, strikeOut, Qt::black));
            runDialog(dialog, [&](TFEinst& d) {
                if (printer)
                    d.RDruckerSchrift->click();
                d.BnAendernSchrift->click();
                // The sample shows what is stored: bold or regular, nothing else.
                QCOMPARE(d.LSchriftbeispiel->font().bold(), stored);
                QVERIFY(!d.LSchriftbeispiel->font().italic());
                QVERIFY(!d.LSchriftbeispiel->font().underline());
                d.BnOkay->click();
            });
            QCOMPARE(printer ? PrinterFontBold : EditorFontBold, stored);
        }
    }

    void printerFontKeepsItsOwnValues()
    {
        EditorFontName = QStringLiteral("DejaVu Serif");
        EditorFontSize = 20;
        PrinterFontName = QStringLiteral("DejaVu Sans Mono");
        // A negative size is shown with its sign, neither bounded nor converted.
        PrinterFontSize = -5;
        PrinterFontColor = 0x008000;
        TFEinst dialog;
        ui->fontAnswers.push_back(choose("DejaVu Sans", 11, false, false, false, false, QColor(0, 0, 255)));
        runDialog(dialog, [&](TFEinst& d) {
            QCOMPARE(d.LSchriftname->text(), QStringLiteral("DejaVu Serif"));
            d.RDruckerSchrift->click();
            QCOMPARE(d.LSchriftname->text(), QStringLiteral("DejaVu Sans Mono"));
            QCOMPARE(d.LSchriftgroesse->text(), QStringLiteral("-5"));
            QCOMPARE(d.LSchriftbeispiel->palette().color(QPalette::WindowText), QColor(0, 128, 0));
            d.BnAendernSchrift->click();
            QCOMPARE(d.LSchriftname->text(), QStringLiteral("DejaVu Sans"));
            // Switching back must show the editor font's own values again, which proves that the
            // change went to the printer variables only.
            d.REditorschrift->click();
            QCOMPARE(d.LSchriftname->text(), QStringLiteral("DejaVu Serif"));
            d.BnAbbruch->click();
        });
        // The font dialog was preset from the font selected by the radio button, not from the
        // editor font that was shown first.
        QCOMPARE(ui->fontRequests.front().font.family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(PrinterFontName, QStringLiteral("DejaVu Sans"));
        // PrinterFontSize has 16 bits, unlike EditorFontSize, and QCOMPARE needs matching types.
        QCOMPARE(PrinterFontSize, qint16(11));
        QCOMPARE(PrinterFontColor, 0xFF0000);
        QCOMPARE(EditorFontName, QStringLiteral("DejaVu Serif"));
        QCOMPARE(EditorFontSize, 20);
    }

    // A printer size beyond 16 bits: the range error, the name already stored, the rest kept,
    // the labels not refreshed, the dialog still open.
    void printerSizeOutOfRange()
    {
        PrinterFontName = QStringLiteral("DejaVu Sans Mono");
        PrinterFontSize = 10;
        PrinterFontBold = true;
        PrinterFontColor = 0x008000;
        TFEinst dialog;
        // 40000 is above 32767, the largest value of a qint16. The name, stored before the size,
        // is already replaced when the error occurs; bold and colour come after it and keep their
        // old values.
        ui->fontAnswers.push_back(choose("DejaVu Serif", 40000, false, false, false, false, QColor(0, 0, 255)));
        bool open = false;
        runDialog(dialog, [&](TFEinst& d) {
            d.RDruckerSchrift->click();
            d.BnAendernSchrift->click();
            // Noted before "Abbruch" closes the dialog; after the run it would tell nothing about
            // the error.
            open = d.isVisible();
            QCOMPARE(d.LSchriftname->text(), QStringLiteral("DejaVu Sans Mono"));
            QCOMPARE(d.LSchriftgroesse->text(), QStringLiteral("10"));
            d.BnAbbruch->click();
        });
        QVERIFY(open);
        QCOMPARE(ui->messages.size(), size_t(1));
        QCOMPARE(ui->messages[0].text, QStringLiteral("Fehler bei Bereichsprüfung."));
        QCOMPARE(ui->messages[0].icon, platform::MessageIcon::Error);
        QCOMPARE(PrinterFontName, QStringLiteral("DejaVu Serif"));
        QCOMPARE(PrinterFontSize, qint16(10));
        QVERIFY(PrinterFontBold);
        QCOMPARE(PrinterFontColor, 0x008000);
    }

    void helpFollowsThePage()
    {
        const int none = -1;
        // focused control (or the help button pressed), page shown, context asked for
        TFEinst dialog;
        QList<int> asked;
        // Returns the context of the last help call and empties the list, so a later F1 that asks
        // for nothing yields none instead of the previous context.
        const auto lastHelp = [&] {
            const int context = ui->helpCalls.empty() ? none : ui->helpCalls.back().second;
            ui->helpCalls.clear();
            return context;
        };
        runDialog(dialog, [&](TFEinst& d) {
            QVERIFY(QTest::qWaitForWindowActive(&d));
            d.BnHilfe->click();
            asked << lastHelp();
            // The focus is set first because the context depends on the control as well as on the
            // page: the options have one, "&Ok" and "Abbruch" have none.
            const auto f1On = [&](QWidget* control) {
                control->setFocus();
                QTest::keyClick(control, Qt::Key_F1);
                asked << lastHelp();
            };
            f1On(d.CBakDatei);
            f1On(d.EAlteDateien->editor());
            f1On(d.BnOkay);
            f1On(d.BnAbbruch);
            d.MainTab->setCurrentIndex(1);
            QCOMPARE(d.PageIndex, 1);
            d.BnHilfe->click();
            asked << lastHelp();
            f1On(d.BnAendernSchrift);
            f1On(d.REditorschrift);
            f1On(d.MainTab->tabBar());
            f1On(d.BnHilfe);
            f1On(d.BnOkay);
            d.MainTab->setCurrentIndex(0);
            f1On(d.CMainFensterMaximal);
            d.BnAbbruch->click();
        });
        // In the order of the calls above: three times 10500 on the first page, none for "&Ok" and
        // "Abbruch", five times 10600 on the second page, none for "&Ok" there, and 10500 again
        // after switching back. A new f1On() call needs its entry at the same position.
        QCOMPARE(asked, (QList<int>{10500, 10500, 10500, none, none, 10600, 10600, 10600, 10600, 10600, none, 10500}));

        // A new dialog must start with the context of the first page, although the previous one
        // had shown the second.
        TFEinst next;
        runDialog(next, [&](TFEinst& d) {
            d.BnHilfe->click();
            asked = {lastHelp()};
            d.BnAbbruch->click();
        });
        QCOMPARE(asked, QList<int>{10500});
    }

    // SaveSettings fails in the close query: the error is shown and the dialog stays open with
    // "&Ok" in force; the close box then stores and writes again, "Abbruch" writes nothing.
    void failedWriteKeepsTheDialogOpen()
    {
        // A long value makes every rewrite of the hive larger than the limit set below.
        WriteRegString(QStringLiteral("\\SOFTWARE\\Anderes"), QStringLiteral("Platz"), QString(4096, QLatin1Char('x')));
        const QString hive = platform::currentUserHivePath();
        const QByteArray before = [&] {
            QFile file(hive);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // Confirms that the long value is in the file, which puts it well above the 1024 bytes
        // allowed below. An unreadable file gives an empty array and fails here too.
        QVERIFY(before.size() > 4096);

        // The order matters, as both rounds share one hive: the close-box round stores 5, and the
        // "Abbruch" round then has to find that 5 unchanged.
        for (bool closeBoxAfterwards : {true, false}) {
            ui->messages.clear();
            TFEinst dialog;
            bool openAfterOk = false;
            bool openAfterSecond = true;
            runDialog(dialog, [&](TFEinst& d) {
                d.EAlteDateien->setValue(3);
                d.CBakDatei->setChecked(false);
                {
                    // The inner block limits only the click on "&Ok". The second way of closing
                    // runs with the old limit, so its write can succeed.
                    FileSizeLimit limit(1024);
                    d.BnOkay->click();
                }
                openAfterOk = d.isVisible();
                // The values are taken over before the write, so the globals already hold 3 and
                // false although nothing reached the hive.
                QVERIFY(!d.Cancelled);
                QCOMPARE(SettingsResult, QStringLiteral("Okay"));
                QCOMPARE(AnzahlAlteDateien, 3);
                QVERIFY(!BakDateiErstellen);
                // A third number separates the two attempts: 3 comes from the failed "&Ok", and 5
                // can only come from the second way of closing.
                d.EAlteDateien->setValue(5);
                if (closeBoxAfterwards)
                    d.close();
                else
                    d.BnAbbruch->click();
                openAfterSecond = d.isVisible();
            });
            QVERIFY(openAfterOk);
            QVERIFY(!openAfterSecond);
            // A single message means that the second way of closing reported no error.
            QCOMPARE(ui->messages.size(), size_t(1));
            QCOMPARE(ui->messages[0].text, QStringLiteral("Fehler beim Setzen der Daten für 'LastDatei'"));
            QCOMPARE(SettingsResult, QStringLiteral("Okay"));
            if (closeBoxAfterwards) {
                QCOMPARE(AnzahlAlteDateien, 5);
                QCOMPARE(storedInteger("AnzahlAlteDateien"), 5);
                QCOMPARE(storedInteger("BakDateiErstellen"), 0);
            } else {
                // "Abbruch" neither reads the field again, which would give 5, nor returns to the
                // 9 from before the failed "&Ok".
                QCOMPARE(AnzahlAlteDateien, 3);
                QCOMPARE(storedInteger("AnzahlAlteDateien"), 5);  // from the close-box round
            }
            // Back to the start value, so the 3 expected in the next round must come from that
            // round's own "&Ok".
            AnzahlAlteDateien = 9;
        }
        // The hive that could not be rewritten survived whole.
        QVERIFY(ReadRegString(QStringLiteral("\\SOFTWARE\\Anderes"), QStringLiteral("Platz"), QString()).size() == 4096);
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would be missing at link time.
TARNEX_TEST_MAIN(EinstTest)
#include "test_einst.moc"
