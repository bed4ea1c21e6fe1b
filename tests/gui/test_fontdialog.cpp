// Widget tests of the font dialog: German texts, preset from a whole font, the chosen font, refused entries, the modal run.
#include "platform/dialogs/fontdialog.h"
#include "platform/core/fontrules.h"
#include "platform/dialogs/qtmodalui.h"
#include "fontstyles.h"
#include "testui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

// Lets QTest::addColumn and QFETCH carry the state in a QVariant. The macro has to stand at global
// scope, ahead of the first use.
Q_DECLARE_METATYPE(platform::FontDialogState)

using platform::FontDialog;
using platform::FontDialogState;

namespace {

// Strips the '&' of keyboard shortcuts from labels and buttons, so a text like "&Farbe" is found
// as "Farbe"; group titles are taken as they are. Visibility is not tested, so this works on a
// dialog that was not shown. text() returns a copy, which leaves the widgets unchanged.
QStringList visibleTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text().remove(QLatin1Char('&'));
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        texts << button->text().remove(QLatin1Char('&'));
    for (const QGroupBox* box : dialog.findChildren<QGroupBox*>())
        texts << box->title();
    return texts;
}

// The size is set in points, unlike the default state used for the "start font" row, whose size is
// in pixels.
FontDialogState fontState(const QString& face, int points, bool bold, bool italic, bool underline, bool strikeOut,
                          const QColor& color)
{
    FontDialogState state;
    state.font = QFont(face);
    state.font.setPointSize(points);
    state.font.setBold(bold);
    state.font.setItalic(italic);
    state.font.setUnderline(underline);
    state.font.setStrikeOut(strikeOut);
    state.color = color;
    return state;
}

// Runs QtModalUi's real dialog and acts on it once it is shown; a dialog the action leaves open
// is rejected so that the test cannot hang.
bool runReal(FontDialogState& state, const std::function<void(FontDialog&)>& act)
{
    // Queued before the run and executed by the dialog's own event loop, since runFontDialog
    // returns after the dialog has closed. Capturing by reference works because act outlives that
    // run.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<FontDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(*dialog);
        // After a refused OK this reject is what makes runReal return false; after an accepted one
        // the dialog is hidden already and the result stays true.
        if (dialog->isVisible())
            dialog->reject();
    });
    platform::QtModalUi real;
    return real.runFontDialog(state);
}

}  // namespace

