/*
 * Edits one folder that is watched for automatic PDF signing: the folder itself, the file mask,
 * whether it is active, where signed files move, which signing setting applies and whether signing
 * is automatic or confirmed. LoadFromDataSet fills the setting-name list from the signing table
 * before reading the current record. SaveToDataSet writes the fields back into that record.
 * Validate checks the folder, normalizes the mask and rejects a target folder that would make the
 * monitor re-sign its own output. NormalizePdfMask forces every part of a mask to the .PDF
 * extension.
 */
#include "setup/editors/TfrmSignPathEdit.h"

#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "engine/delivery/SigningPlacement.h"
#include "gui/QtText.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGDirectoryEdit.h"
#include "gui/fields/TGMemo.h"
#include "setup/editors/EditorFields.h"

#include <QGridLayout>

#include <sys/stat.h>
#include <unistd.h>

namespace sg {

// Example: " *.txt ; a.b\c ;" gives "*.PDF;a.b\c.PDF". "*.txt" loses its extension. "a.b\c" keeps
// its dot, because the dot lies before the last slash and so belongs to a folder name. The empty
// part after the last ";" is dropped. A blank mask, or one made only of ";", gives "*.PDF".
std::string NormalizePdfMask(const std::string& mask) {
    const std::string whole = STrim(mask);
    if (whole.empty()) return "*.PDF";
    // Masks are ";"-separated lists; each part gets the extension, not just the last one.
    std::string result;
    std::size_t at = 0;
    // The "<=" lets the part after the last ";", or a mask with no ";" at all, be read; at passes
    // the end only after that final part.
    while (at <= whole.size()) {
        std::size_t end = whole.find(';', at);
        if (end == std::string::npos) end = whole.size();
        std::string part = STrim(whole.substr(at, end - at));
        if (!part.empty()) {
            const std::size_t dot = part.rfind('.');
            const std::size_t slash = part.find_last_of("/\\");
            if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) part.erase(dot);
            if (!result.empty()) result += ';';
            result += part + ".PDF";
        }
        at = end + 1;
    }
    return result.empty() ? "*.PDF" : result;
}

TfrmSignPathEdit::TfrmSignPathEdit(QWidget* owner)
    : TRecordEditorForm(owner, QString::fromUtf8("Automatické podepsání PDF souborů v adresáři"), 11) {
    setObjectName(QStringLiteral("frmSignPathEdit"));
    CatchValidateErrors = true;
    auto* grid = new QGridLayout;
    Body()->addLayout(grid);

    edDirectory = new TGDirectoryEdit(this);
    edDirectory->DialogText = Ansi("Adresář s PDF soubory pro podepsání");
    edDirectory->setMinimumWidth(380);
    AddRow(*grid, "Adresář s PDF soubory pro podepsání:", edDirectory);
    dbFileSpec = new TGComboBox(this);
    dbFileSpec->SetStyle(csDropDown);
    dbFileSpec->AddItem("*.PDF");
    AddRow(*grid, "Maska jména souborů:", dbFileSpec);
    chkState = new TGCheckBox(this);
    AddRow(*grid, "Aktivní:", chkState);
    cbDirectoryAfterSign = new TGDirectoryEdit(this);
    cbDirectoryAfterSign->DialogText = Ansi("Po podepsání přesunout do adresáře");
    AddRow(*grid, "Po podepsání přesunout do adresáře:", cbDirectoryAfterSign);
    cbSignSettingName = new TGComboBox(this);
    cbSignSettingName->SetStyle(csDropDownList);
    AddRow(*grid, "Podepisovat dle nastavení:", cbSignSettingName);
    // The list positions are the stored SignMode values: 0 is automatic, 1 is with display and
    // confirmation.
    cbSignMode = NewChoiceList(this, {"Automaticky", "Se zobrazením a potvrzením"});
    AddRow(*grid, "Podepisovat:", cbSignMode);
    dbePoznamka = new TGMemo(this);
    dbePoznamka->WantReturns = false;
    dbePoznamka->setMaximumHeight(48);
    AddRow(*grid, "Poznámka:", dbePoznamka);
}

void TfrmSignPathEdit::FillSettingNames(const IRecordDataSet<TSigningRec>* signingTable) {
    cbSignSettingName->clear();
    // Without a signing table the list stays empty, so Validate refuses the record until a setting
    // can be chosen.
    if (!signingTable) return;
    for (int row = 0; row < signingTable->RecordCount(); ++row)
        cbSignSettingName->AddItem(signingTable->Record(row).Name);
}

void TfrmSignPathEdit::SetDefaults() {
    edDirectory->SetText({});
    // A new folder starts active, with the mask "*.PDF", the after-sign folder "podepsane" and the
    // first signing setting if one exists.
    chkState->SetValue(1);
    dbFileSpec->SetText("*.PDF");
    dbePoznamka->SetText({});
    cbSignSettingName->SetItemIndex(cbSignSettingName->count() > 0 ? 0 : -1);
    cbDirectoryAfterSign->SetText("podepsane");
    cbSignMode->SetItemIndex(0);
}

