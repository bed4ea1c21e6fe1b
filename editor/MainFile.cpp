// The main window's document cycle: new, open, the save question, save, save-as, block file, closing.
#include "editor/Main.h"

#include "base/fileutils.h"
#include "base/messages.h"
#include "base/recentfiles.h"
#include "base/registry.h"
#include "editor/settings.h"
#include "editor/textformat.h"
#include "platform/core/errors.h"
#include "platform/editarea/memo.h"
#include "platform/dialogs/modalui.h"
#include "platform/services/safefile.h"
#include "platform/ui/statusbar.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <new>

namespace {

const QString kNoname = QStringLiteral("noname");
// Room that typing and pasting get beyond an opened file's size.
constexpr qint64 kSizeLimitReserve = 40000;
// The edit area's positions are 32-bit: a text must leave room for that reserve.
constexpr qint64 kMaxTextLength = INT_MAX - kSizeLimitReserve;
// A loaded text takes up to three times its size in the edit area (its UTF-8 image, up to three
// bytes a character, and the line index); a file that this cannot fit into memory is refused unread.
constexpr qint64 kMemoryPerFileByte = 3;

QString saveQuestion(const QString& name)
{
    if (name == kNoname)
        return QStringLiteral("Möchten Sie die Änderungen speichern?");
    return QStringLiteral("Änderungen nach '%1' speichern?").arg(name);
}

// Loads a file's bytes as document text into the edit area, block by block, refused before
// reading when the edit area cannot hold it; after a failure the edit area keeps its text.
void loadTextFile(platform::Memo& memo, const QString& name)
{
    try {
        memo.loadText([&name](const platform::Memo::PieceSink& sink) {
            LineBreakDecoder decoder([&sink](const char* data, qsizetype length) { sink(data, length); });
            platform::readRegularFile(
                name, kMaxTextLength,
                [](qint64 size) {
                    const qint64 available = platform::availableMemory();
                    if (available >= 0 && size > available / kMemoryPerFileByte)
                        throw platform::EMemoCapacity();
                },
                [&decoder](const char* data, qsizetype length) {
                    decoder.feed(data, length);
                    if (decoder.decodedLength() > kMaxTextLength)
                        throw platform::EMemoCapacity();  // line breaks grew the text beyond the edit area
                });
            decoder.finish();
            if (decoder.decodedLength() > kMaxTextLength)
                throw platform::EMemoCapacity();
        }, QFileInfo(name).size());
    } catch (const std::bad_alloc&) {
        throw platform::EMemoCapacity();
    }
}

// Writes text to the file in the given form; the previous version becomes its backup when asked.
void writeTextFile(const QString& name, const QByteArray& text, LineEnding form, bool backup)
{
    platform::SaveRequest request;
    request.fileName = name;
    request.size = encodedSize(text, form);
    request.content = [&](const platform::ByteSink& sink) { encodeLineBreaks(text, form, sink); };
    // The text as held goes out like a file stream; the line forms like the run-time library's
    // untyped file, and each reports its failures in its own words.
    request.errors = form == LineEnding::CrLf ? platform::WriteErrors::Stream : platform::WriteErrors::InOut;
    if (backup)
        request.backupNameFor = [](const QString& realFile) { return BackupFileName(realFile); };
    platform::saveFile(request);
}

}  // namespace

bool TFMain::askToSave(const QString& before)
{
    if (!Memo1->modified())
        return true;
    switch (platform::modalUi().confirm(saveQuestion(before))) {
    case platform::ConfirmResult::Cancel:
        return false;
    case platform::ConfirmResult::Yes:
        if (before == kNoname)
            MnSpeichernUnter1Click();
        else
            MnSpeichern1Click();
        // A "Ja" whose save did not happen (its dialog cancelled) must not cost the changes.
        return !Memo1->modified();
    case platform::ConfirmResult::No:
        break;
    }
    return true;
}

void TFMain::listClosedDocument(const QString& before)
{
    // The test looks at the name before the question; the name listed is the one now in force.
    const QString listed = TrimBlanksAndControls(before);
    if (!listed.isEmpty() && listed != kNoname)
        AddRecentFile(FileName);
}

bool TFMain::EditClose()
{
    const QString before = FileName;
    if (!askToSave(before))
        return false;
    listClosedDocument(before);
    return true;
}

void TFMain::MnNeuClick()
{
    if (!EditClose())
        return;
    Memo1->clear();
    FileName = kNoname;
    setTitel();
}

