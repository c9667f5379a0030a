#include "gui/dialogs/HelpPage.h"

#include "base/SpoolgateError.h"
#include "base/process/HelpFile.h"
#include "base/process/Process.h"
#include "gui/dialogs/GDialogs.h"

#include <QCoreApplication>
#include <QTimer>

namespace sg {

namespace {

// Watches the desktop's opener until it ends. It ends at once when no program can show the
// page; with a browser it may run as long as the browser does, and is then left to end alone.
class THelpOpenerWatch : public QObject {
public:
    THelpOpenerWatch(QObject* owner, pid_t pid, std::string programFolder,
                     std::function<void(const std::string&)> onFailure)
        : QObject(owner), pid_(pid), programFolder_(std::move(programFolder)), onFailure_(std::move(onFailure)) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Poll(); });
        timer->start(200);
    }
    ~THelpOpenerWatch() override {
        if (pid_ > 0) ReapInBackground(pid_);
    }

private:
    void Poll() {
        const std::optional<int> code = PollProcess(pid_);
        if (!code) return;
        pid_ = -1;
        deleteLater();
        if (*code != 0 && onFailure_) onFailure_(HelpFailureText(programFolder_, *code));
    }

    pid_t pid_;
    std::string programFolder_;
    std::function<void(const std::string&)> onFailure_;
};

}  // namespace

void OpenHelpPage(QObject* owner, const std::string& programFolder, int context,
                  std::function<void(const std::string& message)> onFailure) {
    pid_t pid = -1;
    try {
        pid = StartHelp(programFolder, context);
    } catch (const IoError& e) {
        if (onFailure) onFailure(e.what());
        return;
    }
    new THelpOpenerWatch(owner ? owner : QCoreApplication::instance(), pid, programFolder, std::move(onFailure));
}

void ShowHelpPage(const std::string& programFolder, int context) {
    OpenHelpPage(nullptr, programFolder, context, [](const std::string& message) { StopMsgDlg(message); });
}

}  // namespace sg
