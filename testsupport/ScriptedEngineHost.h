#pragma once

#include "engine/host/IEngineHost.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sg::test {

// A host for tests: records every call in order and answers from scripts given in advance. A
// question or a password dialog that finds its script empty throws std::logic_error, so that a
// test sees a dialog it did not expect. ProcessEvents runs a hook, so a test can act "while the
// job runs" (cancel it, for example).
class ScriptedEngineHost : public IEngineHost {
public:
    enum class CallKind { Warning, Message, Question, ShowWait, HideWait, PdfPassword, ProcessEvents, Error };

    struct Event {
        CallKind Call;
        std::string Text;       // message, wait text, or the PDF file name of the password dialog
        std::string ErrorText;  // Error: DescribeException of the exception, when there was one

        bool operator==(const Event&) const = default;
    };

    void ScriptQuestion(THostAnswer answer) { questions_.push_back(answer); }
    void ScriptPdfPassword(std::optional<std::string> password) { passwords_.push_back(std::move(password)); }
    std::function<void()> OnProcessEvents;

    void ShowWarning(const std::string& message) override;
    void ShowMessage(const std::string& message) override;
    THostAnswer AskQuestion(const std::string& message, bool withCancel) override;
    void ShowWaitWindow(const std::string& text) override;
    void HideWaitWindow() override;
    std::optional<std::string> AskPdfPassword(const std::string& fileName, const std::string& proposed) override;
    void ProcessEvents() override;
    void ShowError(const std::string& message, const std::exception* error) override;

    const std::vector<Event>& Events() const { return events_; }
    // The texts of the recorded calls of one kind, in order.
    std::vector<std::string> Texts(CallKind call) const;
    int Count(CallKind call) const;
    bool WaitWindowVisible() const { return waitVisible_; }
    // The password proposed to the last password dialog.
    const std::string& LastProposedPassword() const { return lastProposed_; }
    // True when every scripted answer was used.
    bool ScriptsUsed() const { return questions_.empty() && passwords_.empty(); }

private:
    std::vector<Event> events_;
    std::deque<THostAnswer> questions_;
    std::deque<std::optional<std::string>> passwords_;
    bool waitVisible_ = false;
    std::string lastProposed_;
};

}  // namespace sg::test
