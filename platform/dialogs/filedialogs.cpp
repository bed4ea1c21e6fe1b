// The common open and save dialogs: Qt's own (non-native) file dialog with German texts, fed with the
// class library's filter form "Name|Pattern;Pattern|Name|Pattern".
#include "platform/dialogs/focuskeeper.h"
#include "platform/dialogs/qtmodalui.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

struct NameFilter {
    QString shown;  // Qt's filter string: the entry's own name, then its patterns for matching
    QString name;   // the entry as the dialog shows it
};

// "Alle Dateien (*.*)|*.*|Text-Dateien (*.DAT;*.TXT;*.ERG)|*.DAT;*.TXT;*.ERG" gives two entries.
// The patterns go behind the name in Qt's form, blank-separated; the dialog hides them again, so
// the entry reads exactly as its name. "*.*" stands for every file, with or without a dot.
std::vector<NameFilter> nameFilters(const QString& filter)
{
    std::vector<NameFilter> filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        filters.push_back({parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'),
                           parts[i]});
    }
    return filters;
}

// Qt's dialog with the class library's rule that the folder of a typed name must exist.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, bool pathMustExist) : QFileDialog(parent), pathMustExist_(pathMustExist) {}

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (pathMustExist_ && !chosen.isEmpty() && !QFileInfo(QFileInfo(chosen.first()).absolutePath()).isDir()) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("Der Pfad ist nicht vorhanden.\nÜberprüfen Sie, ob der richtige "
                                                "Pfad angegeben wurde."));
            return;
        }
        QFileDialog::accept();
    }

private:
    bool pathMustExist_;
};

bool runFileDialog(FileDialogState& state, bool save)
{
    FileDialog dialog(QApplication::activeWindow(), state.pathMustExist);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the class library's default: no question
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(state.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The file need not exist: a typed name of a missing file is handed on to the caller.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(state.enableSizing);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dialog.setLabelText(QFileDialog::Accept, save ? QStringLiteral("&Speichern") : QStringLiteral("Ö&ffnen"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));

    const std::vector<NameFilter> filters = nameFilters(state.filter);
    if (!filters.empty()) {
        QStringList shown;
        for (const NameFilter& f : filters)
            shown << f.shown;
        dialog.setNameFilters(shown);
        const int index = std::clamp(state.filterIndex, 1, int(filters.size()));
        dialog.selectNameFilter(filters[size_t(index - 1)].shown);
    }
    if (!state.initialDir.isEmpty() && QFileInfo(state.initialDir).isDir())
        dialog.setDirectory(state.initialDir);
    if (!state.fileName.isEmpty()) {
        const QFileInfo preset(state.fileName);
        if (preset.isAbsolute() && QFileInfo(preset.absolutePath()).isDir())
            dialog.setDirectory(preset.absolutePath());
        dialog.selectFile(preset.isAbsolute() ? preset.fileName() : state.fileName);
    }

    if (!save) {
        // The open dialog shows the read-only box of the class library; its state is not used.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* readOnly = new QCheckBox(QStringLiteral("Schreibgeschützt öffnen"), &dialog);
            grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

    if (state.showHelp) {
        // The dialog has no help topic of its own, so its help button opens nothing.
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
            QPushButton* help = buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
            help->setObjectName(QStringLiteral("BnHelp"));
            help->setAutoDefault(false);
        }
    }

    const FocusKeeper focus;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    state.fileName = QDir::cleanPath(chosen.first());
    // Qt names the chosen entry by its full filter or, with the details hidden, by its name.
    const QString selected = dialog.selectedNameFilter();
    for (size_t i = 0; i < filters.size(); ++i)
        if (filters[i].shown == selected || filters[i].name == selected)
            state.filterIndex = int(i) + 1;
    return true;
}

}  // namespace

bool QtModalUi::runOpenDialog(FileDialogState& state) { return runFileDialog(state, false); }

bool QtModalUi::runSaveDialog(FileDialogState& state) { return runFileDialog(state, true); }

}  // namespace platform
