// The real input query box: a fixed-size dialog with a wrapping prompt, one entry line, "OK" and "Abbrechen".
#include "platform/dialogs/focuskeeper.h"
#include "platform/dialogs/qtmodalui.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace platform {

namespace {

// The box is laid out in dialog units of its own font, as the class library's box is, so it
// keeps its proportions at every font size: x in quarters of the average character width,
// y in eighths of the character height.
struct DialogUnits {
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        x = qMax(1, (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2);
        y = qMax(1, metrics.height());
    }
    int dx(int units) const { return units * x / 4; }
    int dy(int units) const { return units * y / 8; }
    int x;
    int y;
};

constexpr int kMaxEntryLength = 255;

QScreen* screenForBox()
{
    if (QWidget* active = QApplication::activeWindow())
        if (QScreen* screen = active->screen())
            return screen;
    return QGuiApplication::primaryScreen();
}

}  // namespace

bool QtModalUi::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    // Parented to the active window so that it stays above it and the window gets its focus
    // back when the box closes.
    QDialog box(QApplication::activeWindow(),
                Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                    | Qt::MSWindowsFixedSizeDialogHint);
    box.setObjectName(QStringLiteral("InputQuery"));
    box.setWindowTitle(caption);
    box.setWindowModality(Qt::ApplicationModal);

    const DialogUnits du(box.font());
    const int margin = du.dx(8);
    const int innerWidth = du.dx(164);

    auto* label = new QLabel(prompt, &box);
    label->setObjectName(QStringLiteral("Prompt"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    const int labelHeight = qMax(label->heightForWidth(innerWidth), du.y);
    label->setGeometry(margin, du.dy(8), innerWidth, labelHeight);

    auto* edit = new QLineEdit(&box);
    edit->setObjectName(QStringLiteral("Entry"));
    edit->setMaxLength(kMaxEntryLength);
    edit->setText(value);
    edit->selectAll();
    const int editTop = label->geometry().bottom() + 1 + 5;
    edit->setGeometry(margin, editTop, innerWidth, edit->sizeHint().height());
    label->setBuddy(edit);

    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), &box);
    cancel->setObjectName(QStringLiteral("Abbrechen"));
    cancel->setAutoDefault(false);
    // Esc and the close box reject the dialog as this button does.
    QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);

    // The two buttons stand side by side, centred under the entry.
    const int boxWidth = du.dx(180);
    const int buttonTop = edit->geometry().bottom() + 1 + 15;
    const int buttonWidth = std::max({du.dx(50), ok->sizeHint().width(), cancel->sizeHint().width()});
    const int buttonHeight = qMax(du.dy(14), ok->sizeHint().height());
    const int gap = du.dx(4);
    const int buttonLeft = (boxWidth - 2 * buttonWidth - gap) / 2;
    ok->setGeometry(buttonLeft, buttonTop, buttonWidth, buttonHeight);
    cancel->setGeometry(buttonLeft + buttonWidth + gap, buttonTop, buttonWidth, buttonHeight);

    box.setFixedSize(boxWidth, buttonTop + buttonHeight + 13);
    if (QScreen* screen = screenForBox()) {
        QRect frame(QPoint(), box.size());
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
    edit->setFocus();

    const FocusKeeper focus;
    if (box.exec() != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}

}  // namespace platform
