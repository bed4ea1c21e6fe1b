// The main window's editing commands: clipboard, undo and selection, the line commands, the line
// display and hints of the status bar, and the typed Tab.
#include "base/messages.h"
#include "editor/Main.h"
#include "editor/linecommands.h"
#include "platform/ui/application.h"
#include "platform/editarea/memo.h"
#include "platform/ui/statusbar.h"

#include <QScopeGuard>

// --- Status bar, hints and typed keys -------------------------------------------------------

void TFMain::ShowHint()
{
    StatusBar1->setPanelText(3, platform::TApplication::instance()->hint());
}

void TFMain::FormKeyUp()
{
    // The number is always the edit area's, whichever control had the key.
    StatusBar1->setPanelText(0, linecommands::lineDisplay(*Memo1));
}

void TFMain::FormMouseUp()
{
    FormKeyUp();
}

void TFMain::FormKeyPress(char& key)
{
    // A Tab character (typed as Ctrl+I) goes in as a blank; pasted and loaded text keeps its Tabs.
    if (key == '\t')
        key = ' ';
}

// --- Clipboard, undo and selection ----------------------------------------------------------
// Undo, cut, paste and delete mark the document as changed even where the text stayed the same.

void TFMain::MnRueckgaengigClick()
{
    Memo1->undo();
    Memo1->setModified(true);
}

void TFMain::BnUndoClick()
{
    MnRueckgaengigClick();
}

void TFMain::MnBlockAusschneidenClick()
{
    Memo1->cutToClipboard();
    Memo1->setModified(true);
}

void TFMain::BnCutClick()
{
    MnBlockAusschneidenClick();
}

void TFMain::MnBlockKopierenClick()
{
    Memo1->copyToClipboard();
}

void TFMain::BnCopyClick()
{
    MnBlockKopierenClick();
}

void TFMain::MnBlockEinfuegenClick()
{
    Memo1->pasteFromClipboard();
    Memo1->setModified(true);
}

void TFMain::BnPasteClick()
{
    MnBlockEinfuegenClick();
}

void TFMain::MnBlockLoeschenClick()
{
    Memo1->clearSelection();
    Memo1->setModified(true);
}

void TFMain::MnAllesmarkierenClick()
{
    Memo1->selectAll();
}

// --- Line commands --------------------------------------------------------------------------

void TFMain::MnAktuelleZeileloeschenClick()
{
    linecommands::deleteCurrentLine(*Memo1);
}

void TFMain::MnZeileBisEndeLoeschenClick()
{
    linecommands::deleteToEndOfLine(*Memo1);
}

void TFMain::MnBlocknachlinksClick()
{
    linecommands::shiftBlockLeft(*Memo1);
}

void TFMain::MnBlocknachrechtsClick()
{
    // The edit area is hidden while its lines change and shown again afterwards; hiding takes the
    // keyboard focus away, so it is given back when the edit area had it.
    QWidget* edit = Memo1->editWidget();
    const bool hadFocus = focusWidget() == edit;
    Memo1->hide();
    // Shown again also when the command fails, so the text never stays out of sight.
    const auto showAgain = qScopeGuard([&] {
        Memo1->show();
        if (hadFocus)
            edit->setFocus();
    });
    linecommands::shiftBlockRight(*Memo1);
}

void TFMain::MnGeheZuClick()
{
    const QString entry = InputString(QStringLiteral("gewünschte Zeile"), QStringLiteral("Gehe Zu"), QString());
    linecommands::goToLine(*Memo1, entry);
}
