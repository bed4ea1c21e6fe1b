// The main window: layout, menu and tool-bar tables, the start sequence and the start timer.
#include "editor/Main.h"

#include "base/exedir.h"
#include "base/recentfiles.h"
#include "editor/settings.h"
#include "editor/textformat.h"
#include "platform/ui/application.h"
#include "platform/core/fontrules.h"
#include "platform/editarea/memo.h"
#include "platform/ui/statusbar.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSessionManager>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

// Assembles the main window from a menu table and fixed tool-bar positions, then runs FormCreate,
// which loads the settings and the recent files and gives the window its first state. A one-shot
// timer opens the files named on the command line once the event loop is running. Menu entries and
// buttons reach their commands through run(), which wraps each call in the application's
// guarded(). Closing the window and ending the session share runCloseQuery, with sessionAnswered_
// preventing a second question. An event filter on the whole application lets the window see keys
// before its controls do.
TFMain* FMain = nullptr;

namespace {

// Tells buildMenu what to do with a row: Menu opens a new top-level menu that takes the rows after
// it, Item and Separator add one entry to it, and Recent adds a separator with nine hidden
// entries.
enum class Row { Menu, Item, Separator, Recent };

// One row of the menu bar, in menu order. help -1: none of its own (F1 uses the enclosing
// menu's). A null handler: the entry offers no command and does nothing when chosen.
struct MenuRow {
    Row kind;
    // Becomes the object name by which buildMenu and menuAction find entries again, so renaming
    // "MainDatei" or "MnExit" here means changing the lookups too.
    const char* name;
    // UTF-8 text; an & marks the letter that selects the entry from the keyboard.
    const char* caption;
    // Written in Qt's portable form, such as "Ctrl+N", which is read the same under any system
    // language. An empty text means no shortcut.
    const char* shortcut;
    const char* hint;
    int help;
    TFMain::Handler handler;
};

const char* const kRecentHint = "Zeigt eine Liste der zuletzt geschlossenen Dateien an";

// The order of the rows is the order on screen. The first row has to be a Menu, because buildMenu
// adds the other kinds to the menu opened last and has none before that.
const MenuRow kMenu[] = {
    {Row::Menu, "MainDatei", "&Datei", "", "Menü Datei", 100, nullptr},
    {Row::Item, "MnNeu", "&Neu...", "Ctrl+N", "Neue Datei erzeugen", 101, &TFMain::MnNeuClick},
    {Row::Item, "MnOeffnen", "&Öffnen...", "Ctrl+O", "Alte Datei öffnen", 102, &TFMain::MnOeffnenClick},
    {Row::Item, "MnDateiEinfuegen1", "&Einfügen", "", "", -1, nullptr},
    {Row::Separator, "N1", "", "", "", -1, nullptr},
    {Row::Item, "MnSpeichern1", "&Speichern...", "Ctrl+S", "", -1, &TFMain::MnSpeichern1Click},
    {Row::Item, "MnSpeichernUnter", "Speichern &unter...", "", "", -1, &TFMain::MnSpeichernUnter1Click},
    {Row::Separator, "N2", "", "", "", -1, nullptr},
    {Row::Item, "MnDrucken1", "&Drucken...", "Ctrl+P", "", -1, nullptr},
    {Row::Item, "MnDruckerSetup", "Drucker-Setup...", "",
     "Aufruf des Druckersetup (Drucker wechseln, Hoch/Querformat)", 115, &TFMain::MnDruckerSetupClick},
    {Row::Separator, "N3", "", "", "", -1, nullptr},
    {Row::Item, "MnDOSEbene2", "D&OS-Ebene", "", "Wechseln zur DOS-Ebene (Bitte mit EXIT verlassen)", 113,
     nullptr},
    {Row::Separator, "N4", "", "", "", -1, nullptr},
    {Row::Item, "MnExit", "&Beenden", "", "Das Programm beenden", 120, &TFMain::MnExitClick},
    {Row::Recent, "MnStrichAlteDateien", "", "", "", -1, nullptr},

    {Row::Menu, "MainBearbeiten1", "&Bearbeiten", "", "", -1, nullptr},
    {Row::Item, "MnRueckgaengig", "&Rückgängig", "Ctrl+Z", "", -1, &TFMain::MnRueckgaengigClick},
    {Row::Separator, "N5", "", "", "", -1, nullptr},
    {Row::Item, "MnBlockAusschneiden", "&Ausschneiden", "Ctrl+X", "", -1, &TFMain::MnBlockAusschneidenClick},
    {Row::Item, "MnBlockKopieren", "&Kopieren", "Ctrl+C", "", -1, &TFMain::MnBlockKopierenClick},
    {Row::Item, "MnBlockEinfuegen", "&Einfügen", "Ctrl+V", "", -1, &TFMain::MnBlockEinfuegenClick},
    {Row::Item, "MnBlockLoeschen", "&Löschen", "", "", -1, &TFMain::MnBlockLoeschenClick},
    {Row::Item, "MnBlockalsDateiSichern", "&Block als Datei &sichern", "", "", -1,
     &TFMain::MnBlockAlsDateiSichernClick},
    {Row::Separator, "N6", "", "", "", -1, nullptr},
    {Row::Item, "MnAktuelleZeileloeschen", "Aktuelle &Zeile löschen", "Ctrl+Y", "", -1,
     &TFMain::MnAktuelleZeileloeschenClick},
    {Row::Item, "MnZeilebisEndeLoeschen", "Zeile bi&s Ende löschen", "Ctrl+K", "", -1,
     &TFMain::MnZeileBisEndeLoeschenClick},
    {Row::Item, "MnBlocknachlinks", "Block nach links", "Ctrl+L", "", -1, &TFMain::MnBlocknachlinksClick},
    {Row::Item, "MnBlocknachrechts", "Block nach rechts", "Ctrl+R", "", -1, &TFMain::MnBlocknachrechtsClick},
    {Row::Separator, "N7", "", "", "", -1, nullptr},
    {Row::Item, "MnGehezu", "&Gehe zu...", "Ctrl+G", "", -1, &TFMain::MnGeheZuClick},
    {Row::Separator, "N8", "", "", "", -1, nullptr},
    {Row::Item, "MnKonverttextvonDOSnachWindows", "Konverttext von DOS nach &Windows", "", "", -1,
     &TFMain::MnKonverttextvonDOSnachWindowsClick},
    {Row::Item, "MnKonverttextvonWindowsnachDOS", "Konverttext von Windows nach &DOS", "", "", -1,
     &TFMain::MnKonverttextvonWindowsnachDOSClick},
    {Row::Separator, "N9", "", "", "", -1, nullptr},
    {Row::Item, "MnAllesmarkieren", "Alles &markieren", "Ctrl+A", "", -1, &TFMain::MnAllesmarkierenClick},

    {Row::Menu, "MainSuchen", "Suchen", "", "", -1, nullptr},
    {Row::Item, "MnSuchen", "Suchen", "Ctrl+F", "", -1, &TFMain::MnSuchenClick},
    {Row::Item, "MnWeitersuchen", "Weitersuchen", "F3", "", -1, &TFMain::MnWeitersuchenClick},
    {Row::Item, "MnSelect", "select", "", "", -1, &TFMain::MnSelectClick},

    {Row::Menu, "MainProgramme", "&Programme", "", "", -1, nullptr},
    {Row::Item, "MnTaschenrechner", "Taschen&rechner", "", "", -1, &TFMain::MnTaschenrechnerClick},
    {Row::Item, "MnDOSEbene", "D&OS-Ebene", "", "Wechseln zur DOS-Ebene (Bitte mit EXIT verlassen)", 113,
     &TFMain::MnDOSEbeneClick},
    {Row::Item, "MnWrite", "&Write", "", "", -1, nullptr},

    {Row::Menu, "MainOptionen", "&Optionen", "", "Menü zusätzliche Funktionen", 700, nullptr},
    {Row::Item, "MnSchriftFuerDasEditorfenster", "&Schrift für den Editor...", "", "", -1,
     &TFMain::MnSchriftFuerDasEditorfensterClick},
    {Row::Separator, "N10", "", "", "", -1, nullptr},
    {Row::Item, "MnNetzwerklaufwerkVerbinden", "Netzwerklaufwerk verbinden", "", "", -1,
     &TFMain::MnNetzwerklaufwerkVerbindenClick},
    {Row::Item, "MnNetzwerklaufwerkTrennen", "Netzwerklaufwerk trennen", "", "", -1,
     &TFMain::MnNetzwerklaufwerkTrennenClick},
    {Row::Separator, "N11", "", "", "", -1, nullptr},
    {Row::Item, "MnDateilisteloeschen", "&Dateiliste löschen", "", "Löschen der Dateiliste im Menü Datei", 722,
     &TFMain::MnDateilisteloeschenClick},
    {Row::Separator, "N12", "", "", "", -1, nullptr},
    {Row::Item, "MnEinstellungen", "&Einstellungen...", "", "Dialogfenster für die verschiedenen Einstellungen",
     730, &TFMain::MnEinstellungenClick},

    {Row::Menu, "MainHilfe", "&Hilfe", "", "Menü dient zum Anzeigen von Hilfeinformationen", 900, nullptr},
    {Row::Item, "MnProduktInfo", "Produkt &Info...", "",
     "Zeigt Programm-Informationen, die Versionsnummer und Copyrightmeldungen", -1, &TFMain::MnProduktInfoClick},
};

}  // namespace

