// The real open and save dialogs: German texts, the class library's filters, presets, the kept
// filter index, and the rule that the folder of a typed name must exist.
#include "platform/dialogs/qtmodalui.h"
#include "testui.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

// Descriptions and patterns alternate, split by '|', so these four pieces make two entries. The
// entry for text files has index 1 in nameFilters() and comes back as 2 in state.filterIndex,
// which counts from 1.
const QString kFilter =
    QStringLiteral("Alle Dateien (*.*)|*.*|Text-Dateien (*.DAT;*.TXT;*.ERG)|*.DAT;*.TXT;*.ERG");

// Runs check on the file dialog once it is shown (the dialog runs its own event loop).
void whenDialogShows(std::function<void(QFileDialog*)> check)
{
    // Call this before the run, because runOpenDialog and runSaveDialog return when the dialog has
    // closed. The timer has no parent and frees itself once a dialog was found.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, check] {
        // With no modal widget, or one of another type, the cast gives null and the next tick
        // tries again.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // The timer stops before check runs, since check may enter a nested event loop
        // (processEvents, a message box) in which a running timer would call it a second time.
        // deleteLater is needed because this code runs inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        check(dialog);
    });
    poll->start(20);
}

// Finds the name field by its object name inside Qt's own widget dialog. A failing QVERIFY leaves
// this helper, not the calling test.
void typeName(QFileDialog* dialog, const QString& name)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
}

// button() gives null for a button the box does not have, so Open is tried first and Save is the
// answer for a save dialog. Without a button box the result is null.
QPushButton* acceptButton(QFileDialog* dialog)
{
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box ? box->button(QDialogButtonBox::Open) ? box->button(QDialogButtonBox::Open)
                                                      : box->button(QDialogButtonBox::Save)
               : nullptr;
}

}  // namespace

