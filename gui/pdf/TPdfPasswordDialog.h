#pragma once

#include "gui/dialogs/TBaseDialog.h"

#include <optional>
#include <string>

class QLineEdit;

namespace sg {

// The modal dialog that asks for the password of a PDF file ("Zadání hesla PDF souboru"). The edit is masked and starts with
// the proposed password, so that it is never shown in clear. Texts are Windows-1250.
class TPdfPasswordDialog : public TBaseDialog {
    Q_OBJECT
public:
    TPdfPasswordDialog(const std::string& fileName, const std::string& proposed, QWidget* parent = nullptr);

    // The typed password without surrounding blanks (Windows-1250).
    std::string Password() const;

    // Shows the dialog and waits: the password on OK, nothing when it was closed any other way.
    static std::optional<std::string> Ask(const std::string& fileName, const std::string& proposed,
                                          QWidget* parent = nullptr);

    void accept() override;

private:
    QLineEdit* edit_;
};

}  // namespace sg
