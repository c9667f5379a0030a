#pragma once

// The desktop the editors' tests run on: offscreen Qt, message boxes answered by script.

#include "testsupport/FakeUiServices.h"
#include "testsupport/OffscreenApplication.h"

#include <QDialog>
#include <QPushButton>

#include <string>

namespace sg::test {

class EditorUi : public FakeUiServices {
public:
    EditorUi() {
        EnsureOffscreenApplication();
        AnswerQuestions(true);
    }
    // Questions get this answer; warnings are closed with OK.
    void AnswerQuestions(bool yes) {
        OnModal = [this, yes](QDialog& dialog) {
            Shown.push_back(dialog.windowTitle().toStdString());
            auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(yes ? "Yes" : "No"));
            if (!button) button = dialog.findChild<QPushButton*>(QStringLiteral("OK"));
            if (button) button->click();
        };
    }
    // Whether a message box held the text (Windows-1250), and how many boxes were shown.
    bool Said(const std::string& text) const {
        for (const std::string& line : HeadlessTexts)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    void Forget() {
        HeadlessTexts.clear();
        Modals = 0;
    }
    std::vector<std::string> Shown;
};

}  // namespace sg::test
