// The program information window: its layout, the label placement rule and the two link lines.
#include "editor/Proginfo.h"

#include "base/shellstart.h"
#include "editor/formsupport.h"
#include "platform/core/fontrules.h"
#include "platform/core/jpeg.h"
#include "platform/dialogs/focuskeeper.h"

#include <QFile>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace {

// Builds a fixed-size modal dialog and starts the shell from two clickable labels. The constructor
// creates the labels at the left edge with fixed vertical positions and lets FormCreate fill the
// version line; ShowInfo then sets the horizontal positions, places the window and blocks until it
// closes. A link's clicked signal passes through runGuarded to a handler that calls ShellOpen.
const QString kSans = QStringLiteral("MS Sans Serif");
constexpr int kSwShow = 5;
constexpr int kClientWidth = 389;
constexpr int kClientHeight = 478;

// The x of 0 is provisional, as ShowInfo centres the label later. Sizing comes after the font,
// because the width depends on it.
QLabel* textLabel(QWidget* parent, int top, const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    setTextColor(label, color);
    label->move(0, top);
    label->adjustSize();
    return label;
}

// A word-wrapping label keeps its text on one line while that fits into the window, and wraps
// within the window's width otherwise.
void fitWrapped(QLabel* label)
{
    label->setWordWrap(true);
    // Text 250 pixels wide with no margin gets width 251; text 500 wide is capped at 389, and
    // heightForWidth then allows for the extra lines.
    const int oneLine = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() + 1;
    const int width = qMin(oneLine, kClientWidth);
    label->resize(width, label->heightForWidth(width));
}

// Width the window system adds around a client area: the main window's frame tells it, since
// the frame of a window that has not been shown yet is not known.
QSize frameExtra(const QWidget* dialog)
{
    const QWidget* parent = dialog->parentWidget();
    const QWidget* main = parent ? parent->window() : nullptr;
    if (!main)
        return QSize(0, 0);
    // A main window of 816 x 639 with its frame and 800 x 600 without gives 16 x 39.
    return main->frameGeometry().size() - main->geometry().size();
}

}  // namespace

const QString TFProgInfo::WebAddress = QStringLiteral("https://www.example.org/tarnex/");
const QString TFProgInfo::MailAddress = QStringLiteral("tarnex@example.org");

void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button clears the flag, so a later left release alone is no click.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the label before letting go cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, so the flag is already reset when the connected handler runs.
    if (click)
        emit clicked();
}

TFProgInfo::TFProgInfo(QWidget* parent) : QDialog(parent)
{
    // Registers the compiled-in resources, which a static library does not do by itself; it must
    // precede the first ":/pictures" access.
    Q_INIT_RESOURCE(tarnex);
    setObjectName(QStringLiteral("FProgInfo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    Image2 = new QLabel(this);
    Image2->setGeometry(100, 12, 257, 101);
    Image2->setScaledContents(true);
    QFile logo(QStringLiteral(":/pictures/logo.jpg"));
    LoadLogo(logo.open(QIODevice::ReadOnly) ? logo.readAll() : QByteArray());

    Image1 = new QLabel(this);
    Image1->move(24, 16);
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/page.bmp")));
    Image1->adjustSize();

    QFont head(QStringLiteral("Times New Roman"));
    // Pixels rather than points, to match the fixed pixel positions of the rows.
    head.setPixelSize(24);
    head.setBold(true);
    const QFont plain = platform::layoutFont(kSans, 13);
    const QFont bold = platform::layoutFont(kSans, 13, true);

    LHead = textLabel(this, 134, QStringLiteral("Tarnex"), head, Qt::blue);
    LFreeWare = textLabel(this, 178, QStringLiteral("Freeware"), head, Qt::blue);
    LVersion = textLabel(this, 226, QString(), plain, Qt::black);
    LAutor = textLabel(this, 280, QStringLiteral("Entwickelt und gepflegt von"), bold, Qt::black);
    LKestran = textLabel(this, 300, QStringLiteral("Dipl.-Ing. Dr. KESTRAN"), bold, Qt::black);
    LDozent = textLabel(this, 324, QStringLiteral("Leitung der Werkzeugentwicklung"), bold, Qt::black);
    LZOVA = textLabel(this, 344, QStringLiteral("KESTRAN Software, Abteilung Texte und Werkzeuge"), bold, Qt::black);
    for (QLabel* label : {LAutor, LKestran, LDozent, LZOVA})
        fitWrapped(label);

    LWWW = new TLinkLabel(WebAddress, this);
    LEmail = new TLinkLabel(QStringLiteral("email: ") + MailAddress, this);
    int linkTop = 372;
    // The rows land at 372 and 392.
    for (TLinkLabel* link : {LWWW, LEmail}) {
        link->setFont(plain);
        setTextColor(link, Qt::blue);
        link->setCursor(Qt::PointingHandCursor);
        link->move(0, linkTop);
        link->adjustSize();
        linkTop += 20;
    }
    // The guard hands an error from the handler to the application instead of letting it escape
    // through Qt's signal delivery.
    connect(LWWW, &TLinkLabel::clicked, this, [this] { runGuarded([this] { LWWWClick(); }); });
    connect(LEmail, &TLinkLabel::clicked, this, [this] { runGuarded([this] { LEmailClick(); }); });

    BnOkay = new QPushButton(QStringLiteral("&Okay"), this);
    BnOkay->setFont(platform::layoutFont(kSans, 11));
    BnOkay->setGeometry(168, 440, 89, 25);
    BnOkay->setDefault(true);
    connect(BnOkay, &QPushButton::clicked, this, &TFProgInfo::BnOkayClick);

    FormCreate();
}

void TFProgInfo::LoadLogo(const QByteArray& jpeg)
{
    platform::JpegPicture picture;
    if (platform::decodeJpeg(jpeg, picture))
        Image2->setPixmap(QPixmap::fromImage(platform::toImage(picture)));
    else
        Image2->clear();
}

void TFProgInfo::FormCreate()
{
    LVersion->setText(QStringLiteral("Version 2,13  03. März 2008"));
    // The label was sized for an empty text; without this ShowInfo would centre it by the wrong
    // width.
    LVersion->adjustSize();
}

QList<QLabel*> TFProgInfo::textLabels() const
{
    return {LHead, LFreeWare, LVersion, LAutor, LKestran, LDozent, LZOVA, LWWW, LEmail};
}

int TFProgInfo::outerWidth() const { return width() + frameExtra(this).width(); }

void TFProgInfo::ShowInfo()
{
    setWindowTitle(QStringLiteral("Info zum Programm"));
    const int outer = outerWidth();
    for (QLabel* label : textLabels())
        label->move((outer - label->width()) >> 1, label->y());

    if (const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect mainFrame = main->frameGeometry();
        const QSize ownFrame = size() + frameExtra(this);
        move(mainFrame.left() + (mainFrame.width() - ownFrame.width()) / 2,
             mainFrame.top() + (mainFrame.height() - ownFrame.height()) / 2);
    }
    setWindowModality(Qt::ApplicationModal);
    BnOkay->setFocus();
    const platform::FocusKeeper focus;
    exec();
}

// Closing ends the exec() in ShowInfo, which ignores the result.
void TFProgInfo::BnOkayClick() { close(); }

void TFProgInfo::LWWWClick() { ShellOpen(WebAddress, QString(), QString(), kSwShow); }

// The "mailto:" scheme makes the shell pick the mail program; the label shows "email: " instead.
void TFProgInfo::LEmailClick() { ShellOpen(QStringLiteral("mailto:") + MailAddress, QString(), QString(), kSwShow); }
