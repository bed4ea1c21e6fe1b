// The main window: the edit area between tool bar and status bar, the menu, and every command.
#pragma once

#include "platform/dialogs/modalui.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class PreparedOpen;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSessionManager;
class QTimer;
class QToolButton;

namespace platform {
class FindDialog;
class Memo;
class TStatusBar;
}  // namespace platform

class TFMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMain(QWidget* parent = nullptr);
    ~TFMain() override;
    // The first command-line file's text, loaded while the window was made: the start's opening
    // of that file shows it, unless the file changed meanwhile.
    void setPreparedOpen(std::unique_ptr<PreparedOpen> prepared);

    // A command of the window, as the menu table and the tool bar name them.
    using Handler = void (TFMain::*)();

    // --- Document state -----------------------------------------------------------------
    QString FileName;
    QString TitlePrefix;
    QString FileFilter;
    QString DefaultMask;
    int SavedSelStart = 0;
    int SavedSelLength = 0;

    // --- Components ---------------------------------------------------------------------
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QComboBox* cbDateiformat = nullptr;
    platform::Memo* Memo1 = nullptr;
    platform::Memo* Memo_Clip = nullptr;
    platform::TStatusBar* StatusBar1 = nullptr;
    QLabel* LabelEditorFont = nullptr;
    QTimer* Timer1 = nullptr;
    platform::FileDialogState OpenDialog1;
    platform::FileDialogState SaveDialog1;
    platform::FontDialogState FontDialog1;

    QToolButton* BnDateiOeffnen = nullptr;
    QToolButton* BnNeu = nullptr;
    QToolButton* BnSaveFile = nullptr;
    QToolButton* BnDrucken = nullptr;
    QToolButton* BnUndo = nullptr;
    QToolButton* BnCut = nullptr;
    QToolButton* BnCopy = nullptr;
    QToolButton* BnPaste = nullptr;

    QMenu* MainDatei = nullptr;
    QAction* MnExit = nullptr;
    QAction* MnStrichAlteDateien = nullptr;
    QAction* MnAlteDatei[9] = {};

    // A menu entry or menu by its component name ("MnNeu", "MainDatei"); nullptr if none.
    QAction* menuAction(const QString& name) const;

    // --- Start ---------------------------------------------------------------------------
    void FormCreate();
    void Timer1Timer();
    void ApplyEditorFont();

    // --- Status bar, hints and typed keys -------------------------------------------------
    void ShowHint();
    void FormKeyUp();
    void FormMouseUp();
    void FormKeyPress(char& key);

    // --- Document cycle -------------------------------------------------------------------
    bool EditClose();
    void OeffneDatei(const QString& name);
    void setTitel();
    void PrepareOpenDialog();
    void MnNeuClick();
    void BnNeuClick();
    void MnOeffnenClick();
    void BnDateiOeffnenClick();
    void MnSpeichern1Click();
    void BnSaveFileClick();
    void MnSpeichernUnter1Click();
    void MnBlockAlsDateiSichernClick();
    void FormCloseQuery(bool& canClose);
    void MnExitClick();

    // --- Recent-file menu -----------------------------------------------------------------
    void setzeAlteDateien();
    void MainDateiClick();
    void MnAlteDateiClick(int number);  // entries 1 to 9
    void MnDateilisteloeschenClick();

    // --- Clipboard, undo and selection ----------------------------------------------------
    void MnRueckgaengigClick();
    void BnUndoClick();
    void MnBlockAusschneidenClick();
    void BnCutClick();
    void MnBlockKopierenClick();
    void BnCopyClick();
    void MnBlockEinfuegenClick();
    void BnPasteClick();
    void MnBlockLoeschenClick();
    void MnAllesmarkierenClick();

    // --- Line commands --------------------------------------------------------------------
    void MnAktuelleZeileloeschenClick();
    void MnZeileBisEndeLoeschenClick();
    void MnBlocknachlinksClick();
    void MnBlocknachrechtsClick();
    void MnGeheZuClick();

    // --- Search and conversion ------------------------------------------------------------
    platform::FindDialog* FindDialog1 = nullptr;  // made at the first "Suchen"
    void FindNextFromDialog(platform::FindDialog* Dialog);
    void SearchText(const QString& Text, bool MatchCase, bool Down);
    void MnSuchenClick();
    void MnWeitersuchenClick();
    void MnSelectClick();
    void MnKonverttextvonDOSnachWindowsClick();
    void MnKonverttextvonWindowsnachDOSClick();

    // --- Programs and system tools --------------------------------------------------------
    void MnTaschenrechnerClick();
    void MnDOSEbeneClick();
    void MnDruckerSetupClick();
    void MnNetzwerklaufwerkVerbindenClick();
    void MnNetzwerklaufwerkTrennenClick();

    // --- Settings, font and information ---------------------------------------------------
    void MnEinstellungenClick();
    void MnSchriftFuerDasEditorfensterClick();
    void MnProduktInfoClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The save question and its save; false when the document must stay (cancelled, or not saved).
    bool askToSave(const QString& before);
    // A named document that is being left enters the recent-file list.
    void listClosedDocument(const QString& before);
    void answerSessionEnd(QSessionManager& manager);
    // Runs the close query under the default error handler; true when the window may close.
    bool runCloseQuery();
    void buildMenu();
    void buildToolBar();
    void fillFormatBox();
    void run(Handler handler);
    QToolButton* addSpeedButton(const char* name, int x, int y, const char* hint, const char* glyph,
                                Handler handler);

    bool sessionAnswered_ = false;
    std::unique_ptr<PreparedOpen> preparedOpen;
};

// Where the recent-file list is stored (the settings live under SettingsKey).
inline const QString kRecentFilesKey = QStringLiteral("\\SOFTWARE\\KESTRAN\\TARNEX");

// The one main window of the process.
extern TFMain* FMain;
