#pragma once

#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

class QDialog;
class QWidget;

namespace sg {

// What the controls and windows need from the desktop, behind one seam: modal windows, the
// plain message box and the platform's OK/Cancel question, sounds, opening addresses, the file
// dialog, the clock and a turn of the event loop. The programs use the Qt implementation
// (TQtUiServices); tests install a fake, so that no test waits on a modal window or makes a sound.
// Texts are Windows-1250.

// What a file dialog is asked for.
struct TFileDialogRequest {
    enum class TKind { Open, OpenMany, Save, Folder };
    TKind Kind = TKind::Open;
    std::string Title;
    std::string InitialDir;
    std::string FileName;
    // Qt's form: "PDF (*.pdf);;Všechny soubory (*)".
    std::string Filter;
    std::string DefaultSuffix;
    bool ConfirmOverwrite = false;
    // The window the dialog belongs to and opens over; none: the middle of the screen.
    QWidget* Owner = nullptr;
};

// A result that no window gives: callers of ExecModal pass it as the headless result when they must
// tell a window that nobody could see from one that was closed.
constexpr int kModalNotShown = -1000;

class IUiServices {
public:
    virtual ~IUiServices() = default;

    // Shows the modal window and returns its result. Where nobody could answer (no display), the
    // window is not shown: headlessText (unless empty: the caller says it itself) goes to standard
    // error and headlessResult comes back.
    virtual int ExecModal(QDialog& dialog, const std::string& headlessText, int headlessResult) = 0;
    // The plain message box: the application's title, no icon, "OK".
    virtual void ShowMessage(const std::string& text) = 0;
    // The platform's OK/Cancel question with the question icon and Cancel as the default; true on OK.
    // It belongs to parent (when given) and opens above it, also above a window that stays on top.
    virtual bool AskOkCancel(const std::string& caption, const std::string& text, QWidget* parent = nullptr) = 0;
    // A sound by its message-box kind (0, MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION,
    // MB_ICONASTERISK).
    virtual void Beep(int kind) = 0;
    // Opens an address (http, https, ftp or mailto) in the desktop's program for it.
    virtual bool OpenUrl(const std::string& url) = 0;
    // The chosen names (UTF-8 paths), nothing when cancelled.
    virtual std::optional<QStringList> RunFileDialog(const TFileDialogRequest& request) = 0;
    // A monotonic clock in milliseconds.
    virtual std::int64_t NowMs() = 0;
    // Lets pending events run.
    virtual void ProcessEvents() = 0;
};

// The services in use: the Qt implementation unless another was installed.
IUiServices& UiServices();
// Installs services (null: the Qt implementation again) and returns the previous ones. The caller
// keeps ownership.
IUiServices* SetUiServices(IUiServices* services);

}  // namespace sg
