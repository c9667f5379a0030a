#pragma once

#include "settings/TTextRec.h"
#include "setup/IRecordDataSet.h"
#include "setup/editors/TRecordEditorForm.h"

namespace sg {

class TGComboBox;
class TGEdit;
class TGLabel;
class TGMemo;

// The editor of one text stamp ("Text k vytištění"): its name, number and lines of text, where it
// goes on the page, the box it is limited to, its pitch font and attributes.
class TfrmTextEdit : public TRecordEditorForm {
    Q_OBJECT
public:
    explicit TfrmTextEdit(QWidget* owner);

    // The number a new text gets, given by the settings window in mode 0.
    int NextFreeNumber = 1;

    void LoadFromDataSet(IRecordDataSet<TTextRec>* table);
    void SaveToDataSet(IRecordDataSet<TTextRec>* table);
    bool Validate() override;

    void SetDefaults();
    void UpdateControls();

    TGEdit* edtName;
    TGEdit* edtID;
    TGMemo* edtText;
    TGComboBox* cboPositionType;
    TGEdit* edtPositionX;
    TGEdit* edtPositionY;
    TGLabel* lblPositionX;
    TGLabel* lblPositionY;
    TGEdit* edtSizeWidth;
    TGEdit* edtSizeHeight;
    TGComboBox* cboFont;
    TGComboBox* cboFontAttributes;
    TGComboBox* cboAutomatPrintText;
    TGEdit* edtAutomatPrintTextAfterText;
    TGMemo* mmoComment;

private:
    IRecordDataSet<TTextRec>* table_ = nullptr;
};

}  // namespace sg
