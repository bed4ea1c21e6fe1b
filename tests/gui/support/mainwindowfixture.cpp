// Widget-test support: creating, showing and closing the main window.
#include "mainwindowfixture.h"

#include <QApplication>
#include <QTimer>

// Builds, shows and tears down the main window together with its TestUi. create() must come first,
// because the show functions and edit() dereference window.
void MainWindowFixture::create()
{
    ui = std::make_unique<TestUi>();
    window = std::make_unique<TFMain>();
}

bool MainWindowFixture::show()
{
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

bool MainWindowFixture::showActive()
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
}

bool MainWindowFixture::showWithEditFocus()
{
    if (!showActive() || !QTest::qWaitFor([this] { return !window->Timer1->isActive(); }))
        return false;
    edit()->setFocus();
    // The focus change may need the event loop to run, so it is waited for, not assumed.
    return QTest::qWaitFor([this] { return QApplication::focusWidget() == edit(); });
}

void MainWindowFixture::close()
{
    window.reset();
    ui.reset();
}
