// The find dialog: a modeless window holding a search text and the options a search reads.
#pragma once

#include <QDialog>
#include <QFlags>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {

enum FindOption {
    frDown = 0x01,       // direction "Nach unten"
    frFindNext = 0x02,   // the dialog's own find button was used
    frMatchCase = 0x04,  // "Groß-/Kleinschreibung beachten"
    frWholeWord = 0x08,  // "Nur ganzes Wort suchen"
    frShowHelp = 0x10,   // the dialog shows its help button
};
Q_DECLARE_FLAGS(FindOptions, FindOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FindOptions)

// Text and options stay with the object between showings; the owner reads them whenever it
// searches. The dialog itself never searches: its find button only records frFindNext, and its help
// button has no topic to open.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxTextLength = 255;

    explicit FindDialog(QWidget* parent = nullptr);

    QString findText() const;
    void setFindText(const QString& text);

    FindOptions options() const;
    void setOptions(FindOptions options);

    // Shows the dialog without blocking, or brings it to the front when it is open; true when
    // its window is there afterwards.
    bool execute();
    // Closes the dialog; nothing happens when it is not open.
    void closeDialog();

private:
    QLineEdit* text_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
    QRadioButton* up_;
    QRadioButton* down_;
    QPushButton* findNext_;
    QPushButton* help_;
    FindOptions other_;  // the options no control shows
};

}  // namespace platform
