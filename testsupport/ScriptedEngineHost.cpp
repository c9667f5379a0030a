/*
 * Implements the recording host. Each override first appends an Event, so a call is recorded even
 * when its script then throws. Questions and PDF passwords are answered from FIFO queues in the
 * order the test scripted them. waitVisible_ follows the last Show or Hide call. Texts and Count
 * filter the recorded events afterwards.
 */
#include "testsupport/ScriptedEngineHost.h"

#include "engine/host/THeadlessEngineHost.h"

#include <algorithm>
#include <stdexcept>

namespace sg::test {

void ScriptedEngineHost::ShowWarning(const std::string& message) {
    events_.push_back({CallKind::Warning, message, {}});
}

void ScriptedEngineHost::ShowMessage(const std::string& message) {
    events_.push_back({CallKind::Message, message, {}});
}

THostAnswer ScriptedEngineHost::AskQuestion(const std::string& message, bool withCancel) {
    events_.push_back({CallKind::Question, message, {}});
    // The throw comes after the push, so the unexpected question still shows in Events.
    if (questions_.empty()) throw std::logic_error("unexpected question: " + message);
    const THostAnswer answer = questions_.front();
    questions_.pop_front();
    // The answer has already been popped here, so it is used up even when this throw follows.
    if (answer == THostAnswer::Cancel && !withCancel) {
        throw std::logic_error("Cancel scripted for a question without Cancel: " + message);
    }
    return answer;
}

void ScriptedEngineHost::ShowWaitWindow(const std::string& text) {
    waitVisible_ = true;
    events_.push_back({CallKind::ShowWait, text, {}});
}

void ScriptedEngineHost::HideWaitWindow() {
    waitVisible_ = false;
    events_.push_back({CallKind::HideWait, {}, {}});
}

std::optional<std::string> ScriptedEngineHost::AskPdfPassword(const std::string& fileName,
                                                              const std::string& proposed) {
    events_.push_back({CallKind::PdfPassword, fileName, {}});
    // Stored before the empty check, so LastProposedPassword reflects this dialog even when it
    // throws.
    lastProposed_ = proposed;
    if (passwords_.empty()) throw std::logic_error("unexpected PDF password dialog: " + fileName);
    // A scripted std::nullopt is returned as it is, just like a string.
    std::optional<std::string> password = std::move(passwords_.front());
    passwords_.pop_front();
    return password;
}

void ScriptedEngineHost::ProcessEvents() {
    events_.push_back({CallKind::ProcessEvents, {}, {}});
    // The hook runs after the event is recorded, so a hook that looks at Events sees this call.
    if (OnProcessEvents) OnProcessEvents();
}

void ScriptedEngineHost::ShowError(const std::string& message, const std::exception* error) {
    // ErrorText stays empty when no exception is passed.
    events_.push_back({CallKind::Error, message, error != nullptr ? DescribeException(*error) : std::string()});
}

std::vector<std::string> ScriptedEngineHost::Texts(CallKind call) const {
    std::vector<std::string> texts;
    for (const Event& event : events_) {
        if (event.Call == call) texts.push_back(event.Text);
    }
    return texts;
}

int ScriptedEngineHost::Count(CallKind call) const {
    return static_cast<int>(
        std::count_if(events_.begin(), events_.end(), [call](const Event& event) { return event.Call == call; }));
}

}  // namespace sg::test
