// The real warning, error and input boxes: their look, their answers, and the focus coming back.
#include "base/messages.h"
#include "testui.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

// Runs the action on the modal box as soon as it shows. The action closes the box; when a check
// inside it fails first, the box is closed here so that the test goes on.
void whenModal(std::function<void(QWidget*)> action)
{
    // The timer is armed before the box exists. The calling test goes on to ShowWarning(),
    // ShowError() or InputString(), which blocks, and the event loop of that box then delivers the
    // timeouts.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // Both captures are copies because whenModal() has long returned when the timeout fires. The
    // action itself may hold references to locals of the test, since the test is still waiting
    // inside the box call.
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        // The timer stops before the action runs: an action that waits with QTRY_COMPARE spins the
        // event loop, and a further timeout would start it a second time on the same box.
        poll->stop();
        poll->deleteLater();
        // A failing QVERIFY or QCOMPARE in the action returns from the lambda alone, so control
        // comes back here with the box still open.
        action(box);
        // The pointer is compared before it is used, so a box that the action has already closed
        // is left alone.
        if (QApplication::activeModalWidget() == box)
            box->close();
    });
    poll->start();
}

// The caption must match exactly, with case and any ampersand; a hidden button counts as absent
// and gives nullptr.
QPushButton* button(QWidget* box, const QString& text)
{
    for (QPushButton* candidate : box->findChildren<QPushButton*>())
        if (candidate->text() == text && candidate->isVisible())
            return candidate;
    return nullptr;
}

// Sorted, so that a comparison does not depend on the order in which the box created its buttons:
// "Abbrechen" comes before "OK".
QStringList buttonTexts(QWidget* box)
{
    QStringList texts;
    for (QPushButton* candidate : box->findChildren<QPushButton*>())
        if (candidate->isVisible())
            texts << candidate->text();
    texts.sort();
    return texts;
}

}  // namespace

// Each test hands its checks to whenModal() first and then makes the blocking call. What has to be
// judged after the box is gone travels through locals such as seen.
class MessagesTest : public QObject {
    Q_OBJECT

    // A window of the program with two entry fields; the second has the focus before each box.
    std::unique_ptr<QWidget> window;
    // This field is the decoy: focus that merely returned to the start of the tab order would land
    // here and fail checkFocusCameBack(). Both fields belong to the window, so the pointers are
    // good from init() to cleanup().
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;

    // Activation and focus arrive through events after the box has closed, hence the retrying
    // comparisons. The last check makes sure that the modal run did not leave the window disabled.
    void checkFocusCameBack()
    {
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        QTRY_COMPARE(QApplication::focusWidget(), second);
        QVERIFY(window->isEnabled());
    }

private slots:
    void init()
    {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        first = new QLineEdit(window.get());
        second = new QLineEdit(window.get());
        column->addWidget(first);
        column->addWidget(second);
        window->show();
        window->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // wait has to come before the focus check below.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        second->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), second);
    }
    void cleanup() { window.reset(); }