void TFMain::BnNeuClick() { MnNeuClick(); }

void TFMain::PrepareOpenDialog()
{
    OpenDialog1.fileName = DefaultMask;
    OpenDialog1.filter = FileFilter;
    OpenDialog1.initialDir = EditorPfad;
}

void TFMain::MnOeffnenClick()
{
    const QString workingDir = QDir::currentPath();
    OpenDialog1.title = QStringLiteral("Datei Öffnen");
    PrepareOpenDialog();
    OpenDialog1.showHelp = true;
    OpenDialog1.pathMustExist = true;
    OpenDialog1.enableSizing = true;
    if (platform::modalUi().runOpenDialog(OpenDialog1))
        OeffneDatei(OpenDialog1.fileName);
    QDir::setCurrent(workingDir);
}

void TFMain::BnDateiOeffnenClick() { MnOeffnenClick(); }

void TFMain::OeffneDatei(const QString& name)
{
    // Only a regular file (or a link to one) exists for the editor: a folder, FIFO or device
    // named here is never opened, so nothing can hang on it.
    if (!platform::isRegularFile(name)) {
        ShowWarning(QStringLiteral("Datei Öffnen"),
                    QStringLiteral("Die Datei\r\n") + name + QStringLiteral("\r\nexistiert nicht"));
        return;
    }
    if (!EditClose())
        return;

    QString dir, base, ext;
    SplitFileName(name, dir, base, ext);
    EditorPfad = dir;
    WriteRegString(SettingsKey, QStringLiteral("EditorPfad"), EditorPfad);
    RemoveRecentFile(name);
    // The document takes the new name only once its text is in the edit area: after a failed
    // load the window keeps the previous document under its own name, so that no later save
    // writes that text over the file that could not be read.
    loadTextFile(*Memo1, name);
    FileName = name;
    StatusBar1->setPanelText(1, QString());
    Memo1->setModified(false);
    // The edit area holds CR LF between lines, so a file with LF or CR breaks is longer there
    // than on disk: the room left for typing is counted from the longer of the two, else a file
    // of more than 40000 such lines would refuse every key.
    const qint64 held = std::max<qint64>(GetFileSizeOf(name), Memo1->textLength());
    Memo1->setMaxLength(int(held + kSizeLimitReserve));
    setTitel();
}

void TFMain::MnSpeichern1Click()
{
    if (FileName.isEmpty() || FileName == kNoname || IsReadOnlyFile(FileName)) {
        show();
        raise();
        activateWindow();
        MnSpeichernUnter1Click();
        return;
    }
    writeTextFile(FileName, Memo1->text(), lineEndingForIndex(cbDateiformat->currentIndex()), BakDateiErstellen);
    Memo1->setModified(false);
    StatusBar1->setPanelText(1, QString());
}

void TFMain::BnSaveFileClick() { MnSpeichern1Click(); }

void TFMain::MnSpeichernUnter1Click()
{
    SaveDialog1.title = QStringLiteral("Datei speichern unter");
    SaveDialog1.filter = FileFilter;
    SaveDialog1.initialDir = EditorPfad;
    SaveDialog1.fileName = FileName == kNoname ? QString() : FileName;
    if (platform::modalUi().runSaveDialog(SaveDialog1)) {
        FileName = SaveDialog1.fileName;
        // The bare name stands in the title while the save runs (and any box it shows); setTitel
        // below puts the full title back.
        setWindowTitle(QFileInfo(FileName).fileName());
        MnSpeichern1Click();
    }
    setTitel();
}

void TFMain::MnBlockAlsDateiSichernClick()
{
    SaveDialog1.title = QStringLiteral("Block speichern unter");
    SaveDialog1.fileName = QString();
    if (!platform::modalUi().runSaveDialog(SaveDialog1))
        return;
    Memo1->copyToClipboard();
    Memo_Clip->clear();
    Memo_Clip->pasteFromClipboard();
    writeTextFile(SaveDialog1.fileName, Memo_Clip->text(), LineEnding::CrLf, false);
}

void TFMain::FormCloseQuery(bool& canClose)
{
    const QString before = FileName;
    canClose = askToSave(before);
    // Also when the window stays open, the list and the settings are written.
    listClosedDocument(before);
    SaveRecentFiles(kRecentFilesKey);
    SaveSettings(SettingsKey);
}

void TFMain::MnExitClick() { close(); }
