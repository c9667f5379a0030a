#pragma once

#include "settings/TCodeRec.h"
#include "setup/IRecordDataSet.h"
#include "setup/editors/TRecordEditorForm.h"

#include <string>

namespace sg {

class TCodeByteGrid;
class TGButton;
class TGComboBox;
class TGDBMemo;
class TGEdit;
class TGSpinEdit;

// The control-code editor "Řídící sekvence": the code's name, its bytes in a grid (stored as the
// visual code "027 040 115"), the action it triggers (by its Czech description), the code group,
// the parameter's length or end character, and a comment. A code whose bytes and group another row
// of the table already has is refused.
class TPrnCodeEdit : public TRecordEditorForm {
    Q_OBJECT
public:
    explicit TPrnCodeEdit(QWidget* owner = nullptr);

    // Mode 0: the defaults; modes 1 and 2: the table's current row. The table is kept for the
    // duplicate check.
    void LoadFromDataSet(IRecordDataSet<TCodeRec>* table);
    // Stores the controls into the table's current row (nothing without a table).
    void SaveToDataSet(IRecordDataSet<TCodeRec>* table);
    bool Validate() override { return ValidateEdit(); }
    bool ValidateEdit();

    void SetDefaults();
    // Fills the byte grid from a visual code; the text of the bytes ("027 040 115") from the grid.
    void LoadCodes(const std::string& visualCode);
    std::string BuildVisualCode() const;

    void btnNewPrintCodeClick();
    void btnDelPrintCodeClick();

    TGEdit* dbeName;
    TCodeByteGrid* grdCodes;
    TGButton* btnNewPrintCode;
    TGButton* btnDelPrintCode;
    TGComboBox* cboAction;
    TGComboBox* cbControlCodeType;
    TGSpinEdit* edtCharsAfterCode;
    TGSpinEdit* edtEndChar;
    TGDBMemo* dbePoznamka;

private:
    IRecordDataSet<TCodeRec>* table_ = nullptr;
};

}  // namespace sg
