// The main window's search commands and its two character-set conversion commands.
#include "base/messages.h"
#include "editor/Main.h"
#include "editor/conversion.h"
#include "editor/search.h"
#include "editor/textpieces.h"
#include "platform/core/cp1252.h"
#include "platform/dialogs/finddialog.h"
#include "platform/editarea/memo.h"

#include <QAction>

void TFMain::MnSuchenClick()
{
    if (!FindDialog1) {
        FindDialog1 = new platform::FindDialog(this);
        // F3 acts while the dialog has the focus, as the menu's shortcut does in the main window.
        FindDialog1->addAction(menuAction(QStringLiteral("MnWeitersuchen")));
    }
    if (FindDialog1->execute())
        menuAction(QStringLiteral("MnWeitersuchen"))->setEnabled(true);
}

void TFMain::MnWeitersuchenClick()
{
    // Before the first "Suchen" there is no dialog and so no search text: nothing to do.
    if (FindDialog1)
        FindNextFromDialog(FindDialog1);
}

void TFMain::FindNextFromDialog(platform::FindDialog* Dialog)
{
    const platform::FindOptions options = Dialog->options();
    const bool matchCase = options.testFlag(platform::frMatchCase);
    const bool down = options.testFlag(platform::frDown);
    const QString text = Dialog->findText();
    Dialog->closeDialog();
    SearchText(text, matchCase, down);
}

void TFMain::SearchText(const QString& Text, bool MatchCase, bool Down)
{
    if (Text.isEmpty())
        return;
    // The text is scanned as the edit area holds it, up to the hit, never copied out or converted.
    const TextSearch search(platform::qStringToCp1252(Text), MatchCase, TextBytes::Utf8Image);
    const qsizetype hit =
        FindNextOccurrence(ImageOf(*Memo1), search, Down, Memo1->selStart(), Memo1->selLength());
    if (hit >= 0) {
        // Focusing a control also activates its window (the find dialog may have been the active one).
        activateWindow();
        Memo1->editWidget()->setFocus();
        Memo1->setSelStart(int(hit));
        Memo1->setSelLength(int(search.pattern().size()));
        return;
    }
    ShowWarning(QStringLiteral("Suchen"), QStringLiteral("Der Suchstring\r\n") +
                                              platform::cp1252ToQString(search.pattern()) +
                                              QStringLiteral("\r\nkonnte nicht gefunden werden"));
}

void TFMain::MnSelectClick()
{
    Memo1->setSelStart(SavedSelStart);
    Memo1->setSelLength(SavedSelLength);
}

void TFMain::MnKonverttextvonDOSnachWindowsClick()
{
    ConvertDocument(*Memo1, platform::kOemToAnsi);
}

void TFMain::MnKonverttextvonWindowsnachDOSClick()
{
    ConvertDocument(*Memo1, platform::kAnsiToOem);
}
