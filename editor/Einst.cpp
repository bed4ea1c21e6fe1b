// The settings dialog: layout, the run from Init to the close query, the font choice and the help per page.
#include "editor/Einst.h"

#include "editor/formsupport.h"
#include "editor/settings.h"
#include "platform/ui/application.h"
#include "platform/core/errors.h"
#include "platform/core/fontrules.h"
#include "platform/dialogs/focuskeeper.h"
#include "platform/ui/spinedit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <limits>

namespace {

// Builds a fixed-size dialog with two pages at absolute positions and runs it modally. Init copies
// the settings globals into the controls and enters exec. The buttons only set Cancelled and call
// close(); closeEvent then asks FormCloseQuery, which writes the controls back to the globals and
// saves them unless Cancelled is set. The fonts do not wait for that step: BnAendernSchriftClick
// changes their globals as soon as the font dialog is accepted, whatever Cancelled says later.
const QString kFace = QStringLiteral("MS Sans Serif");
constexpr int kHelpGeneral = 10500;

// A control of the layout: parent, position and size, font; colours black unless given.
template <typename W>
W* place(W* widget, int left, int top, int width, int height, int pixels, bool bold = false,
         const QColor& color = Qt::black)
{
    widget->setFont(platform::layoutFont(kFace, pixels, bold));
    setTextColor(widget, color);
    // A width of 0 means that the size is left to the caller: autoLabel passes 0 and then fits the
    // label to its text.
    if (width > 0)
        widget->setGeometry(left, top, width, height);
    else
        widget->move(left, top);
    return widget;
}

// A check box or radio button as wide as the layout says, or as its caption needs where this
// machine's stand-in for the layout's face runs wider: a caption is never cut off.
template <typename W>
W* option(W* button, int left, int top, int width, int height)
{
    place(button, left, top, width, height, 11);
    // The size hint depends on the font, so place() has to run first. With a layout width of 201,
    // a hint of 230 gives 230 and a hint of 180 leaves 201; the height stays as the layout says.
    button->resize(qMax(width, button->sizeHint().width()), height);
    return button;
}

// A label that sizes itself to its text.
QLabel* autoLabel(const QString& text, QWidget* parent, int left, int top, int pixels,
                  const QColor& color = Qt::black)
{
    auto* label = place(new QLabel(text, parent), left, top, 0, 0, pixels, false, color);
    label->adjustSize();
    return label;
}

// The help context of a control, or of its nearest parent that has one; 0 when none has.
int helpContextOf(const QWidget* widget)
{
    // The search starts at the control itself and climbs. A null widget (nothing has the focus)
    // skips the loop and yields 0, and a stored context of 0 counts as none.
    for (; widget; widget = widget->parentWidget()) {
        const QVariant context = widget->property(platform::kHelpContextProperty);
        if (context.isValid() && context.toInt() != 0)
            return context.toInt();
        // Stops at the dialog, so a context set on the window that owns it is not picked up.
        if (widget->isWindow())
            break;
    }
    return 0;
}

}  // namespace

