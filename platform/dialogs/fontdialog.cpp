// The font dialog: face, style, size in points, underline, strike-out, one of sixteen colours, a sample.
#include "platform/dialogs/fontdialog.h"

#include "platform/core/fontrules.h"
#include "platform/dialogs/focuskeeper.h"
#include "platform/dialogs/qtmodalui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {

// The system's font dialog takes sizes up to this many points when no limits are set.
constexpr int kLargestSize = 1638;
// Only suggestions for the list; the edit beside it takes other sizes too, up to kLargestSize.
const int kOfferedSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The row in styleNames: bold counts 2 and italic 1, so bold italic is row 3. Weights below
// QFont::Bold count as not bold. chosen() takes the number apart again, so both and the order of
// the names must change together.
int styleIndex(const QFont& font)
{
    return (font.weight() >= QFont::Bold ? 2 : 0) + (font.italic() ? 1 : 0);
}

// A small filled rectangle shown in front of a colour's name.
QIcon swatch(const QColor& color)
{
    QPixmap pixmap(24, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Selects the first entry that starts with text (ignoring case) without touching the edit.
void selectByPrefix(QListWidget* list, const QString& text)
{
    // Every entry starts with the empty text, so without this check clearing the edit would select
    // the first row.
    if (text.isEmpty())
        return;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
            // The list's handler writes the selected entry into the edit; unblocked, it would
            // complete a half-typed name under the user's hands.
            const QSignalBlocker quiet(list);
            list->setCurrentRow(row);
            list->scrollToItem(list->item(row));
            return;
        }
    }
}

}  // namespace

FontDialogState::FontDialogState() : font(layoutFont(QStringLiteral("System"), 13)), color(Qt::black) {}

const QStringList& FontDialog::styleNames()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const QStringList names = {QStringLiteral("Standard"), QStringLiteral("Kursiv"),
                                      QStringLiteral("Fett"), QStringLiteral("Fett Kursiv")};
    return names;
}

