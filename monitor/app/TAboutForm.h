#pragma once

#include "gui/dialogs/TBaseDialog.h"

#include <string>

class QPushButton;

namespace sg {

class TGLabel;
class TGLinkLabel;

// "O programu Spoolgate": the program's icon, version and copyright, how to reach the maker, and
// the settings file in use.
class TAboutForm : public TBaseDialog {
    Q_OBJECT
public:
    // The copyright line of the programs.
    static constexpr const char* kLegalCopyright = "Copyright © 2026 Halden Software";
    // The maker's web pages, one click away in the window.
    static constexpr const char* kWebAddress = "https://www.haldensoftware.cz/";

    // iniFile: the settings file in use; defaultIniFile: SPOOLGATE.INI in the program folder
    // (both file-system names).
    TAboutForm(const std::string& iniFile, const std::string& defaultIniFile, QWidget* parent = nullptr);

    // The maker's e-mail (opens a new mail) and web address (opens the browser).
    TGLinkLabel* lblMail = nullptr;
    TGLinkLabel* lblWeb = nullptr;
    TGLabel* lblIniFile = nullptr;
    QPushButton* btnOK = nullptr;
};

}  // namespace sg