TFEinst::TFEinst(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FEinst"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The children have absolute positions and no layout manager, so the window must not change
    // its size.
    setFixedSize(570, 449);
    setFont(platform::layoutFont(kFace, 11));

    MainTab = place(new QTabWidget(this), 0, 0, 570, 401, 13);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    for (QWidget* sheet : {TabSheet1, TabSheet2})
        sheet->setFont(platform::layoutFont(kFace, 13));
    MainTab->addTab(TabSheet1, QStringLiteral("Allgemein"));
    MainTab->addTab(TabSheet2, QStringLiteral("Schriften"));

    GroupBox1 = place(new QGroupBox(QStringLiteral("Optionen"), TabSheet1), 40, 8, 413, 321, 13, true, Qt::blue);
    CMainFensterMaximal =
        option(new QCheckBox(QStringLiteral("Mainfenster beim Start immer maximal"), GroupBox1), 24, 36, 201, 17);
    CBakDatei = option(new QCheckBox(QStringLiteral("Sicherheitsdatei beim Sichern erstellen (*.BAK)"), GroupBox1),
                       24, 76, 305, 25);
    CSucheAmAktuellenCursor =
        option(new QCheckBox(QStringLiteral("Suche am aktuellen Cursor"), GroupBox1), 24, 120, 229, 17);
    Label4 = autoLabel(QStringLiteral("Anzahl der alten Dateien"), GroupBox1, 24, 176, 11);
    EAlteDateien = place(new platform::SpinEdit(GroupBox1), 228, 172, 41, 22, 11);
    EAlteDateien->setRange(0, 9);

    Label16 = place(new QLabel(QStringLiteral("In diesem Dialogfenster können Sie die Schriften für die "
                                              "Tabellen bzw. für die untere Zeile bearbeiten."),
                               TabSheet2),
                    24, 16, 425, 49, 13, false, Qt::blue);
    Label16->setWordWrap(false);
    Label16->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    GroupBox3 = place(new QGroupBox(QStringLiteral("Aus&wahl"), TabSheet2), 16, 72, 441, 57, 13, false, Qt::blue);
    REditorschrift = option(new QRadioButton(QStringLiteral("Editorschrift"), GroupBox3), 16, 24, 129, 17);
    RDruckerSchrift = option(new QRadioButton(QStringLiteral("Druckerschrift"), GroupBox3), 200, 24, 113, 17);
    // As in the system's dialogs, Tab enters the group at the selected button only.
    for (QRadioButton* radio : {REditorschrift, RDruckerSchrift})
        connect(radio, &QRadioButton::toggled, radio,
                [radio](bool on) { radio->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); });
    // toggled is emitted only on a change and this button starts unchecked, so its policy has to
    // be set by hand.
    RDruckerSchrift->setFocusPolicy(Qt::ClickFocus);
    // Must follow the connections above: the change to checked emits toggled, which gives this
    // button its StrongFocus.
    REditorschrift->setChecked(true);
    Label7 = autoLabel(QStringLiteral("Fontname:"), TabSheet2, 24, 152, 11);
    LSchriftname = autoLabel(QString(), TabSheet2, 96, 152, 13, Qt::blue);
    Label8 = autoLabel(QStringLiteral("Größe:"), TabSheet2, 304, 152, 11);
    LSchriftgroesse = autoLabel(QString(), TabSheet2, 352, 152, 13, Qt::blue);
    LSchriftbeispiel = place(new QLabel(QStringLiteral("AaBbCcDdEeFfGgHhIiJjKkLl"), TabSheet2), 24, 176, 433, 57, 13);
    LSchriftbeispiel->setWordWrap(true);
    LSchriftbeispiel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A label paints no background of its own by default. With auto fill on it uses the palette's
    // Window colour, which is set to white below.
    LSchriftbeispiel->setAutoFillBackground(true);
    QPalette white = LSchriftbeispiel->palette();
    white.setColor(QPalette::Window, Qt::white);
    LSchriftbeispiel->setPalette(white);
    BnAendernSchrift = place(new QPushButton(QStringLiteral("&Ändern"), TabSheet2), 48, 248, 97, 25, 11);

    BnOkay = place(new QPushButton(QStringLiteral("&Ok"), this), 276, 412, 75, 25, 11);
    BnOkay->setDefault(true);
    BnAbbruch = place(new QPushButton(QStringLiteral("Abbruch"), this), 376, 412, 75, 25, 11);
    BnHilfe = place(new QPushButton(QStringLiteral("&Hilfe"), this), 480, 412, 75, 25, 11);

    // Each call puts its second control directly behind the first, so the calls have to follow the
    // chain from start to end. The spin edit takes part through its inner editor().
    setTabOrder(BnOkay, BnAbbruch);
    setTabOrder(BnAbbruch, BnHilfe);
    setTabOrder(BnHilfe, MainTab);
    setTabOrder(MainTab, CMainFensterMaximal);
    setTabOrder(CMainFensterMaximal, CSucheAmAktuellenCursor);
    setTabOrder(CSucheAmAktuellenCursor, EAlteDateien->editor());
    setTabOrder(EAlteDateien->editor(), CBakDatei);
    setTabOrder(CBakDatei, REditorschrift);
    setTabOrder(REditorschrift, RDruckerSchrift);
    setTabOrder(RDruckerSchrift, BnAendernSchrift);

    // The handlers run inside runGuarded because some of them can throw, such as the range check
    // in BnAendernSchriftClick, and an exception must not travel through Qt's signal delivery.
    connect(BnOkay, &QPushButton::clicked, this, [this] { runGuarded([this] { BnOkayClick(); }); });
    connect(BnAbbruch, &QPushButton::clicked, this, [this] { runGuarded([this] { BnAbbruchClick(); }); });
    connect(BnHilfe, &QPushButton::clicked, this, [this] { runGuarded([this] { BnHilfeClick(); }); });
    connect(BnAendernSchrift, &QPushButton::clicked, this, [this] { runGuarded([this] { BnAendernSchriftClick(); }); });
    // clicked reports the user's choice only; setChecked from code does not emit it, which is why
    // Init calls the handler itself.
    connect(REditorschrift, &QRadioButton::clicked, this, [this] { runGuarded([this] { REditorschriftClick(); }); });
    connect(RDruckerSchrift, &QRadioButton::clicked, this, [this] { runGuarded([this] { RDruckerSchriftClick(); }); });
    connect(MainTab, &QTabWidget::currentChanged, this, [this] { runGuarded([this] { MainTabChange(); }); });
}

