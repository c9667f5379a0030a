#pragma once

#include <string>

namespace sg {

// What the update check asks of the program: its messages, the error list, the question window
// and the progress window. The monitor implements it with its windows; tests with a fake. Texts
// are Windows-1250.
class IUpdateHost {
public:
    virtual ~IUpdateHost() = default;

    // A message to the user (the outcome of a check the user asked for, the accepted update).
    virtual void ShowMessage(const std::string& text) = 0;
    // A line for the error list.
    virtual void ReportError(const std::string& text) = 0;
    // The offer: the question and the version history; true when the user chose to update.
    virtual bool AskUpdate(const std::string& question, const std::string& history) = 0;

    // The progress window with the main window's caption, the text, position 0 of 100.
    virtual void ShowProgress(const std::string& text) = 0;
    virtual void SetProgressText(const std::string& text) = 0;
    // Sets the position when it changed and lets events run; true when the user pressed stop.
    virtual bool UpdateDownloadProgress(int position) = 0;
    // Whether stop was pressed.
    virtual bool StopPressed() = 0;
    virtual void CloseProgress() = 0;

    // Lets queued events run once (the tray, messages, timers).
    virtual void ProcessMessages() = 0;
};

}  // namespace sg
