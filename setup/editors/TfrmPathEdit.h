#pragma once

#include "platform/printing/PrinterSettings.h"
#include "settings/TPathRec.h"
#include "setup/IRecordDataSet.h"
#include "setup/editors/TRecordEditorForm.h"

#include <string>

namespace sg {

class TGCheckBox;
class TGComboBox;
class TGDBMemo;
class TGDirectoryEdit;
class TGSpinEdit;
class TPrinter;

// The print-folder editor "Adresář s účetnictvím Abacor": the accounting folder whose "KTISKU/"
// is watched, its file masks, whether it is active, its code page (offered from the folder's
// "CONFIG.FP"), the control-code group, copies, a comment, and the printer with its orientation,
// paper, bin and duplex, read from the print scheduler. A printer or a code page that the lists do
// not offer is kept as a marked entry, so that editing another field never loses it.
class TfrmPathEdit : public TRecordEditorForm {
    Q_OBJECT
public:
    TfrmPathEdit(QWidget* owner, TPrinter& printer);

    void LoadFromDataSet(IRecordDataSet<TPathRec>* table);
    void SaveToDataSet(IRecordDataSet<TPathRec>* table);
    bool Validate() override;

    void SetDefaults();
    void UpdateControls();
    void LoadPrinterFormatsAndBins();
    void cbPrinterChange();
    // Opens the folder browser at once for a new folder.
    void FormShow();

    TGDirectoryEdit* edDirectory;
    TGComboBox* dbFileSpec;
    TGCheckBox* chkStatus;
    TGComboBox* cbCodePage;
    TGComboBox* cbControlCodeType;
    TGSpinEdit* edtCaptureCopies;
    TGDBMemo* dbePoznamka;
    TGComboBox* cbPrinter;
    TGComboBox* cbPageOrient;
    TGComboBox* cbPrinterPageFormat;
    TGComboBox* cbPrinterBin;
    TGComboBox* cbDuplexMode;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SelectCodePage(int codePage);
    int SelectedCodePage() const;
    void SelectPrinter(const std::string& name);
    // Selects the entry of the number; a number the list lacks is added as a marked entry.
    static void SelectNumber(TGComboBox* list, int number, bool keepMissing);
    static int SelectedNumber(const TGComboBox* list);
    static void FillNumbered(TGComboBox* list, const PrinterList& items);

    TPrinter& printer_;
    bool shownOnce_ = false;
};

}  // namespace sg
