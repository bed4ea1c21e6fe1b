// Widget-test support: the scripted modal interface.
#include "testui.h"

// Shows nothing and returns at once, so the calling code runs on and the test checks the recorded
// entries afterwards.
void TestUi::messageBox(const QString& caption, const QString& text, platform::MessageIcon icon)
{
    messages.push_back({caption, text, icon});
}

platform::ConfirmResult TestUi::confirm(const QString& text)
{
    confirmTexts << text;
    // The question is already recorded here, so one without a queued answer still shows up in
    // confirmTexts.
    if (confirmAnswers.empty())
        return platform::ConfirmResult::Cancel;
    const auto answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

bool TestUi::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    // One entry holds both parts: caption "A" and prompt "B" give "A|B".
    inputPrompts << caption + QLatin1Char('|') + prompt;
    if (inputAnswers.empty())
        return false;
    const Input answer = inputAnswers.front();
    inputAnswers.pop_front();
    // On a cancelled answer the caller's value stays as it was, even if the answer carries text.
    if (answer.ok)
        value = answer.text;
    return answer.ok;
}

bool TestUi::runOpenDialog(platform::FileDialogState& state)
{
    // Copied before the callback can change the state, so the record keeps what the caller
    // prepared.
    openRequests.push_back(state);
    if (openAnswers.empty())
        return false;
    auto answer = std::move(openAnswers.front());
    openAnswers.pop_front();
    return answer(state);
}

bool TestUi::runSaveDialog(platform::FileDialogState& state)
{
    saveRequests.push_back(state);
    if (saveAnswers.empty())
        return false;
    // Taken off the queue before it runs, so a callback that opens another save dialog gets the
    // next answer, not itself.
    auto answer = std::move(saveAnswers.front());
    saveAnswers.pop_front();
    return answer(state);
}

void TestUi::showHelp(const QString& helpFile, int context) { helpCalls.emplace_back(helpFile, context); }

bool TestUi::runFontDialog(platform::FontDialogState& state)
{
    fontRequests.push_back(state);
    if (fontAnswers.empty())
        return false;
    auto answer = std::move(fontAnswers.front());
    fontAnswers.pop_front();
    return answer(state);
}

// The three system dialogs share one answer, which is not used up by a call.
bool TestUi::runPrinterSetupDialog()
{
    ++printerSetupRuns;
    return systemDialogAnswer;
}

bool TestUi::runConnectNetworkDriveDialog()
{
    ++connectNetworkDriveRuns;
    return systemDialogAnswer;
}

bool TestUi::runDisconnectNetworkDriveDialog()
{
    ++disconnectNetworkDriveRuns;
    return systemDialogAnswer;
}
