#pragma once

#include "engine/host/IEngineHost.h"
#include "engine/host/THeadlessEngineHost.h"

#include <memory>
#include <optional>
#include <string>

namespace sg {

class TWaitForm;

// The print engine's host in the programs with Qt: the engine's messages and questions as message
// boxes ("Varování", "Informace", "Potvrzení", "Chyba"), the wait window, the PDF password dialog
// and a turn of the event loop during a long job.
//
// Off screen (no display, or Qt's offscreen platform) nobody could answer a box: the host then
// answers like THeadlessEngineHost, with the messages going to its log (standard error unless a
// sink is given). The wait window, which waits for nobody, is shown either way.
class TQtEngineHost : public IEngineHost {
public:
    // onScreen: whether boxes and dialogs are shown; by default when there is a display.
    explicit TQtEngineHost(THeadlessEngineHost::TAnswers answers = {}, THeadlessEngineHost::TLogSink sink = {},
                           std::optional<bool> onScreen = std::nullopt);
    ~TQtEngineHost() override;

    void ShowWarning(const std::string& message) override;
    void ShowMessage(const std::string& message) override;
    THostAnswer AskQuestion(const std::string& message, bool withCancel) override;
    void ShowWaitWindow(const std::string& text) override;
    void HideWaitWindow() override;
    std::optional<std::string> AskPdfPassword(const std::string& fileName, const std::string& proposed) override;
    void ProcessEvents() override;
    void ShowError(const std::string& message, const std::exception* error) override;

    bool OnScreen() const { return onScreen_; }
    // The wait window while it is shown; null before and after.
    TWaitForm* WaitWindow() const;

private:
    THeadlessEngineHost headless_;
    bool onScreen_;
};

}  // namespace sg
