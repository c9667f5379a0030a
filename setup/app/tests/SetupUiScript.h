#pragma once

#include "gui/IUiServices.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace sg {

// The desktop services of the settings window's tests: each modal message window is answered by
// the next button name of Answers (its headless answer when none is left), and every text shown
// is kept.
class SetupUiScript : public IUiServices {
public:
    SetupUiScript() { previous_ = SetUiServices(this); }
    ~SetupUiScript() override { SetUiServices(previous_); }

    std::deque<std::string> Answers;  // "Yes", "No", "OK", "Cancel"
    // Acts on a modal window that is no message window (a record editor); its result is the answer.
    std::function<void(QDialog&)> OnModal;
    std::vector<std::string> Questions;  // the texts of the modal windows, in order
    std::vector<std::string> Messages;   // ShowMessage texts

    int ExecModal(QDialog& dialog, const std::string& headlessText, int headlessResult) override {
        Questions.push_back(headlessText);
        if (OnModal && headlessText.empty()) {
            dialog.show();
            OnModal(dialog);
            dialog.hide();
            return dialog.result();
        }
        if (Answers.empty()) return headlessResult;
        const std::string answer = Answers.front();
        Answers.pop_front();
        dialog.show();
        if (auto* button = dialog.findChild<QPushButton*>(QString::fromStdString(answer))) button->click();
        dialog.hide();
        return dialog.result();
    }
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    bool AskOkCancel(const std::string&, const std::string&, QWidget*) override { return false; }
    void Beep(int) override {}
    bool OpenUrl(const std::string&) override { return false; }
    std::optional<QStringList> RunFileDialog(const TFileDialogRequest&) override { return std::nullopt; }
    std::int64_t NowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void ProcessEvents() override { QCoreApplication::processEvents(); }

private:
    IUiServices* previous_ = nullptr;
};

}  // namespace sg
