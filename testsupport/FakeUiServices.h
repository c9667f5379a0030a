#pragma once

#include "gui/IUiServices.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

namespace sg::test {

// The desktop services of the tests: modal windows are shown modeless and answered by a script,
// the clock is set by hand, sounds, messages and questions are recorded. Installed for the
// object's lifetime.
class FakeUiServices : public IUiServices {
public:
    FakeUiServices() { previous_ = SetUiServices(this); }
    ~FakeUiServices() override { SetUiServices(previous_); }

    // Acts on the shown modal window (clicks, keys); the window's result is the answer. Without
    // a script the headless answer is given.
    std::function<void(QDialog&)> OnModal;
    // Answers the file dialog; without it the dialog is cancelled. Every request is kept.
    std::function<std::optional<QStringList>(const TFileDialogRequest&)> OnFileDialog;
    std::vector<TFileDialogRequest> FileDialogs;
    bool OkCancelAnswer = false;
    std::int64_t Now = 0;
    // Added to the clock at each turn of the event loop.
    std::int64_t StepPerPump = 0;

    int Modals = 0;
    std::vector<std::string> Messages;   // ShowMessage texts
    std::vector<std::string> Questions;  // "caption|text" of AskOkCancel
    std::vector<QWidget*> QuestionParents;
    std::vector<int> Beeps;
    std::vector<std::string> Urls;
    std::vector<std::string> HeadlessTexts;
    int Pumps = 0;

    int ExecModal(QDialog& dialog, const std::string& headlessText, int headlessResult) override {
        ++Modals;
        HeadlessTexts.push_back(headlessText);
        if (!OnModal) return headlessResult;
        dialog.show();
        OnModal(dialog);
        if (dialog.isVisible()) {
            dialog.hide();
            return -1;  // the script left the window open
        }
        return dialog.result();
    }
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    bool AskOkCancel(const std::string& caption, const std::string& text, QWidget* parent) override {
        Questions.push_back(caption + "|" + text);
        QuestionParents.push_back(parent);
        return OkCancelAnswer;
    }
    void Beep(int kind) override { Beeps.push_back(kind); }
    bool OpenUrl(const std::string& url) override {
        Urls.push_back(url);
        return true;
    }
    std::optional<QStringList> RunFileDialog(const TFileDialogRequest& request) override {
        FileDialogs.push_back(request);
        return OnFileDialog ? OnFileDialog(request) : std::nullopt;
    }
    std::int64_t NowMs() override { return Now; }
    void ProcessEvents() override {
        ++Pumps;
        Now += StepPerPump;
    }

private:
    IUiServices* previous_ = nullptr;
};

}  // namespace sg::test
