#pragma once

#include "engine/host/IEngineHost.h"
#include "engine/host/TSpoolFileNotices.h"

#include <set>
#include <string>

namespace sg {

// The engine's host as a job reaches it: every call goes on to the program's host, except that
// while the job of a spool file runs, a warning, message or error that an earlier job told about
// that file, as it is now, is not told again. A file that fails on every try is reported at its
// first, not at every pass; a new fault, a changed file or settings loaded again are told anew.
// Within one job everything is told as it comes.
class TOncePerFileHost final : public IEngineHost {
public:
    TOncePerFileHost(IEngineHost& host, TSpoolFileNotices& notices) : host_(host), notices_(notices) {}

    // The spool file whose job runs; "" when none does (then everything is told). Another file
    // starts another job.
    const std::string& JobFile() const { return file_; }
    void SetJobFile(std::string file);
    // Whether the text is to be told: not when an earlier job told it about the running job's
    // file as it is now. From now on it counts as told.
    bool FirstTelling(const std::string& text);
    // The text a report with an exception is remembered by.
    static std::string ReportText(const std::string& message, const std::exception* error);

    void ShowWarning(const std::string& message) override;
    void ShowMessage(const std::string& message) override;
    THostAnswer AskQuestion(const std::string& message, bool withCancel) override {
        return host_.AskQuestion(message, withCancel);
    }
    void ShowWaitWindow(const std::string& text) override { host_.ShowWaitWindow(text); }
    void HideWaitWindow() override { host_.HideWaitWindow(); }
    std::optional<std::string> AskPdfPassword(const std::string& fileName, const std::string& proposed) override {
        return host_.AskPdfPassword(fileName, proposed);
    }
    void ProcessEvents() override { host_.ProcessEvents(); }
    void ShowError(const std::string& message, const std::exception* error) override;

private:
    IEngineHost& host_;
    TSpoolFileNotices& notices_;
    std::string file_;
    std::set<std::string> thisJob_;  // what the running job told
};

}  // namespace sg
