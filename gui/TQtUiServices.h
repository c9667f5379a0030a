#pragma once

#include "gui/IUiServices.h"

#include <QtGlobal>

#include <memory>
#include <optional>

class QMessageBox;

namespace sg {

// Before the application object exists: without a display, Qt is told to use its offscreen
// platform, so that a program starts at all; Qt's note of an unset XDG_RUNTIME_DIR, and what the
// offscreen platform says of the window management it lacks ("This plugin does not support
// raise()"), stay off standard error.
void PrepareQtPlatform();
// The message handler PrepareQtPlatform installs: Qt's messages go on to the handler that was
// there before, less those notices while there is no display.
void QuietHeadlessPlatformMessages(QtMsgType type, const QMessageLogContext& context, const QString& text);
// Whether windows are shown on a screen a person looks at.
bool HasDisplay();

// The desktop services on Qt. Without a display (no DISPLAY or WAYLAND_DISPLAY, or Qt's offscreen
// platform) modal windows are not shown: their text goes to standard error and they take their
// default answer, so that the programs run from scripts, services and CI.
class TQtUiServices : public IUiServices {
public:
    // onScreen: whether modal windows are shown; by default when there is a display.
    explicit TQtUiServices(std::optional<bool> onScreen = std::nullopt);

    int ExecModal(QDialog& dialog, const std::string& headlessText, int headlessResult) override;
    void ShowMessage(const std::string& text) override;
    bool AskOkCancel(const std::string& caption, const std::string& text, QWidget* parent = nullptr) override;
    void Beep(int kind) override;
    bool OpenUrl(const std::string& url) override;
    std::optional<QStringList> RunFileDialog(const TFileDialogRequest& request) override;
    std::int64_t NowMs() override;
    void ProcessEvents() override;

    bool OnScreen() const;

private:
    std::optional<bool> onScreen_;
};

// The plain message window of ShowMessage, unshown: the text under the application's title, the
// information icon, and "OK".
std::unique_ptr<QMessageBox> PlainMessageBox(const std::string& text);

// Whether an address may be handed to the desktop: http, https, ftp and mailto only, so that a
// stored text can never start a program.
bool IsOpenableUrl(const std::string& url);

}  // namespace sg
