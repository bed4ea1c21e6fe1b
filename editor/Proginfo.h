// The program information window: logo, heading, version line, the author's lines and two link lines.
#pragma once

#include <QDialog>
#include <QLabel>

class QPushButton;

// A label that reports a click (a press and release of the left button over it).
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

class TFProgInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFProgInfo(QWidget* parent = nullptr);

    // What the link lines open.
    static const QString WebAddress;
    static const QString MailAddress;

    QLabel* Image2 = nullptr;  // the logo, drawn stretched into its box
    QLabel* Image1 = nullptr;  // the page picture, at its own size
    QLabel* LHead = nullptr;
    QLabel* LFreeWare = nullptr;
    QLabel* LVersion = nullptr;
    QLabel* LAutor = nullptr;  // the line that introduces the author
    QLabel* LKestran = nullptr;
    QLabel* LDozent = nullptr;
    QLabel* LZOVA = nullptr;
    TLinkLabel* LWWW = nullptr;
    TLinkLabel* LEmail = nullptr;
    QPushButton* BnOkay = nullptr;

    // Shows a JPEG file's picture in Image2; data that does not decode leaves the box empty.
    void LoadLogo(const QByteArray& jpeg);

    // Caption, label placement and position over the main window, then the modal run.
    void ShowInfo();

    void FormCreate();
    void BnOkayClick();
    void LWWWClick();
    void LEmailClick();

    // The nine text labels in the order they are placed.
    QList<QLabel*> textLabels() const;
    // The window's outer width, frame included, as the placement rule uses it.
    int outerWidth() const;
};