void TfrmSignPathEdit::LoadFromDataSet(IRecordDataSet<TAutoSignPathRec>* table,
                                       const IRecordDataSet<TSigningRec>* signingTable) {
    // The list is filled first because the stored setting name is looked up among its items below.
    FillSettingNames(signingTable);
    if (Mode == mdNew || !table || table->CurrentRow() < 0) {
        SetDefaults();
        return;
    }
    const TAutoSignPathRec& rec = table->Record(table->CurrentRow());
    edDirectory->SetText(rec.Path);
    dbFileSpec->SetText(rec.FileSpec);
    chkState->SetValue(rec.State > 0 ? 1 : 0);
    cbDirectoryAfterSign->SetText(rec.DirectoryAfterSign);
    int found = -1;
    for (int i = 0; i < cbSignSettingName->count() && found < 0; ++i) {
        // Names match ignoring case through SUpperCase. A name that is no longer in the signing
        // table leaves no selection, which Validate then reports.
        if (SUpperCase(FromQString(cbSignSettingName->itemText(i))) == SUpperCase(rec.SignSettingName)) found = i;
    }
    cbSignSettingName->SetItemIndex(found);
    // A stored mode past the end of the list leaves the mode unselected.
    cbSignMode->SetItemIndex(rec.SignMode < cbSignMode->count() ? rec.SignMode : -1);
    dbePoznamka->SetText(rec.Comment);
}

void TfrmSignPathEdit::SaveToDataSet(IRecordDataSet<TAutoSignPathRec>* table) {
    if (!table || table->CurrentRow() < 0) return;
    // Starts from the stored record, so any field this form does not show is kept when the record
    // is posted.
    TAutoSignPathRec rec = table->Record(table->CurrentRow());
    rec.Path = edDirectory->Text();
    rec.FileSpec = dbFileSpec->Text();
    rec.State = chkState->Value() == 1 ? 1 : 0;
    rec.DirectoryAfterSign = cbDirectoryAfterSign->Text();
    rec.SignSettingName = cbSignSettingName->ItemIndex() >= 0 ? cbSignSettingName->Text() : std::string();
    // With no mode selected, the stored mode is left as it was.
    if (cbSignMode->ItemIndex() >= 0) rec.SignMode = static_cast<std::uint8_t>(cbSignMode->ItemIndex());
    rec.Comment = dbePoznamka->Text();
    table->PostCurrent(rec);
}

bool TfrmSignPathEdit::Validate() {
    const std::string caption = FromQString(windowTitle());
    const std::string folder = STrim(edDirectory->Text());
    if (folder.empty()) {
        edDirectory->setFocus();
        ExclMsgDlg(Ansi("Zadejte adresář s PDF soubory k podepisování."));
        return false;
    }
    // The mask is rewritten in the field before the folder checks, so it stays normalized even
    // when a later check fails.
    dbFileSpec->SetText(NormalizePdfMask(dbFileSpec->Text()));
    // The field holds ANSI text, while stat and access take the UTF-8 path.
    const std::string path = AnsiToUtf8(folder);
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!exists) {
        // Answering Yes means the user wants to correct the folder, so focus returns to it and
        // validation fails. Answering No accepts the folder and validation goes on. The
        // writability check below runs only for a folder that exists, needs both write and search
        // permission, and asks the same question.
        if (YesNoMsgDlg(Ansi("Chybný (neexistující) adresář s PDF soubory k podepisování.\r\nChcete jej opravit?"),
                        caption)) {
            edDirectory->setFocus();
            return false;
        }
    } else if (::access(path.c_str(), W_OK | X_OK) != 0) {
        // Signed files are written into the folder and moved out of it.
        if (YesNoMsgDlg(Ansi("Do adresáře s PDF soubory k podepisování nelze zapisovat, podepsané soubory nepůjde "
                             "uložit.\r\nChcete jej opravit?"),
                        caption)) {
            edDirectory->setFocus();
            return false;
        }
    }
    if (SignsIntoItself(folder, cbDirectoryAfterSign->Text())) {
        // The monitor would sign its own signed files again at every pass.
        cbDirectoryAfterSign->setFocus();
        ExclMsgDlg(
            Ansi("Podepsané soubory nelze přesouvat do adresáře, jehož PDF soubory se podepisují: "
                 "podepisovaly by se stále znovu.\r\nZadejte jiný adresář pro podepsané soubory."));
        return false;
    }
    if (cbSignSettingName->ItemIndex() < 0) {
        cbSignSettingName->setFocus();
        ExclMsgDlg(Ansi("Zadejte podle jakého nastavení se má podepisovat"));
        return false;
    }
    return true;
}

}  // namespace sg
