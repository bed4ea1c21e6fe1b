// The application object: title, help file, hint event, message boxes and the default error handler.
#pragma once

#include "platform/dialogs/modalui.h"

#include <QApplication>
#include <QString>
#include <QTranslator>
#include <exception>
#include <functional>

namespace platform {

// Name of the QAction/QMenu property that carries a menu entry's help context.
inline constexpr const char* kHelpContextProperty = "helpContext";
// Gives a menu entry, menu or control its help context; a negative context gives it none.
void setHelpContext(QObject* object, int context);

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    static TApplication* instance();

    // The program's name on the task bar; never appended to window captions.
    void setTitle(const QString& title);
    QString title() const { return title_; }

    void setHelpFile(const QString& helpFile) { helpFile_ = helpFile; }
    QString helpFile() const { return helpFile_; }
    // Opens the help file at a context; a missing file gives a German error box.
    void helpContext(int context);

    // The hint of the menu entry or control under the mouse; OnHint is raised when it changes.
    QString hint() const { return hint_; }
    void setOnHint(std::function<void()> handler) { onHint_ = std::move(handler); }

    // The message box of the application object, modal for the whole program.
    void messageBox(const QString& caption, const QString& text, MessageIcon icon);

    // The default error handler: shows the error's text in an error box, the program goes on.
    void showException(const std::exception& error);
    // Runs a handler so that no exception leaves it; errors go to the default handler.
    template <typename F>
    void guarded(F&& handler)
    {
        try {
            handler();
        } catch (const std::exception& error) {
            showException(error);
        }
    }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void setHint(const QString& hint);

    QTranslator toolkitTexts_;
    QString title_;
    QString helpFile_;
    QString hint_;
    std::function<void()> onHint_;
};

}  // namespace platform
