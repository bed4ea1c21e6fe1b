// The class library's spin edit: a number field with arrows that brings its value into range only when asked.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace platform {

// Typing is free: the text may hold any number or none. The value is brought into the range
// when it is set, when the field loses the focus and when it is stepped (arrows, Up and Down keys).
class SpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    // The text read as a whole number; a text that is none gives the minimum.
    int value() const;
    // Shows value brought into the range.
    void setValue(int value);
    QString text() const;

    void stepUp();
    void stepDown();

    QLineEdit* editor() const { return edit_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int bounded(int value) const;

    int minimum_ = 0;
    int maximum_ = 0;
    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace platform
