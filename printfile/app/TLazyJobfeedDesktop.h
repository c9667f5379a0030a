#pragma once

#include "engine/host/IEngineHost.h"
#include "engine/host/THeadlessEngineHost.h"
#include "printfile/app/IJobfeedDesktop.h"

#include <memory>
#include <string>

namespace sg {

// Jobfeed's engine host, which opens the desktop module (IJobfeedDesktop) only when the program
// really shows something: on a display every box, question and the wait window; anywhere a stop
// box and whatever TLazyJobfeedDelivery asks for. Without a display the engine's messages go
// where the desktop's host puts them off screen, to the log on standard error, and Qt never
// starts.
//
// Make it first in main and let it go last: it ends Qt. Failing to open the module raises
// SpoolgateError with the loader's reason.
class TLazyJobfeedDesktop final : public IEngineHost {
public:
    // argc and argv are main's (argc must outlive this); folder, ending in "/", holds the module.
    TLazyJobfeedDesktop(int& argc, char** argv, std::string folder);
    ~TLazyJobfeedDesktop() override;
    TLazyJobfeedDesktop(const TLazyJobfeedDesktop&) = delete;
    TLazyJobfeedDesktop& operator=(const TLazyJobfeedDesktop&) = delete;

    bool Opened() const { return desktop_ != nullptr; }
    // Whether boxes are shown on a screen (else they go to standard error).
    bool OnScreen() const { return onScreen_; }
    // The desktop, opened on the first call.
    IJobfeedDesktop& Desktop();
    void ShowStop(const std::string& caption, const std::string& text) { Desktop().ShowStop(caption, text); }

    void ShowWarning(const std::string& message) override;
    void ShowMessage(const std::string& message) override;
    THostAnswer AskQuestion(const std::string& message, bool withCancel) override;
    void ShowWaitWindow(const std::string& text) override;
    void HideWaitWindow() override;
    std::optional<std::string> AskPdfPassword(const std::string& fileName, const std::string& proposed) override;
    void ProcessEvents() override;
    void ShowError(const std::string& message, const std::exception* error) override;

private:
    // Where an engine call goes: the desktop's host on a display (or once it is open), else the log.
    IEngineHost& HostForCall();

    int& argc_;
    char** argv_;
    std::string folder_;
    bool onScreen_;
    THeadlessEngineHost headless_;
    std::unique_ptr<IJobfeedDesktop> desktop_;
};

}  // namespace sg
