#pragma once

#include "settings/TAutoSignPathRec.h"
#include "settings/TSigningRec.h"
#include "setup/IRecordDataSet.h"
#include "setup/editors/TRecordEditorForm.h"

#include <string>

namespace sg {

class TGDirectoryEdit;
class TGCheckBox;
class TGComboBox;
class TGMemo;

// The mask of an auto-sign folder: "*.PDF" when empty, and each of its ";"-separated masks with
// the extension ".PDF" ("abc*" becomes "abc*.PDF", "*.txt" becomes "*.PDF").
std::string NormalizePdfMask(const std::string& mask);

// The editor of one folder whose PDF files the monitor signs ("Automatické podepsání PDF souborů
// v adresáři"): the folder and its mask, the signing setting, where signed files go.
class TfrmSignPathEdit : public TRecordEditorForm {
    Q_OBJECT
public:
    explicit TfrmSignPathEdit(QWidget* owner);

    // The signing table gives the names of the settings to choose from.
    void LoadFromDataSet(IRecordDataSet<TAutoSignPathRec>* table, const IRecordDataSet<TSigningRec>* signingTable);
    void SaveToDataSet(IRecordDataSet<TAutoSignPathRec>* table);
    bool Validate() override;

    void SetDefaults();

    TGDirectoryEdit* edDirectory;
    TGComboBox* dbFileSpec;
    TGCheckBox* chkState;
    TGDirectoryEdit* cbDirectoryAfterSign;
    TGComboBox* cbSignSettingName;
    TGComboBox* cbSignMode;
    TGMemo* dbePoznamka;

private:
    void FillSettingNames(const IRecordDataSet<TSigningRec>* signingTable);
};

}  // namespace sg
