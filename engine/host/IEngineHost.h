#pragma once

#include <exception>
#include <optional>
#include <string>

namespace sg {

// Everything of the print engine that reaches a person: message boxes, the wait window, the PDF
// password dialog, the exception dialog, and a chance for the program's events to run during a
// long job. The programs implement it with their dialogs, a service without a screen with
// THeadlessEngineHost, tests with ScriptedEngineHost. All texts are Windows-1250.
//
// The engine calls the host on the thread that runs the job; a host never throws out of these
// calls, except AskPdfPassword and the delivery requests, whose callers expect it.

enum class THostAnswer { Yes, No, Cancel };

class IEngineHost {
public:
    virtual ~IEngineHost() = default;

    // A warning box with an OK button.
    virtual void ShowWarning(const std::string& message) = 0;
    // An information box with an OK button.
    virtual void ShowMessage(const std::string& message) = 0;
    // A question answered Yes or No, or Cancel as well when withCancel is set.
    virtual THostAnswer AskQuestion(const std::string& message, bool withCancel) = 0;

    // The modeless wait window: shown with a text (showing again replaces the text), hidden.
    virtual void ShowWaitWindow(const std::string& text) = 0;
    virtual void HideWaitWindow() = 0;

    // The PDF password dialog for the PDF file fileName. proposed is the password the settings or
    // the data suggest (the dialog must not show it in clear). The typed password on OK; nothing
    // when the dialog was closed any other way.
    virtual std::optional<std::string> AskPdfPassword(const std::string& fileName, const std::string& proposed) = 0;

    // Lets the program's pending events run once (timers, tray commands, a cancel button).
    virtual void ProcessEvents() = 0;

    // An error with the exception that caused it, when there is one: the exception dialog.
    virtual void ShowError(const std::string& message, const std::exception* error) = 0;
};

// A host that ignores everything and answers No, no password; for code that runs before the
// program has installed its own.
IEngineHost& NullEngineHost();

}  // namespace sg
