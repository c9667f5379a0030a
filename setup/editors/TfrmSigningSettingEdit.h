#pragma once

#include "pdfsign/TCertificateStore.h"
#include "settings/TAutoSignPathRec.h"
#include "settings/TSigningRec.h"
#include "setup/IRecordDataSet.h"
#include "setup/editors/TRecordEditorForm.h"

#include <ctime>
#include <string>
#include <vector>

class QLabel;

namespace sg {

class TGCheckBox;
class TGComboBox;
class TGEdit;
class TGLabel;
class TGMemo;

// The public RFC 3161 time-stamp servers the signing editor offers; the first is the default.
const std::vector<std::string>& DefaultTsaServers();

// Asked by the settings window before it deletes a signing setting: true when no auto-sign folder
// signs by it, or when the user wants it deleted all the same (No is the default answer).
bool ConfirmSigningSettingDelete(const std::string& settingName, const IRecordDataSet<TAutoSignPathRec>& autoSignTable);

// The editor of one named signing setting ("Nastavení pro podepsání PDF dokumentu"): the
// certificate from the user's store with its details, the kind of signature, its texts, the
// time-stamp server and where a visible signature goes.
class TfrmSigningSettingEdit : public TRecordEditorForm {
    Q_OBJECT
public:
    // The store is the settings window's; the editor only reads it.
    TfrmSigningSettingEdit(QWidget* owner, const TCertificateStore& store);

    void LoadFromDataSet(IRecordDataSet<TSigningRec>* table);
    void SaveToDataSet(IRecordDataSet<TSigningRec>* table);
    bool Validate() override;

    void LoadCertificates();
    void SetDefaults(IRecordDataSet<TSigningRec>* table);
    void ShowCertificateDetail();
    void UpdateControls();
    void chkNeedTSAServerChange();
    // The background picture of visible signatures (the file of the main settings), shown as the
    // signature's appearance; "" for none.
    void SetSignatureBackground(const std::string& fileName);

    // The certificates of the list, in its order.
    const std::vector<TCertificateInfo>& Certificates() const { return certificates_; }
    // The chosen certificate; null when none is.
    const TCertificateInfo* SelectedCertificate() const;
    // The time the validity of certificates is judged by (now, unless a test sets it).
    std::time_t Now = 0;

    TGEdit* edtName;
    TGComboBox* cbCertificates;
    TGLabel* lblCertificateDetail;
    TGLabel* lblCertificateProblem;
    TGComboBox* cbDoSignType;
    TGComboBox* cbReason;
    TGEdit* edtContactInfo;
    TGEdit* edtLocation;
    TGCheckBox* chkNeedTSAServer;
    TGComboBox* edtTSAServerHTTP;
    TGComboBox* cbSignOnPage;
    TGComboBox* cbSignPosition;
    TGEdit* edtLeftMargin;
    TGEdit* edtBottomMargin;
    TGMemo* edtComment;
    QLabel* imgSignBackground;
    TGLabel* lblSignBackground;

private:
    std::time_t Time() const;

    const TCertificateStore& store_;
    std::vector<TCertificateInfo> certificates_;
    IRecordDataSet<TSigningRec>* table_ = nullptr;
};

}  // namespace sg
