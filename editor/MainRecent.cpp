// The recent files at the end of the File menu, and the command that empties their list.
#include "editor/Main.h"

#include "base/recentfiles.h"
#include "editor/settings.h"

#include <QAction>
#include <iterator>

namespace {

// The path shown as the name it is: an "&" in it is no accelerator.
QString menuText(const QString& path)
{
    QString text = path;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

}  // namespace

void TFMain::setzeAlteDateien()
{
    for (QAction* entry : MnAlteDatei)
        entry->setVisible(false);
    const int entries = int(std::size(MnAlteDatei));
    const int shown = qMin(qMin(RecentCount, AnzahlAlteDateien), entries);
    // The separator is only ever shown here; hiding it is the clear command's alone.
    for (int i = 1; i <= shown; ++i) {
        MnStrichAlteDateien->setVisible(true);
        QAction* entry = MnAlteDatei[i - 1];
        entry->setText(QStringLiteral("&%1. ").arg(i) + menuText(RecentFile(i)));
        entry->setVisible(true);
    }
}

void TFMain::MainDateiClick() { setzeAlteDateien(); }

void TFMain::MnAlteDateiClick(int number)
{
    // A copy: the open changes the list (it takes the name out and adds the document it
    // leaves), which would move the text under a reference into the slot.
    const QString name = RecentFile(number);
    OeffneDatei(name);
}

void TFMain::MnDateilisteloeschenClick()
{
    RecentCount = 0;
    MnStrichAlteDateien->setVisible(false);
    for (QAction* entry : MnAlteDatei)
        entry->setVisible(false);
}