// The temporary folder lives as long as the test object, so files made by one slot are still there
// in the next. The slots use different names for that reason.
class FileDialogsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // The lambda stores what it sees in locals and the comparisons follow after the run. A
    // comparison failing inside the lambda would leave it early, before the click that closes the
    // dialog.
    void openDialogShowsTheFiltersAndKeepsTheChosenOne()
    {
        QFile(dir.path() + "/Brief.TXT").open(QIODevice::WriteOnly);
        platform::FileDialogState state;
        state.title = QStringLiteral("Datei Öffnen");
        state.fileName = QStringLiteral("*.*");
        state.filter = kFilter;
        // The trailing slash does not come back: the folder is compared below without it.
        state.initialDir = dir.path() + QLatin1Char('/');
        state.showHelp = state.pathMustExist = state.enableSizing = true;

        QStringList filtersShown;
        QString title, folder, acceptText, preset;
        bool readOnlyBox = false;
        QString helpText;
        bool openAfterHelp = false;
        whenDialogShows([&](QFileDialog* dialog) {
            // The help button shows and opens nothing: the dialog stays, no other window comes up.
            if (auto* help = dialog->findChild<QPushButton*>(QStringLiteral("BnHelp"))) {
                // Counts visible top-level windows, each bool adding 0 or 1.
                auto windowsShown = [] {
                    int shown = 0;
                    for (QWidget* window : QApplication::topLevelWidgets())
                        shown += window->isVisible();
                    return shown;
                };
                // A hidden button leaves the text empty, so the comparison with "Hilfe" covers
                // visibility too.
                helpText = help->isVisible() ? help->text() : QString();
                const int before = windowsShown();
                help->click();
                // A window opened by a queued event has to appear before the second count.
                QApplication::processEvents();
                openAfterHelp = dialog->isVisible() && windowsShown() == before;
            }
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; types && i < types->count(); ++i)
                filtersShown << types->itemText(i);
            preset = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            acceptText = acceptButton(dialog) ? acceptButton(dialog)->text() : QString();
            for (auto* box : dialog->findChildren<QAbstractButton*>())
                readOnlyBox = readOnlyBox || box->text() == QStringLiteral("Schreibgeschützt öffnen");
            dialog->selectNameFilter(dialog->nameFilters().at(1));
            // A bare name is resolved against the dialog's folder; state.fileName comes back with
            // the full path.
            typeName(dialog, QStringLiteral("Brief.TXT"));
            acceptButton(dialog)->click();
        });
        QVERIFY(platform::QtModalUi().runOpenDialog(state));
        QCOMPARE(title, QStringLiteral("Datei Öffnen"));
        QCOMPARE(filtersShown, (QStringList{"Alle Dateien (*.*)", "Text-Dateien (*.DAT;*.TXT;*.ERG)"}));
        QCOMPARE(folder, dir.path());
        QCOMPARE(preset, QStringLiteral("*.*"));
        QCOMPARE(acceptText, QStringLiteral("Ö&ffnen"));
        QVERIFY(readOnlyBox);
        QCOMPARE(helpText, QStringLiteral("Hilfe"));
        QVERIFY(openAfterHelp);
        QCOMPARE(state.fileName, dir.path() + "/Brief.TXT");
        QCOMPARE(state.filterIndex, 2);

        // The next run starts on that entry; a cancelled run leaves the state alone.
        QString startFilter;
        whenDialogShows([&](QFileDialog* dialog) {
            startFilter = dialog->selectedNameFilter();
            dialog->reject();
        });
        // The first run left a full path here. Setting the pattern again gives the cancelled run a
        // known value to preserve.
        state.fileName = QStringLiteral("*.*");
        QVERIFY(!platform::QtModalUi().runOpenDialog(state));
        QVERIFY(startFilter.startsWith(QStringLiteral("Text-Dateien (*.DAT;*.TXT;*.ERG)")));
        QCOMPARE(state.filterIndex, 2);
        QCOMPARE(state.fileName, QStringLiteral("*.*"));
    }

    void openDialogHandsOnAMissingFileButNotAMissingFolder()
    {
        platform::FileDialogState state;
        state.filter = kFilter;
        state.initialDir = dir.path();
        state.pathMustExist = true;
        bool warned = false;
        whenDialogShows([&](QFileDialog* dialog) {
            typeName(dialog, dir.path() + "/fehlt/neu.txt");
            // The warning about the folder is a box of its own; close it, then name a file that
            // does not exist in a folder that does.
            QTimer::singleShot(200, [&, dialog] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    warned = box->text().startsWith(QStringLiteral("Der Pfad ist nicht vorhanden."));
                    box->accept();
                }
                // The second name is typed from a later event, so that the box's loop and the
                // first click have returned before the button is pressed again.
                QTimer::singleShot(100, [dialog, this] {
                    typeName(dialog, dir.path() + "/neu.txt");
                    acceptButton(dialog)->click();
                });
            });
            acceptButton(dialog)->click();
        });
        QVERIFY(platform::QtModalUi().runOpenDialog(state));
        QVERIFY(warned);
        QCOMPARE(state.fileName, dir.path() + "/neu.txt");
    }

    void saveDialogTakesANameAsTyped()
    {
        QFile(dir.path() + "/da.txt").open(QIODevice::WriteOnly);
        platform::FileDialogState state;
        state.title = QStringLiteral("Datei speichern unter");
        state.filter = kFilter;
        // There is no initialDir here: the full path supplies both the folder and the bare name
        // "da.txt" checked below.
        state.fileName = dir.path() + "/da.txt";
        QString preset, folder, acceptText;
        // Starts as true so that a check that did not run cannot pass for a missing button.
        bool helpButton = true;
        whenDialogShows([&](QFileDialog* dialog) {
            helpButton = dialog->findChild<QPushButton*>(QStringLiteral("BnHelp")) != nullptr;
            preset = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            folder = dialog->directory().absolutePath();
            acceptText = acceptButton(dialog)->text();
            acceptButton(dialog)->click();  // an existing file: no question
        });
        QVERIFY(platform::QtModalUi().runSaveDialog(state));
        QCOMPARE(preset, QStringLiteral("da.txt"));
        QCOMPARE(folder, dir.path());
        QCOMPARE(acceptText, QStringLiteral("&Speichern"));
        QVERIFY(!helpButton);  // shown only where the dialog asks for it
        QCOMPARE(state.fileName, dir.path() + "/da.txt");

        // No extension is added; a dialog without a filter (the block file's first run) works too.
        platform::FileDialogState block;
        block.title = QStringLiteral("Block speichern unter");
        block.initialDir = dir.path();
        whenDialogShows([&](QFileDialog* dialog) {
            typeName(dialog, QStringLiteral("LIESMICH"));
            acceptButton(dialog)->click();
        });
        QVERIFY(platform::QtModalUi().runSaveDialog(block));
        // The name has no dot and comes back behind the folder exactly as typed.
        QCOMPARE(block.fileName, dir.path() + "/LIESMICH");
    }
};

TARNEX_TEST_MAIN(FileDialogsTest)
#include "test_filedialogs.moc"
