#pragma once

#include "gui/dialogs/TMessageForm.h"
#include "settings/TSettingsDocument.h"
#include "setup/TRecordTable.h"
#include "setup/app/RecordOperations.h"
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

// New (mode 0), edit (1) or copy (2) of a record the way the settings window does it
// (EditRecord): the editor opens on the table as it is, with the selected row current; act plays
// the user, filling the editor and pressing OK (as often as it likes); a new or copied record
// gets its row only once the editor has closed with OK. load reads the table into the editor.
// True when the table changed.
template <class TEditor, class TRec, class TLoad>
bool RunEditor(ScriptedDialogs& ui, TRecordTable<TRec>& table, TEditor& editor, int mode, int newId,
               const std::function<void(TEditor&)>& act, TLoad load) {
    ui.OnOtherModal = [&](QDialog& dialog) {
        if (&dialog == &editor) act(editor);
    };
    const bool changed = EditRecord(table, editor, mode, newId, load);
    ui.OnOtherModal = nullptr;
    return changed;
}

template <class TEditor, class TRec>
bool RunEditor(ScriptedDialogs& ui, TRecordTable<TRec>& table, TEditor& editor, int mode, int newId,
               const std::function<void(TEditor&)>& act) {
    return RunEditor(ui, table, editor, mode, newId, act, [&] { editor.LoadFromDataSet(&table); });
}

// A record table of the settings window holding the records, the first one current.
template <class TRec>
TRecordTable<TRec> TableOf(const std::vector<TRec>& records) {
    TRecordTable<TRec> table;
    table.Load(records);
    return table;
}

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