TFMain::TFMain(QWidget* parent) : QMainWindow(parent)
{
    // Registers the compiled-in resources, which a static library does not do reliably by itself.
    // It has to come before buildToolBar, which loads its icons from ":/glyphs".
    Q_INIT_RESOURCE(tarnex);
    // Set before any part is built, so code reached from this constructor already finds the window
    // through the global pointer.
    FMain = this;
    setObjectName(QStringLiteral("FMain"));
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPointSize(8);
    setFont(windowFont);

    buildMenu();

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel1 = new QWidget(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(33);
    column->addWidget(Panel1);
    // Needs Panel1 as the parent of its buttons, and creates cbDateiformat, which the tab order
    // below refers to.
    buildToolBar();
    Memo1 = new platform::Memo(client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    column->addWidget(Memo1, 1);
    setCentralWidget(client);

    // Four panels, matching the indexes 0 to 3 that FormCreate fills.
    StatusBar1 = new platform::TStatusBar({100, 100, 90, 0}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(22);
    setStatusBar(StatusBar1);

    // Never shown: the label only holds the editor's font and text colour, which ApplyEditorFont
    // stores in it and then hands to Memo1.
    LabelEditorFont = new QLabel(this);
    LabelEditorFont->setObjectName(QStringLiteral("LabelEditorFont"));
    LabelEditorFont->hide();
    Memo_Clip = new platform::Memo(this);
    Memo_Clip->setObjectName(QStringLiteral("Memo_Clip"));
    Memo_Clip->hide();

    // Tab and Shift+Tab move the focus between the edit area and the format box.
    setTabOrder(Memo1->editWidget(), cbDateiformat);
    setTabOrder(cbDateiformat, Memo1->editWidget());

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // The timeout is delivered by the event loop, so the files are not opened inside the
    // constructor but about 100 ms after the timer starts, when the window has had a chance to
    // appear.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { run(&TFMain::Timer1Timer); });

    // Alt+F4 is the system's close key; window managers take it themselves, this serves where none does.
    auto* closeKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    // Goes through close() and therefore through closeEvent with its close query, like any other
    // way of closing the window.
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);

    // The desktop session asking whether the program may end gets the close query's answer.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TFMain::answerSessionEnd);

    // Key preview: the window sees every key of its controls before the control does.
    qApp->installEventFilter(this);

    // Saving the settings stores where the window stands and how large it is.
    SetMainWindowPlacementSource([this] { return MainWindowPlacement{y(), x(), width(), height()}; });
    // Where the stored placement is not taken (a start error), the window opens at the defaults.
    setGeometry(50, 50, 700, 550);

    // Comes last among the building steps because it uses the menu, the format box, the status bar
    // and both memos' surroundings, and because the stored placement must override the default
    // geometry set just above.
    run(&TFMain::FormCreate);
    Timer1->start();
}

TFMain::~TFMain()
{
    // Taken off first, so that events sent while the window's children are being destroyed no
    // longer enter eventFilter.
    qApp->removeEventFilter(this);
    // The stored function captures this window; without clearing it, a later save of the settings
    // would call into a destroyed object.
    SetMainWindowPlacementSource({});
    // Cleared only if it still points here, so that destroying one window does not unset the
    // pointer to another created after it.
    if (FMain == this)
        FMain = nullptr;
}

void TFMain::run(Handler handler)
{
    // Commands are member functions without parameters, so one wrapper serves them all. A handler
    // that needs an argument, such as MnAlteDateiClick, calls guarded() itself.
    platform::TApplication::instance()->guarded([&] { (this->*handler)(); });
}

void TFMain::buildMenu()
{
    // The menu that receives the following rows; each Menu row replaces it.
    QMenu* menu = nullptr;
    for (const MenuRow& row : kMenu) {
        const QString caption = QString::fromUtf8(row.caption);
        switch (row.kind) {
        case Row::Menu:
            menu = menuBar()->addMenu(caption);
            menu->setObjectName(QString::fromUtf8(row.name));
            // A menu and the action that shows it in the menu bar are two objects. Both get the
            // name, so either can be found by it, and the hint and help context go to the action.
            menu->menuAction()->setObjectName(QString::fromUtf8(row.name));
            menu->menuAction()->setStatusTip(QString::fromUtf8(row.hint));
            platform::setHelpContext(menu->menuAction(), row.help);
            break;
        case Row::Separator:
            menu->addSeparator()->setObjectName(QString::fromUtf8(row.name));
            break;
        case Row::Item: {
            QAction* action = menu->addAction(caption);
            action->setObjectName(QString::fromUtf8(row.name));
            // An empty text gives an empty key sequence, which leaves the entry without a
            // shortcut.
            action->setShortcut(QKeySequence::fromString(QString::fromUtf8(row.shortcut), QKeySequence::PortableText));
            action->setShortcutContext(Qt::WindowShortcut);
            action->setStatusTip(QString::fromUtf8(row.hint));
            platform::setHelpContext(action, row.help);
            if (row.handler) {
                // Copied into a local so that the lambda keeps the member pointer itself. Entries
                // without a handler are not connected and stay enabled.
                const Handler handler = row.handler;
                connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
            }
            break;
        }
        case Row::Recent:
            // The separator and nine entries of the recent files, hidden until the list fills them.
            MnStrichAlteDateien = menu->addSeparator();
            MnStrichAlteDateien->setObjectName(QString::fromUtf8(row.name));
            MnStrichAlteDateien->setVisible(false);
            // The count of nine is tied to MaxRecent in FormCreate and to the size of MnAlteDatei.
            for (int i = 0; i < 9; ++i) {
                QAction* action = menu->addAction(QString());
                action->setObjectName(QStringLiteral("MnAlteDatei%1").arg(i + 1));
                action->setVisible(false);
                // Only the first four entries carry a hint and a help context; 5 to 9 have neither.
                if (i < 4) {
                    action->setStatusTip(QString::fromUtf8(kRecentHint));
                    platform::setHelpContext(action, 121);
                }
                // The array counts from 0, names and handler from 1: for i = 0 the entry is
                // "MnAlteDatei1", kept in MnAlteDatei[0], and it calls MnAlteDateiClick(1).
                connect(action, &QAction::triggered, this, [this, i] {
                    platform::TApplication::instance()->guarded([&] { MnAlteDateiClick(i + 1); });
                });
                MnAlteDatei[i] = action;
            }
            break;
        }
    }
    MainDatei = menuBar()->findChild<QMenu*>(QStringLiteral("MainDatei"));
    MnExit = menuAction(QStringLiteral("MnExit"));
    // aboutToShow is emitted before the menu appears, so MainDateiClick runs each time before
    // "Datei" is displayed.
    connect(MainDatei, &QMenu::aboutToShow, this, [this] { run(&TFMain::MainDateiClick); });
}

QAction* TFMain::menuAction(const QString& name) const
{
    // The search covers the menus below the menu bar as well. The first action with the name wins,
    // and the result is null if there is none, so callers must use a name that exists in the
    // table.
    const auto actions = menuBar()->findChildren<QAction*>(name);
    for (QAction* action : actions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

QToolButton* TFMain::addSpeedButton(const char* name, int x, int y, const char* hint, const char* glyph,
                                    Handler handler)
{
    auto* button = new QToolButton(Panel1);
    button->setObjectName(QString::fromUtf8(name));
    button->setAutoRaise(true);
    // A click must not take the focus from the edit area, so typing can go on there after a
    // command.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(x, y, 25, 25);
    // The glyph is the bare file name: "open" becomes ":/glyphs/open.png".
    button->setIcon(QIcon(QStringLiteral(":/glyphs/%1.png").arg(QString::fromUtf8(glyph))));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(QString::fromUtf8(hint));
    button->setStatusTip(QString::fromUtf8(hint));
    // With a null handler the button is shown but its click is not connected to anything.
    if (handler)
        connect(button, &QToolButton::clicked, this, [this, handler] { run(handler); });
    return button;
}

void TFMain::buildToolBar()
{
    BnDateiOeffnen = addSpeedButton("BnDateiOeffnen", 8, 4, "Datei Öffnen (^O)", "open", &TFMain::BnDateiOeffnenClick);
    BnNeu = addSpeedButton("BnNeu", 37, 4, "Neue Datei (^N)", "new", &TFMain::BnNeuClick);
    BnSaveFile = addSpeedButton("BnSaveFile", 66, 4, "Datei speichern (^S)", "save", &TFMain::BnSaveFileClick);
    // Printing is not provided: the button calls an empty command.
    BnDrucken = addSpeedButton("BnDrucken", 95, 4, "Aktuelles Fenster drucken (^P)", "print", nullptr);
    BnUndo = addSpeedButton("BnUndo", 141, 5, "Wiederherstellen (^Z)", "undo", &TFMain::BnUndoClick);
    BnCut = addSpeedButton("BnCut", 168, 5, "Auschneiden (^X)", "cut", &TFMain::BnCutClick);
    BnCopy = addSpeedButton("BnCopy", 195, 5, "Kopieren (^C)", "copy", &TFMain::BnCopyClick);
    BnPaste = addSpeedButton("BnPaste", 221, 5, "Einfügen (^V)", "paste", &TFMain::BnPasteClick);

    // Each tuple holds the address of a member, its object name and its x position, so one loop
    // creates both dividing lines and stores them in Panel2 and Panel3. They stand at 262 and 550,
    // on either side of the format box, which spans 300 to 500.
    for (auto [panel, name, x] : {std::tuple{&Panel2, "Panel2", 262}, std::tuple{&Panel3, "Panel3", 550}}) {
        auto* line = new QFrame(Panel1);
        line->setObjectName(QString::fromUtf8(name));
        line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        line->setGeometry(x, 2, 2, 29);
        *panel = line;
    }

    cbDateiformat = new QComboBox(Panel1);
    cbDateiformat->setObjectName(QStringLiteral("cbDateiformat"));
    cbDateiformat->setEditable(false);
    cbDateiformat->setGeometry(300, 3, 200, 24);
    QFont boxFont(QStringLiteral("MS Sans Serif"));
    // A size in pixels keeps the text in step with the box's fixed height of 24, whatever the
    // screen's resolution setting.
    boxFont.setPixelSize(13);
    cbDateiformat->setFont(boxFont);
    cbDateiformat->setFocusPolicy(Qt::StrongFocus);
}

void TFMain::fillFormatBox()
{
    // Emptied first, so that filling the box again does not double its entries.
    cbDateiformat->clear();
    for (const LineEndingFormat& format : kLineEndingFormats)
        cbDateiformat->addItem(QString::fromUtf8(format.entry));
    // The enum value is used as the list index, so the entries of kLineEndingFormats must stand in
    // the order of the enum's values.
    cbDateiformat->setCurrentIndex(int(kDefaultLineEnding));
}

void TFMain::FormCreate()
{
    auto* app = platform::TApplication::instance();
    // The two parts are joined as they are, so ExeDir must be set before the window is created and
    // must end with a separator.
    app->setHelpFile(ExeDir + QStringLiteral("MORVEX32.HLP"));
    app->setOnHint([this] { run(&TFMain::ShowHint); });
    // A stored placement that does not fit 16 bits raises here. The error is shown and the start
    // goes on, so the window opens usable; only the placement, whose values are then incomplete,
    // is skipped.
    bool settingsLoaded = false;
    if (app) {
        app->guarded([&] {
            LoadSettings(SettingsKey);
            // Reached only if LoadSettings did not throw; otherwise the flag stays false and the
            // placement below is left alone.
            settingsLoaded = true;
        });
    } else {
        LoadSettings(SettingsKey);
        settingsLoaded = true;
    }
    Memo1->clear();
    // Pairs of description and patterns separated by a vertical bar; several patterns within a
    // pair are separated by semicolons.
    FileFilter = QStringLiteral("Alle Dateien (*.*)|*.*|Text-Dateien (*.DAT;*.TXT;*.ERG)|*.DAT;*.TXT;*.ERG");
    DefaultMask = QStringLiteral("*.*");
    // Reads the editor font settings, so it has to come after LoadSettings.
    ApplyEditorFont();
    // Equals the number of entries that buildMenu creates, and is set before the list is loaded.
    MaxRecent = 9;
    StatusBar1->setPanelText(0, QStringLiteral(" "));
    StatusBar1->setPanelText(1, QStringLiteral(" "));
    StatusBar1->setPanelText(2, QString());
    StatusBar1->setPanelText(3, QString());
    TitlePrefix = QStringLiteral("TARNEX");
    LoadRecentFiles(kRecentFilesKey);
    // Works on the list loaded just before, so the two calls cannot change places.
    setzeAlteDateien();
    fillFormatBox();
    if (settingsLoaded) {
        if (MainFensterMaximal) {
            // The stored position and size are not applied in this case; the geometry set in the
            // constructor remains the one for the restored window.
            setWindowState(Qt::WindowMaximized);
        } else {
            move(Left, Top);
            resize(Width, Height);
        }
    }
    // Has to be set before setTitel, which builds the title from it.
    FileName = QStringLiteral("noname");
    setTitel();
    // Qt shows the part of a caption after a tab in the shortcut column without registering a key.
    // The key itself works through the QShortcut made in the constructor.
    MnExit->setText(MnExit->text() + QStringLiteral("\tAlt+F4"));
    // Done at the end, so that nothing in the start sequence leaves the empty document marked as
    // changed and the close query has nothing to ask about.
    Memo1->setModified(false);
}

void TFMain::ApplyEditorFont()
{
    // Works on a copy of the label's font, so attributes other than name, size and weight are
    // kept.
    QFont font = LabelEditorFont->font();
    platform::setFontProperties(font, EditorFontName, EditorFontSize, EditorFontBold);
    LabelEditorFont->setFont(font);
    QPalette palette = LabelEditorFont->palette();
    palette.setColor(QPalette::WindowText, platform::colorFromValue(EditorFontColor));
    LabelEditorFont->setPalette(palette);
    // The memo takes font and colour from the label, not from the settings, so the label has to be
    // updated first.
    Memo1->setEditorFont(LabelEditorFont->font(), LabelEditorFont->palette().color(QPalette::WindowText));
}

void TFMain::setTitel()
{
    // With the prefix set in FormCreate and a new document this gives "TARNEX", two blanks and
    // "noname".
    setWindowTitle(TitlePrefix + QStringLiteral("  ") + FileName);
}

void TFMain::Timer1Timer()
{
    Timer1->stop();
    // The first argument is the program itself. Started with a.txt and b.txt, the loop sees just
    // these two and opens them in that order.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (const QString& argument : arguments) {
        // Only a regular file (or a link to one) counts; folders, FIFOs and devices are skipped.
        if (QFileInfo(argument).isFile())
            OeffneDatei(argument);
    }
    // After the files are opened, so that typing goes straight into the edit area.
    Memo1->editWidget()->setFocus();
}

void TFMain::answerSessionEnd(QSessionManager& manager)
{
    // The session manager may forbid dialogs at this moment, and then the close query cannot be
    // asked. An unchanged document lets the session go on without an answer being recorded.
    if (!manager.allowsInteraction()) {
        // Without a question unsaved changes would be lost: refuse the end instead.
        if (Memo1->modified())
            manager.cancel();
        return;
    }
    const bool canClose = runCloseQuery();
    // Permission to interact is held by one program at a time, so it is given back as soon as the
    // question is answered, whatever the answer was.
    manager.release();
    if (canClose)
        sessionAnswered_ = true;
    else
        manager.cancel();
}

bool TFMain::runCloseQuery()
{
    bool canClose = true;
    // Starts as true and is cleared only after FormCloseQuery has returned. If that call throws,
    // canClose may still be true, but the result is false.
    bool failed = true;
    platform::TApplication::instance()->guarded([&] {
        FormCloseQuery(canClose);
        failed = false;
    });
    // An error inside the close query keeps the window open.
    return canClose && !failed;
}

void TFMain::closeEvent(QCloseEvent* event)
{
    // The session's question has been answered already; the program now ends without a second one.
    if (sessionAnswered_ || runCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TFMain::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application and so receives events for every object. Non-widgets give
    // null here, and widgets of other windows, such as dialogs, fail the comparison below, so
    // their keys pass untouched.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Each key once, where it is delivered first: the focused control.
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // A key that a control ignores is offered to its parents too, and the focus test keeps
        // those repeats out. Arrow and function keys carry no text and are not characters.
        if (widget != QApplication::focusWidget() || keyEvent->text().size() != 1)
            return false;
        // The Tab key itself moves the focus; only a typed Tab character (Ctrl+I) is a character.
        if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab)
            return false;
        const QChar typed = keyEvent->text().at(0);
        // FormKeyPress works on a single byte, so characters above U+00FF, such as the euro sign
        // U+20AC, go to the control unchanged.
        if (typed.unicode() > 0xFF)
            return false;
        // Where char is signed, ä (U+00E4) becomes -28 here; the cast to uchar further down turns
        // it back into U+00E4 instead of a wrong character.
        char key = char(typed.unicode());
        const char original = key;
        // Takes the character by reference and may replace it; the comparison with the saved value
        // shows whether it did.
        FormKeyPress(key);
        if (key == original)
            return false;
        // The character changed: the control receives the new one instead. The key stays the one
        // pressed, so only the character differs: a blank from Ctrl+I is text, not the space bar
        // (which would open the format box's list).
        QKeyEvent replaced(QEvent::KeyPress, keyEvent->key(), Qt::NoModifier, QString(QChar(uchar(key))),
                           keyEvent->isAutoRepeat());
        // The new event passes through this filter again, so FormKeyPress also sees the replaced
        // character. It has to leave its own result unchanged, or the replacement would start
        // over.
        QCoreApplication::sendEvent(watched, &replaced);
        // Consumes the original event; otherwise the control would receive both the old and the
        // new character.
        return true;
    }
    case QEvent::KeyRelease:
        // A held key repeats as a press and a release each time; only letting go of it counts.
        if (widget == QApplication::focusWidget() && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            run(&TFMain::FormKeyUp);
        // Releases are only observed: the control still gets them.
        return false;
    case QEvent::MouseButtonRelease:
        // Counts only releases delivered to the window itself, not those that a child control
        // handles.
        if (widget == this)
            run(&TFMain::FormMouseUp);
        return false;
    default:
        return false;
    }
}
