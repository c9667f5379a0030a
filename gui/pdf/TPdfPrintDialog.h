#pragma once

#include "gui/dialogs/TBaseDialog.h"

#include <string>
#include <vector>

class QSpinBox;

namespace sg {

class TGComboBox;

// The choice of the printer and the number of copies before a PDF is printed (caption "Tisk").
class TPdfPrintDialog : public TBaseDialog {
    Q_OBJECT
public:
    TPdfPrintDialog(const std::vector<std::string>& printers, const std::string& chosen, QWidget* parent = nullptr);

    std::string Printer() const;
    int Copies() const;

private:
    TGComboBox* printer_;
    QSpinBox* copies_;
};

}  // namespace sg
