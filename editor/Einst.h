// The settings dialog: the options page "Allgemein" and the fonts page "Schriften".
#pragma once

#include "platform/dialogs/modalui.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace platform {
class SpinEdit;
}

class TFEinst : public QDialog {
    Q_OBJECT
public:
    explicit TFEinst(QWidget* parent = nullptr);

    // Set when a run starts and by "Abbruch"; only "&Ok" clears it, and only then does the close
    // query take the dialog's values over.
    bool Cancelled = true;
    // 0 while "Allgemein" is shown, 1 for "Schriften"; the shown page's help is 10500 + 100 * it.
    int PageIndex = 0;

    QTabWidget* MainTab = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CMainFensterMaximal = nullptr;
    QCheckBox* CBakDatei = nullptr;
    QCheckBox* CSucheAmAktuellenCursor = nullptr;
    QLabel* Label4 = nullptr;
    platform::SpinEdit* EAlteDateien = nullptr;
    QLabel* Label16 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QRadioButton* REditorschrift = nullptr;
    QRadioButton* RDruckerSchrift = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* LSchriftname = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* LSchriftgroesse = nullptr;
    QLabel* LSchriftbeispiel = nullptr;
    QPushButton* BnAendernSchrift = nullptr;
    QPushButton* BnOkay = nullptr;
    QPushButton* BnAbbruch = nullptr;
    QPushButton* BnHilfe = nullptr;
    platform::FontDialogState FontDialog1;

    // Prepares the dialog from the settings and runs it modally; returns when it has closed.
    void Init();

    void BnOkayClick();
    void BnAbbruchClick();
    void BnHilfeClick();
    void BnAendernSchriftClick();
    void REditorschriftClick();
    void RDruckerSchriftClick();
    void MainTabChange();
    void FormCloseQuery(bool& canClose);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showFont(const QString& name, int size, bool bold, int color);
    void setPageHelp();
};
