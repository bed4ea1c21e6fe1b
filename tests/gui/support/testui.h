// Widget-test support: a modal interface answered by the test, and a test main with the application object.
#pragma once

#include "platform/ui/application.h"
#include "platform/dialogs/modalui.h"

#include <QStringList>
#include <QTest>
#include <deque>
#include <functional>

// Answers every modal interaction from queues the test fills, and records what was shown.
class TestUi : public platform::ModalUi {
public:
    TestUi() { platform::setModalUi(this); }
    ~TestUi() override { platform::setModalUi(nullptr); }

    struct Message {
        QString caption;
        QString text;
        platform::MessageIcon icon;
    };
    std::vector<Message> messages;
    QStringList confirmTexts;
    std::deque<platform::ConfirmResult> confirmAnswers;  // default when empty: Cancel

    // Input query: each answer is (ok, text); default when empty: cancelled.
    struct Input {
        bool ok;
        QString text;
    };
    std::deque<Input> inputAnswers;
    QStringList inputPrompts;

    // File dialogs: a callback sees the prepared state and answers (true = OK, set fileName).
    std::deque<std::function<bool(platform::FileDialogState&)>> openAnswers;
    std::deque<std::function<bool(platform::FileDialogState&)>> saveAnswers;
    std::vector<platform::FileDialogState> openRequests;
    std::vector<platform::FileDialogState> saveRequests;

    std::vector<std::pair<QString, int>> helpCalls;

    // Font dialog: a callback sees the preset state and answers (true = OK, change the state).
    std::deque<std::function<bool(platform::FontDialogState&)>> fontAnswers;
    std::vector<platform::FontDialogState> fontRequests;

    void messageBox(const QString& caption, const QString& text, platform::MessageIcon icon) override;
    platform::ConfirmResult confirm(const QString& text) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool runOpenDialog(platform::FileDialogState& state) override;
    bool runSaveDialog(platform::FileDialogState& state) override;
    void showHelp(const QString& helpFile, int context) override;
    bool runFontDialog(platform::FontDialogState& state) override;

    // Printer set-up and network-drive dialogs: how often each ran, and the answer each gives.
    int printerSetupRuns = 0;
    int connectNetworkDriveRuns = 0;
    int disconnectNetworkDriveRuns = 0;
    bool systemDialogAnswer = false;
    bool runPrinterSetupDialog() override;
    bool runConnectNetworkDriveDialog() override;
    bool runDisconnectNetworkDriveDialog() override;
};

// A Qt Test main that creates the editor's application object first.
#define TARNEX_TEST_MAIN(TestClass)                 \
    int main(int argc, char** argv)                 \
    {                                               \
        platform::TApplication app(argc, argv);     \
        app.setTitle(QStringLiteral("Tarnex"));     \
        TestClass test;                             \
        return QTest::qExec(&test, argc, argv);     \
    }