    // The icon travels as int and is compared as int, so one column serves both functions.
    void messageBoxesShowIconCaptionLinesAndOneButton_data()
    {
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("icon");
        QTest::newRow("ShowWarning") << true << int(QMessageBox::Warning);
        QTest::newRow("ShowError") << false << int(QMessageBox::Critical);
    }
    void messageBoxesShowIconCaptionLinesAndOneButton()
    {
        QFETCH(bool, warning);
        QFETCH(int, icon);
        // Set inside the action once the box has the right type. Without it, a call that showed no
        // box would skip every check in the lambda and still pass.
        bool seen = false;
        whenModal([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box);
            seen = true;
            QCOMPARE(box->windowTitle(), QStringLiteral("Öffnen"));
            QCOMPARE(int(box->icon()), icon);
            // CR LF between the parts: each part on a line of its own, shown as plain text.
            QCOMPARE(box->text(), QStringLiteral("Die Datei\n/tmp/a&b <c>.txt\nexistiert nicht"));
            QCOMPARE(box->textFormat(), Qt::PlainText);
            // Exactly one visible button is allowed, so an extra "Abbrechen" would fail here.
            QCOMPARE(buttonTexts(box), QStringList{QStringLiteral("OK")});
            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
            QVERIFY(!window->isEnabled() || QApplication::activeModalWidget() == box);
            // This click ends the blocking call below; execution then continues behind
            // ShowWarning() or ShowError().
            QTest::mouseClick(button(box, QStringLiteral("OK")), Qt::LeftButton);
        });
        // In rich text <c> would be read as a tag, and in a button or menu caption the ampersand
        // would mark a mnemonic. The box has to keep both as they are and turn each CR LF into a
        // single LF.
        const QString text = QStringLiteral("Die Datei\r\n/tmp/a&b <c>.txt\r\nexistiert nicht");
        if (warning)
            ShowWarning(QStringLiteral("Öffnen"), text);
        else
            ShowError(QStringLiteral("Öffnen"), text);
        QVERIFY(seen);
        checkFocusCameBack();
    }

    void messageBoxClosesByEnterAndEsc()
    {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            bool seen = false;
            // Each pass arms a new poll, because one poll serves one box and then deletes itself.
            whenModal([&](QWidget* box) {
                seen = true;
                // The key goes to the box, not to its button, so the box has to map both Return
                // and Escape to closing.
                QTest::keyClick(box, key);
            });
            ShowWarning(QStringLiteral("Suchen"), QStringLiteral("Nicht gefunden"));
            QVERIFY(seen);
            checkFocusCameBack();
        }
    }

    void inputBoxLooksAsTheClassLibrarysBox()
    {
        const QString prompt = QStringLiteral(
            "Geben Sie die Nummer der Zeile ein, zu der gesprungen werden soll, und bestätigen Sie mit OK");
        bool seen = false;
        whenModal([&](QWidget* widget) {
            auto* box = qobject_cast<QDialog*>(widget);
            QVERIFY(box);
            seen = true;
            QCOMPARE(box->windowTitle(), QStringLiteral("Gehe zu"));
            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
            // Fixed size, centred on the screen.
            QCOMPARE(box->minimumSize(), box->maximumSize());
            // Centred on the screen; the window frame is not known before the box shows, so its
            // few pixels may tip the balance.
            const QRect screen = box->screen()->availableGeometry();
            // The tolerance applies to the sum of both distances: an offset of (3, -5) gives 8 and
            // passes, (5, 4) gives 9 and fails.
            const QPoint offset = box->frameGeometry().center() - screen.center();
            QVERIFY2(offset.manhattanLength() <= 8,
                     qPrintable(QStringLiteral("box centre off by %1,%2").arg(offset.x()).arg(offset.y())));
            auto* label = box->findChild<QLabel*>();
            QVERIFY(label);
            QCOMPARE(label->text(), prompt);
            QVERIFY(label->wordWrap());
            // The long prompt wraps inside the box instead of widening it.
            QVERIFY(label->height() > label->fontMetrics().height());
            QVERIFY(label->geometry().right() < box->width());
            auto* edit = box->findChild<QLineEdit*>();
            QVERIFY(edit);
            QCOMPARE(edit->maxLength(), 255);
            QCOMPARE(edit->text(), QStringLiteral("17"));
            // The preset comes up fully selected, so the first key typed replaces it.
            QCOMPARE(edit->selectedText(), QStringLiteral("17"));
            QTRY_COMPARE(QApplication::focusWidget(), edit);
            QCOMPARE(buttonTexts(box), (QStringList{QStringLiteral("Abbrechen"), QStringLiteral("OK")}));
            // Being the default button is what makes Enter in the entry field count as OK.
            QVERIFY(button(box, QStringLiteral("OK"))->isDefault());
            QVERIFY(!button(box, QStringLiteral("Abbrechen"))->isDefault());
            QTest::mouseClick(button(box, QStringLiteral("OK")), Qt::LeftButton);
        });
        // InputString() blocks while the action above runs. OK without typing hands the preset
        // back unchanged.
        QCOMPARE(InputString(prompt, QStringLiteral("Gehe zu"), QStringLiteral("17")), QStringLiteral("17"));
        QVERIFY(seen);
        checkFocusCameBack();
    }

    void inputBoxAnswers_data()
    {
        QTest::addColumn<QString>("typed");  // replaces the selected preset; null: nothing typed
        QTest::addColumn<QString>("close");  // "OK", "Enter", "Abbrechen", "Esc" or "close box"
        QTest::addColumn<QString>("result");
        QTest::newRow("OK keeps blanks") << QStringLiteral("  42 ") << "OK" << QStringLiteral("  42 ");
        QTest::newRow("Enter is OK") << QStringLiteral("7") << "Enter" << QStringLiteral("7");
        // A null QString sends no key at all and leaves the preset in place; the empty string of
        // the next row presses Delete and clears the field.
        QTest::newRow("OK unchanged") << QString() << "OK" << QStringLiteral("17");
        QTest::newRow("OK empty") << QStringLiteral("") << "OK" << QString();
        // In the three cancelling rows 99 has been typed before the box closes. The result is
        // empty, neither the typed 99 nor the preset 17.
        QTest::newRow("Abbrechen") << QStringLiteral("99") << "Abbrechen" << QString();
        QTest::newRow("Esc") << QStringLiteral("99") << "Esc" << QString();
        QTest::newRow("close box") << QStringLiteral("99") << "close box" << QString();
    }
    void inputBoxAnswers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, close);
        QFETCH(QString, result);
        bool seen = false;
        whenModal([&](QWidget* box) {
            seen = true;
            auto* edit = box->findChild<QLineEdit*>();
            // The preset is selected and the field focused before any key is sent, otherwise
            // Delete might not find the selection it is meant to remove.
            QTRY_COMPARE(QApplication::focusWidget(), edit);
            if (!typed.isNull()) {
                // Typing replaces the selected preset.
                QTest::keyClick(edit, Qt::Key_Delete);
                QTest::keyClicks(edit, typed);
            }
            // These two values double as button captions, so they go to button() unchanged.
            if (close == QLatin1String("OK") || close == QLatin1String("Abbrechen"))
                QTest::mouseClick(button(box, close), Qt::LeftButton);
            else if (close == QLatin1String("Enter"))
                QTest::keyClick(edit, Qt::Key_Return);
            else if (close == QLatin1String("Esc"))
                QTest::keyClick(edit, Qt::Key_Escape);
            else
                box->close();
        });
        const QString answer = InputString(QStringLiteral("Zeile:"), QStringLiteral("Gehe zu"), QStringLiteral("17"));
        QVERIFY(seen);
        // QString compares null and empty as equal, so rows with QString() as result accept
        // either. The test does not tell a cancelled box from OK on an empty field.
        QCOMPARE(answer, result);
        QCOMPARE(answer.isNull() || answer.isEmpty(), result.isEmpty());
        checkFocusCameBack();
    }

    void inputBoxTakesAtMost255Characters()
    {
        whenModal([&](QWidget* box) {
            auto* edit = box->findChild<QLineEdit*>();
            QTest::keyClick(edit, Qt::Key_End);
            // Of the 300 characters the field takes 255 and drops the last 45. The preset is
            // empty, so the answer consists of exactly 255 typed characters.
            QTest::keyClicks(edit, QString(300, QLatin1Char('x')));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        // No seen flag is needed here: without a box there would be no typed text to return.
        QCOMPARE(InputString(QStringLiteral("Text:"), QStringLiteral("Lang"), QString()), QString(255, QLatin1Char('x')));
    }
};

// The class declares Q_OBJECT in a .cpp file, so the moc output has to be included behind it.
TARNEX_TEST_MAIN(MessagesTest)
#include "test_messages.moc"