// Runs in a fixed order: create all controls, fill them from the preset, connect the signals, then
// draw the sample. base_ keeps the whole preset font for what no control shows.
FontDialog::FontDialog(const FontDialogState& preset, QWidget* parent)
    : QDialog(parent), base_(preset.font)
{
    setWindowTitle(QStringLiteral("Schriftart"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    faceEdit_ = new QLineEdit(this);
    faceList_ = new QListWidget(this);
    faceList_->addItems(QFontDatabase::families());
    styleEdit_ = new QLineEdit(this);
    // The style can only be picked from the list; this edit just repeats the chosen entry.
    styleEdit_->setReadOnly(true);
    styleList_ = new QListWidget(this);
    styleList_->addItems(styleNames());
    sizeEdit_ = new QLineEdit(this);
    // Restrains typing only: an empty edit or a 0 can still be there when OK is pressed, so
    // accept() checks the range again.
    sizeEdit_->setValidator(new QIntValidator(0, kLargestSize, sizeEdit_));
    sizeList_ = new QListWidget(this);
    for (int size : kOfferedSizes)
        sizeList_->addItem(QString::number(size));
    // Column widths of the system's font dialog: a wide face column, narrow style and size.
    for (QListWidget* list : {faceList_, styleList_, sizeList_})
        list->setFixedHeight(120);
    faceEdit_->setFixedWidth(190);
    faceList_->setFixedWidth(190);
    styleEdit_->setFixedWidth(120);
    styleList_->setFixedWidth(120);
    sizeEdit_->setFixedWidth(60);
    sizeList_->setFixedWidth(60);

    auto* faceLabel = new QLabel(QStringLiteral("&Schriftart"), this);
    faceLabel->setBuddy(faceEdit_);
    auto* styleLabel = new QLabel(QStringLiteral("Schrifts&chnitt"), this);
    styleLabel->setBuddy(styleList_);
    auto* sizeLabel = new QLabel(QStringLiteral("Schrift&grad"), this);
    sizeLabel->setBuddy(sizeEdit_);

    auto* effects = new QGroupBox(QStringLiteral("Darstellung"), this);
    strikeOut_ = new QCheckBox(QStringLiteral("&Durchgestrichen"), effects);
    underline_ = new QCheckBox(QStringLiteral("&Unterstrichen"), effects);
    auto* colorLabel = new QLabel(QStringLiteral("&Farbe"), effects);
    colorBox_ = new QComboBox(effects);
    colorLabel->setBuddy(colorBox_);
    // The colour itself is stored as the entry's data; chosen() reads it from there and does not
    // depend on the name.
    for (const NamedColor& entry : standardColors())
        colorBox_->addItem(swatch(entry.color), QString::fromUtf8(entry.name), entry.color);
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(strikeOut_);
    effectsLayout->addWidget(underline_);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(colorBox_);
    effectsLayout->addStretch();

    auto* sampleBox = new QGroupBox(QStringLiteral("Beispiel"), this);
    sample_ = new QLabel(QStringLiteral("AaBbYyZz"), sampleBox);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setFixedSize(170, 60);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample_);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    // The member function is this class's own accept(), so OK passes through its checks before the
    // dialog closes.
    connect(ok_, &QPushButton::clicked, this, &FontDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &FontDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(faceLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(sizeLabel, 0, 2);
    grid->addWidget(faceEdit_, 1, 0);
    grid->addWidget(styleEdit_, 1, 1);
    grid->addWidget(sizeEdit_, 1, 2);
    grid->addWidget(faceList_, 2, 0);
    grid->addWidget(styleList_, 2, 1);
    grid->addWidget(sizeList_, 2, 2);
    grid->addWidget(effects, 3, 0);
    grid->addWidget(sampleBox, 3, 1, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 3, 4, 1);

    // Preset from the whole font; a face missing here shows as the one the font system picks.
    QString face = preset.font.family();
    if (!QFontDatabase::families().contains(face))
        face = QFontInfo(preset.font).family();
    faceEdit_->setText(face);
    // Called by hand, since nothing is connected yet. It ends in updateSample, which reads the
    // size, style, effect and colour controls, so all of them must exist by now.
    faceTyped(face);
    styleList_->setCurrentRow(styleIndex(preset.font));
    // The handler that copies the list's entry into this edit is connected further down, so the
    // first text is set here.
    styleEdit_->setText(styleNames().at(styleIndex(preset.font)));
    const QString size = QString::number(fontPointSize(preset.font));
    sizeEdit_->setText(size);
    sizeTyped(size);
    strikeOut_->setChecked(preset.font.strikeOut());
    underline_->setChecked(preset.font.underline());
    // Looks for the colour by the stored data; -1 means that it is not among the entries.
    int colorRow = colorBox_->findData(preset.color);
    if (colorRow < 0) {
        // A colour outside the sixteen stays what it is unless another one is chosen.
        colorBox_->addItem(swatch(preset.color), QStringLiteral("Benutzerdefiniert"), preset.color);
        colorRow = colorBox_->count() - 1;
    }
    colorBox_->setCurrentIndex(colorRow);

    // textEdited reports only the user's own changes, not setText. The list handlers can therefore
    // fill the edits without setting off faceTyped or sizeTyped in return.
    connect(faceEdit_, &QLineEdit::textEdited, this, &FontDialog::faceTyped);
    connect(faceList_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        faceEdit_->setText(text);
        updateSample();
    });
    connect(styleList_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        styleEdit_->setText(text);
        updateSample();
    });
    connect(sizeEdit_, &QLineEdit::textEdited, this, &FontDialog::sizeTyped);
    connect(sizeList_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        sizeEdit_->setText(text);
        updateSample();
    });
    connect(strikeOut_, &QCheckBox::toggled, this, &FontDialog::updateSample);
    connect(underline_, &QCheckBox::toggled, this, &FontDialog::updateSample);
    connect(colorBox_, &QComboBox::currentIndexChanged, this, &FontDialog::updateSample);

    // The preset calls above drew the sample before style, effects and colour were all set; this
    // brings it up to date.
    updateSample();
    faceEdit_->setFocus();
    setFixedSize(sizeHint());
}

