#pragma once

#include "gui/dialogs/TBaseDialog.h"

#include <string>

class QPushButton;

namespace sg {

class TGLabel;
class TGMemo;

// The offer of a newer version: the question, the version history in a memo that can only be
// read, and the buttons "Aktualizovat" (OK) and "Storno". Texts are Windows-1250.
class TUpdateQuestion : public TBaseDialog {
    Q_OBJECT
public:
    TUpdateQuestion(const std::string& question, const std::string& history, QWidget* parent = nullptr);

    // Shows the window and waits; true for "Aktualizovat". Where nobody can answer, false.
    static bool Ask(const std::string& question, const std::string& history, QWidget* parent = nullptr);

    TGLabel* lblCaption = nullptr;
    TGMemo* memHistory = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace sg
