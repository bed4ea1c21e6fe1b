// Every modal interaction with the user goes through this one interface, so tests can answer it.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace platform {

enum class MessageIcon { Warning, Error, Information, Question };

// The confirmation dialog's three answers ("&Ja", "&Nein", "Abbrechen").
enum class ConfirmResult { Yes, No, Cancel };

// What a common open or save dialog holds; the dialog component keeps it between runs.
struct FileDialogState {
    QString title;
    QString fileName;     // preset before the run, the chosen full name after OK
    QString filter;       // the class library's form: "Name|Pattern|Name|Pattern"
    QString initialDir;
    int filterIndex = 1;  // 1-based; after OK the entry chosen in the dialog
    bool showHelp = false;
    bool pathMustExist = false;
    bool enableSizing = true;
};

// What a font dialog component holds: a whole font (face, size, every style attribute) and its
// colour. The component keeps them between runs; the font dialog is preset from them and
// returns them.
struct FontDialogState {
    FontDialogState();  // the component's start font: "System", 13 pixels, regular, black
    QFont font;
    QColor color;
};

class ModalUi {
public:
    virtual ~ModalUi() = default;

    // A message box with one OK button, modal for the whole program.
    virtual void messageBox(const QString& caption, const QString& text, MessageIcon icon) = 0;
    // The confirmation dialog: caption "Bestätigung", question icon, "&Ja" default, Esc = "Abbrechen".
    virtual ConfirmResult confirm(const QString& text) = 0;
    // The input query box; returns true for OK, with the entry's text in value.
    virtual bool inputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // The common open and save dialogs; true for OK.
    virtual bool runOpenDialog(FileDialogState& state) = 0;
    virtual bool runSaveDialog(FileDialogState& state) = 0;
    // The help viewer, at a numeric context of the help file.
    virtual void showHelp(const QString& helpFile, int context) = 0;
    // The font dialog with effects and colour; true for OK, with the chosen font in state.
    virtual bool runFontDialog(FontDialogState& state) = 0;
    // The printer set-up dialog (paper, orientation); true when confirmed.
    virtual bool runPrinterSetupDialog() = 0;
    // The network-drive dialogs: connect a share, or disconnect a connected one; true when done.
    virtual bool runConnectNetworkDriveDialog() = 0;
    virtual bool runDisconnectNetworkDriveDialog() = 0;
};

// The interface in force: the real dialogs unless a test installed its own.
ModalUi& modalUi();
// Installs an implementation (not owned); nullptr brings back the real dialogs.
void setModalUi(ModalUi* ui);

}  // namespace platform
