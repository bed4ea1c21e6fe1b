// The spin edit: a line edit with two arrow buttons at its right edge.
#include "platform/ui/spinedit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace platform {

namespace {
// Pairs a line edit with two auto-repeating buttons and keeps the number only as the edit's text,
// so reading parses that text and writing replaces it. Button clicks and the Up and Down keys,
// caught by an event filter on the edit, both end in setValue, which clamps to the range.
constexpr int kButtonWidth = 15;
}

SpinEdit::SpinEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    edit_->installEventFilter(this);
    for (QToolButton* button : {up_, down_}) {
        // The arrows leave the focus in the field, as the class library's do.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, &SpinEdit::stepUp);
    connect(down_, &QToolButton::clicked, this, &SpinEdit::stepDown);
    setValue(0);
}

void SpinEdit::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    // A maximum below the minimum is raised to it, so setRange(5, 2) gives 5 to 5 and qBound gets
    // ordered limits. The text shown is not touched here.
    maximum_ = qMax(minimum, maximum);
}

int SpinEdit::bounded(int value) const { return qBound(minimum_, value, maximum_); }

int SpinEdit::value() const
{
    bool ok = false;
    const int number = edit_->text().toInt(&ok);
    return ok ? number : minimum_;
}

void SpinEdit::setValue(int value) { edit_->setText(QString::number(bounded(value))); }

QString SpinEdit::text() const { return edit_->text(); }

// Stepping from the largest int would overflow; the range caps it anyway.
void SpinEdit::stepUp() { setValue(value() < maximum_ ? value() + 1 : maximum_); }

void SpinEdit::stepDown() { setValue(value() > minimum_ ? value() - 1 : minimum_); }

bool SpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_) {
        // With a range of 1 to 10, a typed 50 becomes 10. Text that is no number reads as the
        // minimum, which is in range, so it stays as typed.
        if (event->type() == QEvent::FocusOut && bounded(value()) != value()) {
            setValue(value());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                key == Qt::Key_Up ? stepUp() : stepDown();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpinEdit::resizeEvent(QResizeEvent*)
{
    const int buttonsLeft = width() - kButtonWidth;
    edit_->setGeometry(0, 0, buttonsLeft, height());
    up_->setGeometry(buttonsLeft, 0, kButtonWidth, height() / 2);
    // The lower button takes the odd pixel: at height 21 the upper gets 10 and this one 11.
    down_->setGeometry(buttonsLeft, height() / 2, kButtonWidth, height() - height() / 2);
}

}  // namespace platform
