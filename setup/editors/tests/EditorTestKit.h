#pragma once

#include "gui/TMessageForm.h"
#include "settings/TSettingsDocument.h"
#include "testsupport/FakeUiServices.h"
#include "testsupport/SettingsFiles.h"

#include <QApplication>
#include <QPushButton>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sg::test {

// The desktop services of the editors' tests: message boxes are answered from a queue of button
// names ("Yes", "No"; "OK" when the queue is empty), every message is kept, and other modal windows
// go to OnOtherModal.
class ScriptedDialogs : public FakeUiServices {
public:
    ScriptedDialogs() {
        OnModal = [this](QDialog& dialog) {
            if (auto* message = dynamic_cast<TMessageForm*>(&dialog)) {
                Shown.push_back(message->HeadlessText());
                std::string button = "OK";
                if (!Answers.empty()) {
                    button = Answers.front();
                    Answers.pop_front();
                }
                if (auto* b = message->findChild<QPushButton*>(QString::fromStdString(button)))
                    b->click();
                else if (message->DefaultButton())
                    message->DefaultButton()->click();
                return;
            }
            if (OnOtherModal) OnOtherModal(dialog);
        };
    }

    std::deque<std::string> Answers;
    std::vector<std::string> Shown;
    std::function<void(QDialog&)> OnOtherModal;

    // Whether a shown message holds the text.
    bool WasShown(const std::string& text) const {
        for (const std::string& s : Shown)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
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
