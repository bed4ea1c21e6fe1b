// The font dialog with effects and colour (Qt's own has no colour), and the class library's font rules.
#pragma once

#include "platform/dialogs/modalui.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform {

// The class library's font properties, as the settings' font variables are put onto a font:
// an empty name keeps the face, size 0 gives the font system's default height, the style becomes
// bold or regular (italic, underline and strike-out cleared).
void setFontProperties(QFont& font, const QString& name, int points, bool bold);
// The size in points as the class library reports it; a font given in pixels is converted at the
// screen's resolution and rounded.
int fontPointSize(const QFont& font);
// A font counts as bold only when its style is exactly bold: bold with italic, underline or
// strike-out does not.
bool isExactlyBold(const QFont& font);
// A font of the class library's layouts: face and character height in pixels.
QFont layoutFont(const QString& face, int pixels, bool bold = false);

// A 32-bit colour value of the settings (0x00BBGGRR) and the colour it stands for.
QColor colorFromValue(int value);
int colorValue(const QColor& color);

// The sixteen standard colours the dialog offers, with their German names.
struct NamedColor {
    QColor color;
    const char* name;
};
const NamedColor (&standardColors())[16];

// The dialog itself: face list, style, size in points, the effects, the colour and a sample.
class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(const FontDialogState& preset, QWidget* parent = nullptr);

    // The font as the controls hold it now; meaningful after the dialog was accepted.
    FontDialogState chosen() const;

    QLineEdit* faceEdit() const { return faceEdit_; }
    QListWidget* faceList() const { return faceList_; }
    QListWidget* styleList() const { return styleList_; }
    QLineEdit* sizeEdit() const { return sizeEdit_; }
    QListWidget* sizeList() const { return sizeList_; }
    QCheckBox* strikeOutBox() const { return strikeOut_; }
    QCheckBox* underlineBox() const { return underline_; }
    QComboBox* colorBox() const { return colorBox_; }
    QLabel* sample() const { return sample_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The style entries, in list order: regular, italic, bold, bold italic.
    static const QStringList& styleNames();

    void accept() override;

private:
    void faceTyped(const QString& text);
    void sizeTyped(const QString& text);
    void updateSample();
    QString chosenFace() const;

    QFont base_;
    QLineEdit* faceEdit_ = nullptr;
    QListWidget* faceList_ = nullptr;
    QLineEdit* styleEdit_ = nullptr;
    QListWidget* styleList_ = nullptr;
    QLineEdit* sizeEdit_ = nullptr;
    QListWidget* sizeList_ = nullptr;
    QCheckBox* strikeOut_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QComboBox* colorBox_ = nullptr;
    QLabel* sample_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace platform
