#pragma once

#include "gui/TBaseDialog.h"

#include <string>

class QPushButton;

namespace sg {

class TGLabel;

// "O programu Spoolgate": the program's icon, version and copyright, how to reach the maker, and
// the settings file in use.
class TAboutForm : public TBaseDialog {
    Q_OBJECT
public:
    // The copyright line of the programs.
    static constexpr const char* kLegalCopyright = "Copyright © 2026 Halden Software";

    // iniFile: the settings file in use; defaultIniFile: SPOOLGATE.INI in the program folder
    // (both file-system names).
    TAboutForm(const std::string& iniFile, const std::string& defaultIniFile, QWidget* parent = nullptr);

    TGLabel* lblIniFile = nullptr;
    QPushButton* btnOK = nullptr;
};

}  // namespace sg
