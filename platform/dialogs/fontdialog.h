// The font dialog with effects and colour (Qt's own has no colour).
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