// Moves the list to the first face that begins with the typed text and leaves the edit alone. If
// none does, the list keeps its row.
void FontDialog::faceTyped(const QString& text)
{
    selectByPrefix(faceList_, text);
    updateSample();
}

void FontDialog::sizeTyped(const QString& text)
{
    // Sizes must match in full, unlike faces: "1" does not jump to 10. "12" selects its row, while
    // "13" is not offered and leaves no row selected, though it remains a valid size.
    const QList<QListWidgetItem*> exact = sizeList_->findItems(text, Qt::MatchExactly);
    // Keeps the list's handler from writing to the edit and drawing the sample a second time.
    const QSignalBlocker quiet(sizeList_);
    if (exact.isEmpty())
        sizeList_->clearSelection();
    else
        sizeList_->setCurrentItem(exact.first());
    updateSample();
}

// The face as the list spells it, or an empty string when the edit names none in full. Case and
// outer blanks do not matter: " arial " finds "Arial", but "ari" alone finds nothing, even if
// faceTyped has already selected a row for it.
QString FontDialog::chosenFace() const
{
    const QList<QListWidgetItem*> match =
        faceList_->findItems(faceEdit_->text().trimmed(), Qt::MatchFixedString);
    return match.isEmpty() ? QString() : match.first()->text();
}

// Reads the state from the controls at any moment, even with half-typed input: a face or size that
// cannot be used is left as it is in base_. updateSample calls it after each change, and
// runFontDialog once the dialog has been accepted.
FontDialogState FontDialog::chosen() const
{
    FontDialogState state;
    state.font = base_;
    const QString face = chosenFace();
    if (!face.isEmpty())
        state.font.setFamily(face);
    // toInt gives 0 for an empty edit, and setPointSize needs a value above 0.
    const int size = sizeEdit_->text().toInt();
    if (size > 0)
        state.font.setPointSize(size);
    // The current row is -1 as long as none is set, as during the first updateSample in the
    // constructor; that counts as "Standard".
    const int style = qMax(0, styleList_->currentRow());
    // Row 1 is italic only, row 2 bold only, row 3 both.
    state.font.setBold(style >= 2);
    state.font.setItalic(style % 2 == 1);
    state.font.setUnderline(underline_->isChecked());
    state.font.setStrikeOut(strikeOut_->isChecked());
    state.color = colorBox_->currentData().value<QColor>();
    return state;
}

// Draws the sample from chosen(), so it shows the very font and colour that OK would hand over.
void FontDialog::updateSample()
{
    const FontDialogState state = chosen();
    sample_->setFont(state.font);
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::WindowText, state.color);
    sample_->setPalette(palette);
}

// Refuses an unknown face first, then a size out of range. Each refusal returns without reaching
// QDialog::accept, so the dialog stays open with the text in question selected for retyping.
void FontDialog::accept()
{
    if (chosenFace().isEmpty()) {
        modalUi().messageBox(windowTitle(),
                             QStringLiteral("Es gibt keine Schriftart mit diesem Namen.\r\n"
                                            "Wählen Sie eine Schriftart aus der Liste der Schriftarten."),
                             MessageIcon::Warning);
        faceEdit_->setFocus();
        faceEdit_->selectAll();
        return;
    }
    // An empty edit reads as 0 and is refused like a size that is too small.
    const int size = sizeEdit_->text().toInt();
    if (size < 1 || size > kLargestSize) {
        modalUi().messageBox(windowTitle(),
                             QStringLiteral("Der Schriftgrad muss zwischen 1 und %1 liegen.").arg(kLargestSize),
                             MessageIcon::Warning);
        sizeEdit_->setFocus();
        sizeEdit_->selectAll();
        return;
    }
    QDialog::accept();
}

// Writes to state only after OK; on cancel the caller's font and colour stay untouched.
bool QtModalUi::runFontDialog(FontDialogState& state)
{
    FontDialog dialog(state, QApplication::activeWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    // Must be created before exec, while the earlier window is still the active one. It is
    // destroyed before dialog, when exec has already closed the box, and then asks for the focus
    // back.
    const FocusKeeper focus;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog is closed but its controls still exist, so they can be read here.
    state = dialog.chosen();
    return true;
}

}  // namespace platform
