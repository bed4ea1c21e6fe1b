// The find dialog, laid out like the system's: text and buttons on top, options and direction below.
#include "platform/dialogs/finddialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform {

// Builds the controls first, then lets setOptions give them their first state, and fixes the
// window size last.
FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Suchen"));
    setModal(false);

    auto* label = new QLabel(QStringLiteral("Suchen nach:"), this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("EFindText"));
    // Limits what the user types or pastes; setFindText cuts to the same length.
    text_->setMaxLength(kMaxTextLength);
    label->setBuddy(text_);

    wholeWord_ = new QCheckBox(QStringLiteral("Nur ganzes Wort suchen"), this);
    wholeWord_->setObjectName(QStringLiteral("CWholeWord"));
    matchCase_ = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung beachten"), this);
    matchCase_->setObjectName(QStringLiteral("CMatchCase"));

    auto* direction = new QGroupBox(QStringLiteral("Richtung"), this);
    // Both radio buttons have the group box as parent, which makes them exclusive: checking one
    // unchecks the other.
    up_ = new QRadioButton(QStringLiteral("Nach oben"), direction);
    up_->setObjectName(QStringLiteral("RUp"));
    down_ = new QRadioButton(QStringLiteral("Nach unten"), direction);
    down_->setObjectName(QStringLiteral("RDown"));
    auto* directionRow = new QHBoxLayout(direction);
    directionRow->addWidget(up_);
    directionRow->addWidget(down_);

    findNext_ = new QPushButton(QStringLiteral("Weitersuchen"), this);
    findNext_->setObjectName(QStringLiteral("BnFindNext"));
    findNext_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("BnCancel"));
    help_ = new QPushButton(QStringLiteral("Hilfe"), this);
    help_->setObjectName(QStringLiteral("BnHelp"));
    // Without this a focused button would take over as default, and Enter would press it instead
    // of the find button.
    for (QPushButton* button : {cancel, help_})
        button->setAutoDefault(false);

    // The find button starts nothing here: whoever owns the dialog decides when to search.
    connect(findNext_, &QPushButton::clicked, this, [this] { other_ |= frFindNext; });
    connect(cancel, &QPushButton::clicked, this, &FindDialog::closeDialog);
    // The help button has no topic: it opens nothing.

    auto* checks = new QVBoxLayout;
    checks->addStretch();
    checks->addWidget(wholeWord_);
    checks->addWidget(matchCase_);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNext_);
    buttons->addWidget(cancel);
    buttons->addWidget(help_);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(text_, 0, 1, 1, 2);
    grid->addLayout(checks, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    grid->addLayout(buttons, 0, 3, 2, 1);
    grid->setColumnStretch(1, 1);

    // Needs all the controls in place, since it writes to the radio buttons, the check boxes and
    // the help button.
    setOptions(frDown | frFindNext | frShowHelp);
    // Taken after setOptions, so that the visible help button is counted in the size.
    setFixedSize(sizeHint());
}

QString FindDialog::findText() const
{
    return text_->text();
}

void FindDialog::setFindText(const QString& text)
{
    // A text of 300 characters is cut to its first 255.
    text_->setText(text.left(kMaxTextLength));
}

// Puts the flags together from two sources: direction, case and whole word are read from the
// controls at the time of the call, the others come from other_. With other_ at 0x12, "Nach unten"
// chosen and the case box ticked, the result is 0x17. Reading changes nothing, so a recorded
// frFindNext stays set until setOptions is called without it.
FindOptions FindDialog::options() const
{
    FindOptions result = other_;
    result.setFlag(frDown, down_->isChecked());
    result.setFlag(frMatchCase, matchCase_->isChecked());
    result.setFlag(frWholeWord, wholeWord_->isChecked());
    return result;
}

void FindDialog::setOptions(FindOptions options)
{
    // Only the flags without a control that could be read back are kept here; a copy of the others
    // would go stale with the user's next click.
    other_ = options & (frFindNext | frShowHelp);
    (options.testFlag(frDown) ? down_ : up_)->setChecked(true);
    matchCase_->setChecked(options.testFlag(frMatchCase));
    wholeWord_->setChecked(options.testFlag(frWholeWord));
    help_->setVisible(options.testFlag(frShowHelp));
}

// Can be called again while the dialog is open: the window comes to the front and the old text is
// selected, so that typing replaces it.
bool FindDialog::execute()
{
    show();
    raise();
    activateWindow();
    text_->setFocus();
    text_->selectAll();
    return isVisible();
}

// Hides the window and does not destroy it, so text and options are there again at the next
// execute.
void FindDialog::closeDialog()
{
    if (isVisible())
        hide();
}

}  // namespace platform