void TFEinst::Init()
{
    // Assume a cancelled run: closing by the title bar sets nothing, so it discards the option
    // values like "Abbruch".
    Cancelled = true;
    SettingsResult.clear();

    MainTab->setCurrentWidget(TabSheet1);
    // currentChanged is not emitted when the first page was already the current one, so the index
    // and the help contexts are reset here directly.
    PageIndex = 0;
    setPageHelp();

    // Loads the same four globals that FormCloseQuery writes back; a new option has to be added in
    // both places.
    EAlteDateien->setValue(AnzahlAlteDateien);
    CSucheAmAktuellenCursor->setChecked(SucheAmAktuellenCursor);
    CBakDatei->setChecked(BakDateiErstellen);
    CMainFensterMaximal->setChecked(MainFensterMaximal);

    REditorschrift->setChecked(true);
    REditorschriftClick();

    // Centres the client area. On a free area of 1920 x 1080 its centre is (959, 539), the
    // dialog's own is (284, 224), so the dialog moves to (675, 315).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowModality(Qt::ApplicationModal);
    BnOkay->setFocus();
    // Declared before exec, so it lives through the whole modal run and is destroyed when Init
    // returns.
    const platform::FocusKeeper focus;
    exec();
}

void TFEinst::BnOkayClick()
{
    // Has to be cleared before close(), which runs closeEvent and with it FormCloseQuery before it
    // returns.
    Cancelled = false;
    SettingsResult = QStringLiteral("Okay");
    close();
}

void TFEinst::BnAbbruchClick()
{
    // Set again here because an earlier "&Ok" whose saving failed has left it false with the
    // dialog still open.
    Cancelled = true;
    close();
}

void TFEinst::BnHilfeClick()
{
    platform::TApplication::instance()->helpContext(kHelpGeneral + 100 * PageIndex);
}

void TFEinst::FormCloseQuery(bool& canClose)
{
    // Nothing here refuses the close by value. The dialog is kept open only when SaveSettings
    // throws, and by then the four globals already hold the new values.
    canClose = true;
    if (Cancelled)
        return;
    BakDateiErstellen = CBakDatei->isChecked();
    bool whole = false;
    const int typed = EAlteDateien->text().toInt(&whole);
    // The typed text is read, so it may be no number at all: "7" gives 7, while an empty field or
    // "4x" gives 0.
    AnzahlAlteDateien = whole ? typed : 0;
    SucheAmAktuellenCursor = CSucheAmAktuellenCursor->isChecked();
    MainFensterMaximal = CMainFensterMaximal->isChecked();
    SaveSettings(SettingsKey);
}

