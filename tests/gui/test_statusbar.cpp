// The status bar of the main window: the line display on key releases, the hints of buttons and
// menu entries, and the typed Tab that goes in as a blank.
#include "base/exedir.h"
#include "editor/Main.h"
#include "platform/editarea/memo.h"
#include "platform/ui/statusbar.h"
#include "mainwindowfixture.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <memory>

class StatusBarTest : public QObject, public MainWindowFixture {
    Q_OBJECT

    QTemporaryDir config;

    QString panel(int index) { return window->StatusBar1->panelText(index); }

    void focus(QWidget* widget)
    {
        widget->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), widget);
    }

private slots:
    void init()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        InitializeBase();
        create();
        QVERIFY(showWithEditFocus());
    }
    void cleanup()
    {
        close();
    }

    // The display shows the line of the selection start after the keys that move it are released.
    void lineDisplayAfterKeys_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QList<int>>("keys");  // each key with its modifiers, clicked in turn
        QTest::addColumn<QString>("display");
        const int shiftDown = int(Qt::ShiftModifier) | Qt::Key_Down;
        QTest::newRow("empty text, Shift released") << QByteArray() << 0 << QList<int>{Qt::Key_Shift} << "Zeile: 1";
        QTest::newRow("caret at 0, Ctrl released") << QByteArray("a\r\nb") << 0 << QList<int>{Qt::Key_Control}
                                                   << "Zeile: 1";
        QTest::newRow("arrow down") << QByteArray("a\r\nb\r\nc") << 0 << QList<int>{Qt::Key_Down, Qt::Key_Down}
                                    << "Zeile: 3";
        QTest::newRow("behind the final break") << QByteArray("ab\r\ncd\r\n") << 0
                                                << QList<int>{int(Qt::ControlModifier) | Qt::Key_End} << "Zeile: 3";
        QTest::newRow("downward selection shows its start")
            << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8") << 6
            << QList<int>{shiftDown, shiftDown, shiftDown, shiftDown} << "Zeile: 3";
        QTest::newRow("Ctrl+Y deletes and shows the new line")
            << QByteArray("a\r\nb\r\nc\r\nd") << 6 << QList<int>{int(Qt::ControlModifier) | Qt::Key_Y} << "Zeile: 3";
    }
    void lineDisplayAfterKeys()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, caret);
        QFETCH(QList<int>, keys);
        memo().setText(text);
        memo().setSelStart(caret);
        QCOMPARE(panel(0), QStringLiteral(" "));
        for (int key : keys) {
            const auto modifiers = Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask));
            const auto code = Qt::Key(key & ~int(Qt::KeyboardModifierMask));
            if (code == Qt::Key_Shift || code == Qt::Key_Control)
                QTest::keyRelease(edit(), code);  // the modifier alone, released
            else
                QTest::keyClick(edit(), code, modifiers);
        }
        QTEST(panel(0), "display");
    }

    void typingShowsTheLine()
    {
        QTest::keyClicks(edit(), "ab");
        QCOMPARE(panel(0), QStringLiteral("Zeile: 1"));
        QTest::keyClick(edit(), Qt::Key_Return);
        QTest::keyClicks(edit(), "c");
        QCOMPARE(memo().text(), QByteArray("ab\r\nc"));
        QCOMPARE(panel(0), QStringLiteral("Zeile: 2"));
    }

    // A held key repeats: each repeat brings a press and a release marked as repeated. The display
    // changes only when the key is let go.
    void heldKeyShowsTheLineWhenReleased()
    {
        memo().setText("1\r\n2\r\n3\r\n4\r\n5");
        auto send = [this](QEvent::Type type, bool repeated) {
            QKeyEvent event(type, Qt::Key_Down, Qt::NoModifier, QString(), repeated);
            QApplication::sendEvent(edit(), &event);
        };
        send(QEvent::KeyPress, false);
        for (int i = 0; i < 3; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        QCOMPARE(memo().selStart(), 12);
        QCOMPARE(panel(0), QStringLiteral(" "));
        send(QEvent::KeyRelease, false);
        QCOMPARE(panel(0), QStringLiteral("Zeile: 5"));
    }

    // A key released in the format box shows the edit area's line.
    void keyInTheFormatBoxShowsTheEditAreasLine()
    {
        memo().setText("a\r\nb\r\nc");
        memo().setSelStart(4);
        focus(window->cbDateiformat);
        QTest::keyRelease(window->cbDateiformat, Qt::Key_Shift);
        QCOMPARE(panel(0), QStringLiteral("Zeile: 2"));
    }

    // Commands chosen with the mouse, and clicks into the edit area, leave the display as it was.
    void mouseLeavesTheDisplay()
    {
        memo().setText("a\r\nb\r\nc");
        memo().setSelStart(6);
        window->menuAction(QStringLiteral("MnAktuelleZeileloeschen"))->trigger();
        QCOMPARE(memo().text(), QByteArray("a\r\nb\r\n"));
        QTest::mouseClick(window->BnPaste, Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractScrollArea*>(edit())->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(panel(0), QStringLiteral(" "));
        // A release over the window's own surface refreshes it.
        memo().setSelStart(3);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(panel(0), QStringLiteral("Zeile: 2"));
    }

    // Pointing at a button shows its hint, the same text as its tooltip; moving on empties it.
    void buttonHints()
    {
        const QList<QToolButton*> buttons = window->Panel1->findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 8);
        for (QToolButton* button : buttons) {
            QTest::mouseMove(button);
            QTRY_COMPARE(panel(3), button->toolTip());
            QVERIFY(!panel(3).isEmpty());
        }
        QTest::mouseMove(window->BnSaveFile);
        QTRY_COMPARE(panel(3), QStringLiteral("Datei speichern (^S)"));
        QTest::mouseMove(edit(), QPoint(20, 20));
        QTRY_COMPARE(panel(3), QString());
    }

    // Opening a menu shows the menu's hint, highlighting an entry the entry's; an entry without one
    // empties the panel, and so does closing the menu.
    void menuHints()
    {
        QMenu* menu = window->MainDatei;
        window->menuBar()->setActiveAction(menu->menuAction());
        QTRY_VERIFY(menu->isVisible());
        QTRY_COMPARE(panel(3), QString::fromUtf8("Menü Datei"));
        menu->setActiveAction(window->menuAction(QStringLiteral("MnNeu")));
        QTRY_COMPARE(panel(3), QStringLiteral("Neue Datei erzeugen"));
        menu->setActiveAction(window->menuAction(QStringLiteral("MnSpeichern1")));
        QTRY_COMPARE(panel(3), QString());
        menu->setActiveAction(window->menuAction(QStringLiteral("MnExit")));
        QTRY_COMPARE(panel(3), QStringLiteral("Das Programm beenden"));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QTRY_COMPARE(panel(3), QString());
    }

    // Ctrl+I types a Tab character: it goes in as a blank; a pasted Tab stays a Tab.
    void typedTabBecomesABlank()
    {
        memo().setText("ab");
        memo().setSelStart(1);
        QTest::sendKeyEvent(QTest::Click, edit(), Qt::Key_I, QStringLiteral("\t"), Qt::ControlModifier);
        QCOMPARE(memo().text(), QByteArray("a b"));
        QCOMPARE(memo().selStart(), 2);
        QGuiApplication::clipboard()->setText(QStringLiteral("\t"));
        QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo().text(), QByteArray("a \tb"));
    }

    // In the format box the blank selects nothing and opens nothing.
    void typedTabInTheFormatBox()
    {
        focus(window->cbDateiformat);
        QTest::sendKeyEvent(QTest::Click, window->cbDateiformat, Qt::Key_I, QStringLiteral("\t"),
                            Qt::ControlModifier);
        QCOMPARE(window->cbDateiformat->currentIndex(), 1);
        QTest::qWait(50);
        QVERIFY(!window->cbDateiformat->view()->isVisible());
        QCOMPARE(memo().text(), QByteArray());
    }
};

TARNEX_TEST_MAIN(StatusBarTest)
#include "test_statusbar.moc"
