#pragma once

#include "engine/host/IEngineHost.h"

#include <functional>
#include <optional>
#include <string>

namespace sg {

// The host of a program without a screen: every message goes to a log, questions and the
// password dialog get the answers configured in advance. Passwords are never written to the log.
class THeadlessEngineHost : public IEngineHost {
public:
    // One log line (Windows-1250, no line end). The default sink writes UTF-8 to standard error.
    using TLogSink = std::function<void(const std::string& line)>;

    struct TAnswers {
        THostAnswer Question = THostAnswer::No;  // Cancel reads as No where there is no Cancel
        std::optional<std::string> PdfPassword;  // nothing: the dialog counts as cancelled
    };

    THeadlessEngineHost();
    explicit THeadlessEngineHost(TAnswers answers, TLogSink sink = {});

    void ShowWarning(const std::string& message) override;
    void ShowMessage(const std::string& message) override;
    THostAnswer AskQuestion(const std::string& message, bool withCancel) override;
    void ShowWaitWindow(const std::string& text) override;
    void HideWaitWindow() override;
    std::optional<std::string> AskPdfPassword(const std::string& fileName, const std::string& proposed) override;
    void ProcessEvents() override {}
    void ShowError(const std::string& message, const std::exception* error) override;

    bool WaitWindowVisible() const { return waitVisible_; }

private:
    void Log(const std::string& line) const;

    TAnswers answers_;
    TLogSink sink_;
    bool waitVisible_ = false;
};

// "SpoolgateError class: message" for the log of an error; the message alone for exceptions that are
// not the system's own.
std::string DescribeException(const std::exception& error);
// What a report that shows the exception beside its message adds: only what the exception's text
// adds to the message (ExceptionDetail), without the class; empty when it adds nothing.
std::string DescribeException(const std::string& message, const std::exception& error);

}  // namespace sg