void TFEinst::showFont(const QString& name, int size, bool bold, int color)
{
    LSchriftname->setText(name);
    // The label was created with an empty text and is not in a layout, so it must be resized for
    // each new text or the name would be cut off.
    LSchriftname->adjustSize();
    LSchriftgroesse->setText(QString::number(size));
    LSchriftgroesse->adjustSize();
    // Changes a copy of the sample's present font, so that attributes other than name, size and
    // weight carry over.
    QFont sample = LSchriftbeispiel->font();
    platform::setFontProperties(sample, name, size, bold);
    LSchriftbeispiel->setFont(sample);
    setTextColor(LSchriftbeispiel, platform::colorFromValue(color));
}

void TFEinst::REditorschriftClick()
{
    showFont(EditorFontName, EditorFontSize, EditorFontBold, EditorFontColor);
}

void TFEinst::RDruckerSchriftClick()
{
    showFont(PrinterFontName, PrinterFontSize, PrinterFontBold, PrinterFontColor);
}

void TFEinst::BnAendernSchriftClick()
{
    // Read once before the dialog runs, so the font that was loaded into it is also the one that
    // is written back.
    const bool editorFont = REditorschrift->isChecked();
    if (editorFont)
        platform::setFontProperties(FontDialog1.font, EditorFontName, EditorFontSize, EditorFontBold);
    else
        platform::setFontProperties(FontDialog1.font, PrinterFontName, PrinterFontSize, PrinterFontBold);
    FontDialog1.color = platform::colorFromValue(editorFont ? EditorFontColor : PrinterFontColor);
    // Leaving the font dialog without accepting changes no setting; the state in FontDialog1 is
    // loaded afresh on the next call.
    if (!platform::modalUi().runFontDialog(FontDialog1))
        return;

    const QString face = FontDialog1.font.family();
    const int size = platform::fontPointSize(FontDialog1.font);
    const bool bold = platform::isExactlyBold(FontDialog1.font);
    const int color = platform::colorValue(FontDialog1.color);
    if (editorFont) {
        EditorFontName = face;
        EditorFontSize = size;
        EditorFontBold = bold;
        EditorFontColor = color;
        REditorschriftClick();
    } else {
        PrinterFontName = face;
        // Checked before the narrowing cast, which would otherwise turn a size of 40000 into
        // -25536. The exception ends in the runGuarded around the button's click.
        if (size < std::numeric_limits<qint16>::min() || size > std::numeric_limits<qint16>::max())
            throw platform::ERangeError();
        PrinterFontSize = qint16(size);
        PrinterFontBold = bold;
        PrinterFontColor = color;
        RDruckerSchriftClick();
    }
}

void TFEinst::MainTabChange()
{
    PageIndex = MainTab->currentWidget() == TabSheet2 ? 1 : 0;
    setPageHelp();
}

void TFEinst::setPageHelp()
{
    const int context = kHelpGeneral + 100 * PageIndex;
    // F1 climbs from the focused control to the first context it meets, so the one on MainTab
    // serves the controls of both pages, while the button carries its own.
    platform::setHelpContext(BnHilfe, context);
    platform::setHelpContext(MainTab, context);
}

void TFEinst::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    bool answered = false;
    // answered becomes true only if FormCloseQuery returns normally; an exception is held by
    // runGuarded and leaves it false.
    runGuarded([&] {
        FormCloseQuery(canClose);
        answered = true;
    });
    // A close query that failed (the settings could not be written) keeps the dialog open.
    if (!answered || !canClose) {
        event->ignore();
        return;
    }
    // The base class ends the modal loop, so exec returns and Init can finish.
    QDialog::closeEvent(event);
}

void TFEinst::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc presses the cancel button, so it closes through the close query like a click.
        BnAbbruch->click();
        return;
    case Qt::Key_F1:
        // Without a context on the way up from the focused control, F1 does nothing; either way
        // the key is not passed on.
        if (const int context = helpContextOf(focusWidget()))
            platform::TApplication::instance()->helpContext(context);
        return;
    default:
        // The base class also turns Enter into a press of the default button, BnOkay.
        QDialog::keyPressEvent(event);
    }
}
