#pragma once

#include "gui/TMessageForm.h"
#include "settings/TSettingsDocument.h"
#include "testsupport/FakeUiServices.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/SettingsFiles.h"

#include <QApplication>
#include <QPushButton>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sg::test {

// The desktop the editors' tests run on: offscreen Qt, message boxes answered from a queue of
// button names ("Yes", "No"; once it is empty, the standing answer, else "OK", else the default
// button), every message kept, and other modal windows handed to OnOtherModal.
class ScriptedDialogs : public FakeUiServices {
public:
    explicit ScriptedDialogs(std::string standingAnswer = "OK") : standing_(std::move(standingAnswer)) {
        EnsureOffscreenApplication();
        OnModal = [this](QDialog& dialog) {
            if (auto* message = dynamic_cast<TMessageForm*>(&dialog)) {
                Shown.push_back(message->HeadlessText());
                std::string button = standing_;
                if (!Answers.empty()) {
                    button = Answers.front();
                    Answers.pop_front();
                }
                for (const std::string& name : {button, std::string("OK")}) {
                    if (auto* b = message->findChild<QPushButton*>(QString::fromStdString(name))) {
                        b->click();
                        return;
                    }
                }
                if (message->DefaultButton()) message->DefaultButton()->click();
                return;
            }
            if (OnOtherModal) OnOtherModal(dialog);
        };
    }

    std::deque<std::string> Answers;
    std::vector<std::string> Shown;
    std::function<void(QDialog&)> OnOtherModal;

    // Questions asked once the queue is empty get this answer.
    void AnswerQuestions(bool yes) { standing_ = yes ? "Yes" : "No"; }
    // Whether a shown message holds the text.
    bool WasShown(const std::string& text) const {
        for (const std::string& s : Shown)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
    // Starts the count of messages afresh.
    void Forget() {
        Shown.clear();
        HeadlessTexts.clear();
        Modals = 0;
    }

private:
    std::string standing_;
};

// Saves a settings document, filled by fill, as the settings window would, into a new
// SPOOLGATE.INI in the folder, and answers the file's bytes.
inline std::string SavedSettingsFile(const std::filesystem::path& folder,
                                     const std::function<void(TSettingsDocument&)>& fill) {
    TSettingsDocument document;
    document.Ini.IniFileName = folder / "SPOOLGATE.INI";
    document.Ini.SetDefaults();
    fill(document);
    SaveSysSettings(document);
    return ReadBytes(document.Ini.IniFileName);
}

}  // namespace sg::test