// Presets and choices are tested on a dialog built directly and read through chosen(), without
// showing it. Refusals, OK and Cancel need the modal run and go through runReal.
class FontDialogTest : public QObject {
    Q_OBJECT

private slots:
    void germanTexts()
    {
        // The braces matter: with parentheses this line would declare a function instead of a
        // dialog.
        FontDialog dialog{FontDialogState()};
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Schriftart"));
        const QStringList texts = visibleTexts(dialog);
        for (const char* text : {"Schriftart", "Schriftschnitt", "Schriftgrad", "Darstellung", "Durchgestrichen",
                                 "Unterstrichen", "Farbe", "Beispiel", "OK", "Abbrechen"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        QStringList styles;
        for (int row = 0; row < dialog.styleList()->count(); ++row)
            styles << dialog.styleList()->item(row)->text();
        QCOMPARE(styles, FontDialog::styleNames());
        // The order carries meaning: the row is 2 for bold plus 1 for italic. Other tests here
        // compute both attributes from the row number.
        QCOMPARE(styles, (QStringList{"Standard", "Kursiv", "Fett", "Fett Kursiv"}));
        QCOMPARE(dialog.colorBox()->count(), 16);
        QCOMPARE(dialog.colorBox()->itemText(0), QStringLiteral("Schwarz"));
        // The colour itself is kept as item data beside the German name, and the preset test reads
        // it from there.
        QCOMPARE(dialog.colorBox()->itemData(12).value<QColor>(), QColor(0, 0, 255));
        // The modal test relies on this when it sends Enter to the dialog.
        QVERIFY(dialog.okButton()->isDefault());
    }

    void presetFromWholeFont_data()
    {
        QTest::addColumn<FontDialogState>("preset");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strikeOut");
        QTest::addColumn<QString>("colorName");

        // Bold and italic give row 2 + 1 = 3.
        QTest::newRow("serif bold italic underlined red")
            << fontState("DejaVu Serif", 14, true, true, true, false, QColor(255, 0, 0)) << "DejaVu Serif" << 3
            << "14" << true << false << "Rot";
        // Italic without bold is row 1.
        QTest::newRow("mono italic struck out navy")
            << fontState("DejaVu Sans Mono", 11, false, true, false, true, QColor(0, 0, 128)) << "DejaVu Sans Mono"
            << 1 << "11" << false << true << "Marineblau";
        // A colour outside the list shows under a collective name, while the item data must still
        // hold exactly QColor(1, 2, 3).
        QTest::newRow("bold, a colour of its own")
            << fontState("DejaVu Sans", 9, true, false, false, false, QColor(1, 2, 3)) << "DejaVu Sans" << 2 << "9"
            << false << false << "Benutzerdefiniert";
        // The component's start font: a face this machine lacks shows as the one the font
        // system picks, 13 pixels as 10 points at 96 dots per inch.
        FontDialogState start;
        // Face and size are computed here because they depend on the fonts of the machine. The
        // size follows the usual conversion: 13 * 72 / 96 = 9.75, rounded to 10.
        QTest::newRow("start font") << start << QFontInfo(start.font).family() << 0
                                    << QString::number(platform::fontPointSize(start.font)) << false << false
                                    << "Schwarz";
    }
    // Checks the way in, from state to widgets, and the way back through chosen() without touching
    // a widget in between.
    void presetFromWholeFont()
    {
        QFETCH(FontDialogState, preset);
        QFETCH(QString, face);
        QFETCH(int, style);
        QFETCH(QString, size);
        QFETCH(bool, underline);
        QFETCH(bool, strikeOut);
        QFETCH(QString, colorName);

        FontDialog dialog(preset);
        QCOMPARE(dialog.faceEdit()->text(), face);
        QVERIFY(dialog.faceList()->currentItem());
        QCOMPARE(dialog.faceList()->currentItem()->text(), face);
        QCOMPARE(dialog.styleList()->currentRow(), style);
        QCOMPARE(dialog.sizeEdit()->text(), size);
        QCOMPARE(dialog.underlineBox()->isChecked(), underline);
        QCOMPARE(dialog.strikeOutBox()->isChecked(), strikeOut);
        QCOMPARE(dialog.colorBox()->currentText(), colorName);
        // The name alone would not do: "Benutzerdefiniert" says nothing about which colour is
        // meant.
        QCOMPARE(dialog.colorBox()->currentData().value<QColor>(), preset.color);

        // Taken unchanged, the font comes back whole (the missing face as the one shown).
        const FontDialogState back = dialog.chosen();
        QCOMPARE(back.font.family(), face);
        // This holds for the start font too: its size goes in as pixels and comes back in points.
        QCOMPARE(back.font.pointSize(), size.toInt());
        // Undoes the row numbering: row 3 is bold (3 >= 2) and italic (3 % 2 == 1), row 2 is bold
        // without italic, row 1 italic without bold.
        QCOMPARE(back.font.bold(), style >= 2);
        QCOMPARE(back.font.italic(), style % 2 == 1);
        QCOMPARE(back.font.underline(), underline);
        QCOMPARE(back.font.strikeOut(), strikeOut);
        QCOMPARE(back.color, preset.color);
    }

    // Works on the widgets as a user would and reads the result while the dialog is still open, so
    // OK plays no part here.
    void choiceGivesWholeFontAndSample()
    {
        FontDialog dialog{FontDialogState()};
        const QList<QListWidgetItem*> serif = dialog.faceList()->findItems("DejaVu Serif", Qt::MatchExactly);
        // The test needs this face installed; first() on an empty list would not be valid.
        QVERIFY(!serif.isEmpty());
        dialog.faceList()->setCurrentItem(serif.first());
        // Choosing in the list must carry the name over to the edit field.
        QCOMPARE(dialog.faceEdit()->text(), QStringLiteral("DejaVu Serif"));
        dialog.styleList()->setCurrentRow(3);
        // Cleared first, or the typed digits would join the preset size.
        dialog.sizeEdit()->clear();
        QTest::keyClicks(dialog.sizeEdit(), "17");
        dialog.underlineBox()->setChecked(true);
        dialog.strikeOutBox()->setChecked(true);
        // The entry "Grün" stands for the dark green (0, 128, 0), not for full green.
        dialog.colorBox()->setCurrentIndex(dialog.colorBox()->findText("Grün"));

        const FontDialogState state = dialog.chosen();
        QCOMPARE(state.font.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(state.font.pointSize(), 17);
        QVERIFY(state.font.bold());
        QVERIFY(state.font.italic());
        QVERIFY(state.font.underline());
        QVERIFY(state.font.strikeOut());
        QCOMPARE(state.color, QColor(0, 128, 0));

        // The sample label shows the choice at once: it has the same font that chosen() returns,
        // and the colour is set as its text colour in the palette.
        QCOMPARE(dialog.sample()->font(), state.font);
        QCOMPARE(dialog.sample()->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        QCOMPARE(dialog.sample()->text(), QStringLiteral("AaBbYyZz"));

        // Typing the start of a face selects it in the list; the case does not matter.
        dialog.faceEdit()->clear();
        // The final "m" matters, because "dejavu sans" alone would also fit the plain face.
        QTest::keyClicks(dialog.faceEdit(), "dejavu sans m");
        QCOMPARE(dialog.faceList()->currentItem()->text(), QStringLiteral("DejaVu Sans Mono"));
        QTest::keyClicks(dialog.faceEdit(), "ono");
        // The field now holds "dejavu sans mono" in lower case, yet the state gets the spelling of
        // the list.
        QCOMPARE(dialog.chosen().font.family(), QStringLiteral("DejaVu Sans Mono"));
    }

    // The message column holds just the beginning of the expected text. An unknown and an empty
    // face share one message, as do an empty size and 0.
    void refusedEntriesKeepTheDialogOpen_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown face") << "Keine Solche Schrift" << "10" << "Es gibt keine Schriftart";
        QTest::newRow("empty face") << "" << "10" << "Es gibt keine Schriftart";
        QTest::newRow("empty size") << "DejaVu Sans" << "" << "Der Schriftgrad muss";
        QTest::newRow("size 0") << "DejaVu Sans" << "0" << "Der Schriftgrad muss";
    }
    void refusedEntriesKeepTheDialogOpen()
    {
        QFETCH(QString, face);
        QFETCH(QString, size);
        QFETCH(QString, message);
        // The refusal's message is read from ui.messages below, so ui must exist before the dialog
        // runs.
        TestUi ui;
        FontDialogState state = fontState("DejaVu Sans", 12, false, false, false, false, Qt::black);
        // runReal takes the state by reference, so a copy is needed to show that a refused entry
        // did not reach it.
        const FontDialogState before = state;
        bool stayedOpen = false;
        const bool ok = runReal(state, [&](FontDialog& dialog) {
            dialog.faceEdit()->setText(face);
            dialog.sizeEdit()->setText(size);
            dialog.okButton()->click();
            // Read directly after the click: an accepted dialog would already be hidden here.
            // runReal then rejects the open dialog, which is why ok is false.
            stayedOpen = dialog.isVisible();
        });
        QVERIFY(stayedOpen);
        QVERIFY(!ok);
        QCOMPARE(state.font, before.font);
        // One refused click gives exactly one message.
        QCOMPARE(ui.messages.size(), size_t(1));
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Schriftart"));
        QVERIFY2(ui.messages[0].text.startsWith(message), qPrintable(ui.messages[0].text));
    }

    void modalRunAnswersOkAndCancel()
    {
        FontDialogState state = fontState("DejaVu Sans", 12, false, false, false, false, Qt::black);
        // Enter presses OK.
        QVERIFY(runReal(state, [](FontDialog& dialog) {
            dialog.styleList()->setCurrentRow(2);
            dialog.colorBox()->setCurrentIndex(9);
            // The key goes to the dialog, not to the button; QDialog passes Enter on to its
            // default button.
            QTest::keyClick(&dialog, Qt::Key_Return);
        }));
        QVERIFY(state.font.bold());
        QCOMPARE(state.color, QColor(255, 0, 0));
        QCOMPARE(state.font.family(), QStringLiteral("DejaVu Sans"));

        // Esc and "Abbrechen" change nothing.
        const FontDialogState before = state;
        QVERIFY(!runReal(state, [](FontDialog& dialog) {
            // Something is changed before the cancel; otherwise a dialog that wrote its state back
            // anyway would go unnoticed.
            dialog.underlineBox()->setChecked(true);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }));
        QVERIFY(!runReal(state, [](FontDialog& dialog) {
            dialog.underlineBox()->setChecked(true);
            dialog.cancelButton()->click();
        }));
        QCOMPARE(state.font, before.font);
        QCOMPARE(state.color, before.color);
    }

    void classLibraryFontRules()
    {
        // Setting the settings' variables onto a font.
        QFont font(QStringLiteral("DejaVu Serif"));
        // The font starts with attributes set that the call below takes no argument for, so that
        // their clearing can be seen.
        font.setPointSize(20);
        font.setItalic(true);
        font.setUnderline(true);
        font.setStrikeOut(true);
        platform::setFontProperties(font, QString(), 0, true);
        QCOMPARE(font.family(), QStringLiteral("DejaVu Serif"));  // an empty name keeps the face
        QCOMPARE(font.pointSize(), QApplication::font().pointSize());  // 0: the default height
        QVERIFY(font.bold());
        // Italic, underline and strike-out are cleared by the call, while the face is kept when no
        // name is given.
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
        platform::setFontProperties(font, QStringLiteral("DejaVu Sans"), 15, false);
        QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(font.pointSize(), 15);
        QVERIFY(!font.bold());

        // Exactly bold, and nothing else, counts as bold.
        for (const FontStyleCase& s : kFontStyleCases) {
            QFont styled;
            styled.setBold(s.bold);
            styled.setItalic(s.italic);
            styled.setUnderline(s.underline);
            styled.setStrikeOut(s.strikeOut);
            QCOMPARE(platform::isExactlyBold(styled), s.exactlyBold);
        }

        // Sizes given in pixels are reported in points, rounded as the class library does.
        QCOMPARE(platform::fontPointSize(platform::layoutFont("System", 13)), 10);
        QCOMPARE(platform::fontPointSize(platform::layoutFont("System", 16)), 12);

        // Colour values are 0x00BBGGRR.
        QCOMPARE(platform::colorFromValue(0x000000FF), QColor(255, 0, 0));
        // Read from the low byte up: 0x20 is red, 0x40 green, 0x80 blue. The next check takes the
        // same colour back to the same number.
        QCOMPARE(platform::colorFromValue(0x00804020), QColor(0x20, 0x40, 0x80));
        QCOMPARE(platform::colorValue(QColor(0x20, 0x40, 0x80)), 0x00804020);
        QCOMPARE(platform::colorValue(Qt::black), 0);
    }
};

TARNEX_TEST_MAIN(FontDialogTest)
#include "test_fontdialog.moc"
