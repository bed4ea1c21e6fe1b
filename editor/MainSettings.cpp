// The main window's commands for the settings dialog, the editor font and the information window.
#include "editor/Einst.h"
#include "editor/Main.h"
#include "editor/Proginfo.h"
#include "editor/settings.h"
#include "platform/core/fontrules.h"
#include "platform/editarea/memo.h"

#include <QLabel>

void TFMain::MnEinstellungenClick()
{
    // One dialog per run, freed when the run ends, also by an error.
    TFEinst FEinst(this);
    FEinst.Init();
    if (SettingsResult == QLatin1String("Okay"))
        ApplyEditorFont();
}

void TFMain::MnSchriftFuerDasEditorfensterClick()
{
    platform::setFontProperties(FontDialog1.font, EditorFontName, EditorFontSize, EditorFontBold);
    FontDialog1.color = platform::colorFromValue(EditorFontColor);
    if (!platform::modalUi().runFontDialog(FontDialog1))
        return;

    EditorFontName = FontDialog1.font.family();
    EditorFontSize = platform::fontPointSize(FontDialog1.font);
    EditorFontBold = platform::isExactlyBold(FontDialog1.font);
    EditorFontColor = platform::colorValue(FontDialog1.color);

    // The label carries the whole chosen font, italic, underline and strike-out included.
    LabelEditorFont->setFont(FontDialog1.font);
    QPalette palette = LabelEditorFont->palette();
    palette.setColor(QPalette::WindowText, FontDialog1.color);
    LabelEditorFont->setPalette(palette);
    // Written before the edit area changes: a failed write leaves the edit area as it was.
    SaveSettings(SettingsKey);
    Memo1->setEditorFont(FontDialog1.font, FontDialog1.color);
}

void TFMain::MnProduktInfoClick()
{
    TFProgInfo FProgInfo(this);
    FProgInfo.ShowInfo();
}
