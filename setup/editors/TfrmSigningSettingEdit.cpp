/*
 * Edits one signing setting record. The constructor lays out the form and fills the certificate
 * list from the store. It also wires the lists and the time-stamp check box to refresh the detail
 * labels and the enabled fields. LoadFromDataSet fills the fields from the table's current row or
 * from defaults, and keeps the table for the duplicate-name check in Validate. SaveToDataSet
 * writes the fields back into a copy of that row and posts it. The certificate list and
 * certificates_ are kept index for index, so the list's item index picks the certificate directly.
 * Time() supplies the moment that every expiry judgement uses, so a test can fix it through Now.
 */
#include "setup/editors/TfrmSigningSettingEdit.h"

#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "engine/pictures/PictureFiles.h"
#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/controls/TGLabel.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGMemo.h"
#include "pdfsign/CertificateIds.h"
#include "setup/CertificateNames.h"
#include "setup/SigningSettingUse.h"
#include "setup/editors/EditorFields.h"
#include "setup/editors/PictureResolution.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace sg {

// Built once on the first call and then shared. chkNeedTSAServerChange fills in its front entry
// when time-stamping is switched on, so the list must never be empty.
const std::vector<std::string>& DefaultTsaServers() {
    static const std::vector<std::string> servers = {
        "http://timestamp.digicert.com", "http://timestamp.sectigo.com",    "http://time.certum.pl",
        "http://zeitstempel.dfn.de",     "http://timestamp.apple.com/ts01",
    };
    return servers;
}

bool ConfirmSigningSettingDelete(const std::string& settingName,
                                 const IRecordDataSet<TAutoSignPathRec>& autoSignTable) {
    // An empty question means nothing needs confirming, so the deletion goes ahead without a
    // dialog. Otherwise the Yes/No answer decides, with the second button (No) as the default.
    const std::string question = DeleteSigningSettingQuestion(settingName, autoSignTable);
    return question.empty() || YesNoMsgDlg(question, {}, MB_DEFBUTTON2);
}

TfrmSigningSettingEdit::TfrmSigningSettingEdit(QWidget* owner, const TCertificateStore& store)
    : TRecordEditorForm(owner, QString::fromUtf8("Nastavení pro podepsání PDF dokumentu"), 10), store_(store) {
    setObjectName(QStringLiteral("frmSigningSettingEdit"));
    CatchValidateErrors = true;
    auto* grid = new QGridLayout;
    Body()->addLayout(grid);

    edtName = new TGEdit(this);
    AddRow(*grid, "Název:", edtName);
    cbCertificates = new TGComboBox(this);
    cbCertificates->SetStyle(csDropDownList);
    cbCertificates->setMinimumWidth(420);
    AddRow(*grid, "Certifikát:", cbCertificates);
    lblCertificateDetail = new TGLabel(this);
    lblCertificateDetail->setObjectName(QStringLiteral("lblCertificateDetail"));
    // The detail label is blue and the problem label red. Each sits alone in column 1 of a new row
    // under the certificate list, leaving the label column empty.
    QPalette blue = lblCertificateDetail->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblCertificateDetail->setPalette(blue);
    grid->addWidget(lblCertificateDetail, grid->rowCount(), 1);
    lblCertificateProblem = new TGLabel(this);
    lblCertificateProblem->setObjectName(QStringLiteral("lblCertificateProblem"));
    QPalette red = lblCertificateProblem->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblCertificateProblem->setPalette(red);
    grid->addWidget(lblCertificateProblem, grid->rowCount(), 1);
    cbDoSignType = NewChoiceList(this, {"Neviditelný", "Viditelný", "Certifikační podpis"});
    AddRow(*grid, "Typ podpisu:", cbDoSignType);
    cbReason = new TGComboBox(this);
    cbReason->SetStyle(csDropDown);
    for (const char* reason : {"Souhlasím s obsahem tohoto dokumentu", "Přezkoumal jsem tento dokument",
                               "Potvrzuji pravost a úplnost tohoto dokumentu", "Schvaluji tento dokument"})
        cbReason->AddItem(Ansi(reason));
    AddRow(*grid, "Účel:", cbReason);
    edtContactInfo = new TGEdit(this);
    AddRow(*grid, "Kontakt:", edtContactInfo);
    edtLocation = new TGEdit(this);
    AddRow(*grid, "Umístění:", edtLocation);
    chkNeedTSAServer = new TGCheckBox(this);
    chkNeedTSAServer->setText(QString::fromUtf8("Časová značka z TSA serveru:"));
    edtTSAServerHTTP = new TGComboBox(this);
    edtTSAServerHTTP->SetStyle(csDropDown);
    for (const std::string& server : DefaultTsaServers()) edtTSAServerHTTP->AddItem(server);
    // The check box opens a new row in column 0. rowCount() - 1 then puts the server list on that
    // same row, in column 1.
    grid->addWidget(chkNeedTSAServer, grid->rowCount(), 0);
    grid->addWidget(edtTSAServerHTTP, grid->rowCount() - 1, 1);
    cbSignOnPage = NewChoiceList(this, {"Na první straně", "Na poslední straně", "Na všech stranách"});
    AddRow(*grid, "Podpis je na straně:", cbSignOnPage);
    cbSignPosition = NewChoiceList(this, {"V pravém horním okraji", "V pravém dolním okraji", "V levém horním okraji",
                                          "V levém dolním okraji", "Dle níže uvedených okrajů"});
    AddRow(*grid, "Umístění podpisu v rámci stránky:", cbSignPosition);
    // Both margins are percentages of the page, so their fields only accept 0 to 100.
    edtLeftMargin = NewFloatField(this, 0, 100);
    AddRow(*grid, "Umístění od levého okraje (% šířky):", edtLeftMargin);
    edtBottomMargin = NewFloatField(this, 0, 100);
    AddRow(*grid, "Umístění od horního okraje (% výšky):", edtBottomMargin);
    edtComment = new TGMemo(this);
    edtComment->WantReturns = false;
    edtComment->setMaximumHeight(48);
    AddRow(*grid, "Poznámka:", edtComment);

    // How a visible signature looks: its background picture from the main settings.
    auto* appearanceBox = new QWidget(this);
    auto* appearance = new QHBoxLayout(appearanceBox);
    appearance->setContentsMargins(0, 0, 0, 0);
    imgSignBackground = new QLabel(appearanceBox);
    imgSignBackground->setObjectName(QStringLiteral("imgSignBackground"));
    imgSignBackground->setFixedSize(124, 124);
    imgSignBackground->setFrameShape(QFrame::Box);
    imgSignBackground->setAlignment(Qt::AlignCenter);
    lblSignBackground = new TGLabel(appearanceBox);
    appearance->addWidget(imgSignBackground);
    appearance->addWidget(lblSignBackground, 1);
    AddRow(*grid, "Vzhled podpisu:", appearanceBox)->setAlignment(Qt::AlignTop);
    // An empty name shows the caption for a signature without a background until a caller passes a
    // file.
    SetSignatureBackground({});

    // Connected before LoadCertificates, so later changes of the lists refresh the detail labels
    // and the enabled fields. The constructor still clears the detail caption and calls
    // UpdateControls itself afterwards.
    connect(cbCertificates, &QComboBox::currentIndexChanged, this, [this] { ShowCertificateDetail(); });
    connect(cbSignPosition, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(cbDoSignType, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    chkNeedTSAServer->OnChange = [this](TGCheckBox&) { chkNeedTSAServerChange(); };

    LoadCertificates();
    lblCertificateDetail->SetCaption({});
    UpdateControls();
}

// A Now of 0 means the system clock. Any other value, set by a test, is used as the current time
// for every expiry check.
std::time_t TfrmSigningSettingEdit::Time() const { return Now != 0 ? Now : std::time(nullptr); }

void TfrmSigningSettingEdit::LoadCertificates() {
    // Both are cleared together because item i of the list must be certificates_[i], which
    // SelectedCertificate relies on.
    certificates_.clear();
    cbCertificates->clear();
    std::string unreadable;
    for (const TCertificateInfo& certificate : store_.Certificates()) {
        // A file the store could not open has nothing to choose; the list's hint says why.
        if (certificate.IdString.empty()) {
            // Each unreadable file adds a line "name: reason" to the tool tip text.
            unreadable += "\r\n" + certificate.FriendlyName + ": " + certificate.Refused;
            continue;
        }
        std::string text = CertificateLongName(certificate);
        const TCertificateDetail detail = CertificateDetail(certificate, Time());
        // Expiry is checked before other problems, so an expired certificate gets only the expiry
        // mark even if it also has a problem.
        if (detail.Expired)
            text += Ansi(" [prošlý]");
        else if (!detail.Problem.empty())
            text += Ansi(" [nelze použít]");
        certificates_.push_back(certificate);
        cbCertificates->AddItem(text);
    }
    // Nothing is chosen after a reload; LoadFromDataSet later selects the record's certificate.
    cbCertificates->SetItemIndex(-1);
    cbCertificates->setToolTip(unreadable.empty() ? QString()
                                                  : ToQString(Ansi("Certifikáty, které nelze načíst:") + unreadable));
}

const TCertificateInfo* TfrmSigningSettingEdit::SelectedCertificate() const {
    // An index of -1 (nothing chosen) or one past the list yields null.
    const int index = cbCertificates->ItemIndex();
    return index >= 0 && index < static_cast<int>(certificates_.size())
               ? &certificates_[static_cast<std::size_t>(index)]
               : nullptr;
}

void TfrmSigningSettingEdit::SetDefaults(IRecordDataSet<TSigningRec>* table) {
    // The first setting of an empty table is the default one.
    const bool first = !table || table->RecordCount() == 0;
    edtName->SetText(first ? Ansi("Výchozí") : std::string());
    // Index 1 is the visible signature, the kind a new setting starts with.
    cbDoSignType->SetItemIndex(1);
    cbReason->SetText({});
    edtContactInfo->SetText({});
    edtLocation->SetText({});
    chkNeedTSAServer->SetValue(0);
    edtTSAServerHTTP->SetText({});
    cbSignOnPage->SetItemIndex(0);
    cbSignPosition->SetItemIndex(0);
    SetFieldFloat(*edtLeftMargin, 0);
    SetFieldFloat(*edtBottomMargin, 0);
    edtComment->SetText({});
    // No certificate is preselected, so Validate demands one before a new setting can be saved.
    cbCertificates->SetItemIndex(-1);
}

void TfrmSigningSettingEdit::LoadFromDataSet(IRecordDataSet<TSigningRec>* table) {
    // Kept for the duplicate-name check in Validate.
    table_ = table;
    // A new record, a missing table or no current row all start from defaults. Otherwise the
    // current row is loaded, which for a copy is its source.
    if (Mode == mdNew || !table || table->CurrentRow() < 0) {
        SetDefaults(table);
    } else {
        const TSigningRec& rec = table->Record(table->CurrentRow());
        edtName->SetText(rec.Name);
        // A stored kind beyond the list leaves nothing selected, and SaveToDataSet then keeps the
        // stored value. For example, DoSignType 5 against three entries gives index -1 and is
        // saved back as 5. The same holds for the page and position lists below.
        cbDoSignType->SetItemIndex(rec.DoSignType < cbDoSignType->count() ? rec.DoSignType : -1);
        cbReason->SetText(rec.Reason);
        edtContactInfo->SetText(rec.ContactInfo);
        edtLocation->SetText(rec.Location);
        chkNeedTSAServer->SetValue(rec.NeedTSAServer ? 1 : 0);
        edtTSAServerHTTP->SetText(rec.TSAServerHTTP);
        cbSignOnPage->SetItemIndex(rec.SignOnPage < cbSignOnPage->count() ? rec.SignOnPage : -1);
        cbSignPosition->SetItemIndex(rec.SignPosition < cbSignPosition->count() ? rec.SignPosition : -1);
        SetFieldFloat(*edtLeftMargin, rec.LeftMargin);
        SetFieldFloat(*edtBottomMargin, rec.BottomMargin);
        edtComment->SetText(rec.Comment);
        // The stored id is matched against each loaded certificate, and the first match wins. A
        // certificate no longer in the store leaves nothing selected, and Validate then refuses to
        // save.
        int found = -1;
        for (std::size_t i = 0; i < certificates_.size() && found < 0; ++i) {
            if (IsEqualCertificateIdString(certificates_[i].IdString, rec.Certificate)) found = static_cast<int>(i);
        }
        cbCertificates->SetItemIndex(found);
    }
    // Refreshed explicitly so the labels and enabled fields match the loaded values, whether or
    // not the index changes sent signals.
    ShowCertificateDetail();
    UpdateControls();
}

void TfrmSigningSettingEdit::SaveToDataSet(IRecordDataSet<TSigningRec>* table) {
    // Without a current row there is nothing to post to, so the edit is dropped without a message.
    if (!table || table->CurrentRow() < 0) return;
    // Starting from the stored record keeps every field this editor does not show.
    TSigningRec rec = table->Record(table->CurrentRow());
    rec.Name = edtName->Text();
    if (cbDoSignType->ItemIndex() >= 0) rec.DoSignType = static_cast<std::uint8_t>(cbDoSignType->ItemIndex());
    rec.Reason = cbReason->Text();
    rec.ContactInfo = edtContactInfo->Text();
    rec.Location = edtLocation->Text();
    // Only the checked state (1) turns time-stamping on.
    rec.NeedTSAServer = chkNeedTSAServer->Value() == 1;
    rec.TSAServerHTTP = edtTSAServerHTTP->Text();
    if (cbSignOnPage->ItemIndex() >= 0) rec.SignOnPage = static_cast<std::uint8_t>(cbSignOnPage->ItemIndex());
    if (cbSignPosition->ItemIndex() >= 0) rec.SignPosition = static_cast<std::uint8_t>(cbSignPosition->ItemIndex());
    rec.LeftMargin = static_cast<float>(FieldFloat(*edtLeftMargin));
    rec.BottomMargin = static_cast<float>(FieldFloat(*edtBottomMargin));
    rec.Comment = edtComment->Text();
    const TCertificateInfo* certificate = SelectedCertificate();
    // No chosen certificate is stored as an empty id.
    rec.Certificate = certificate ? certificate->IdString : std::string();
    table->PostCurrent(rec);
}

bool TfrmSigningSettingEdit::Validate() {
    auto fail = [](QWidget* control, const std::string& text) {
        control->setFocus();
        ExclMsgDlg(text);
        return false;
    };
    // Names are compared trimmed and upper-cased on both sides, so " Firma" clashes with a stored
    // "FIRMA".
    const std::string name = STrim(edtName->Text());
    if (name.empty()) return fail(edtName, Ansi("Zadejte název nastavení."));
    const TCertificateInfo* certificate = SelectedCertificate();
    if (!certificate) return fail(cbCertificates, Ansi("Zadejte podpisový certifikát."));
    if (table_) {
        const std::string wanted = SUpperCase(name);
        // When editing, the current row is the setting itself and its own name is no duplicate.
        // A new setting or a copy is not in the table while the editor is open: the current row
        // is then the selected one (the source of a copy), and its name counts like any other.
        const int own = Mode == mdEdit ? table_->CurrentRow() : -1;
        for (int row = 0; row < table_->RecordCount(); ++row) {
            if (row == own) continue;
            if (SUpperCase(STrim(table_->Record(row).Name)) == wanted)
                return fail(edtName, Ansi("Název nastavení je již použit."));
        }
    }
    // A certificate that cannot sign makes a setting that fails whenever it is used.
    const TCertificateDetail detail = CertificateDetail(*certificate, Time());
    if (!detail.Problem.empty()) {
        // An expired certificate may still be used if the user answers Yes, with No as the default
        // button. Any other problem refuses the setting outright, with the problem text in the
        // message.
        if (detail.Expired) {
            if (!YesNoMsgDlg(detail.Problem + Ansi("\r\nDokumenty jím podepsané nebudou platné. Přesto jej použít?"),
                             FromQString(windowTitle()), MB_DEFBUTTON2)) {
                cbCertificates->setFocus();
                return false;
            }
        } else {
            return fail(cbCertificates, Ansi("Certifikát nelze použít k podpisu:\r\n") + detail.Problem);
        }
    }
    return true;
}

void TfrmSigningSettingEdit::ShowCertificateDetail() {
    // Both labels are cleared and the problem label hidden first, so choosing no certificate
    // leaves no stale text.
    lblCertificateDetail->SetCaption({});
    lblCertificateProblem->SetCaption({});
    lblCertificateProblem->hide();
    const TCertificateInfo* certificate = SelectedCertificate();
    if (!certificate) return;
    const TCertificateDetail detail = CertificateDetail(*certificate, Time());
    lblCertificateDetail->SetCaption(detail.Lines);
    lblCertificateProblem->SetCaption(detail.Problem);
    lblCertificateProblem->setVisible(!detail.Problem.empty());
}

void TfrmSigningSettingEdit::UpdateControls() {
    // Index 4 is "Dle níže uvedených okrajů", the only position that uses the margin fields.
    const bool margins = cbSignPosition->ItemIndex() == 4;
    edtLeftMargin->setEnabled(margins);
    edtBottomMargin->setEnabled(margins);
    edtTSAServerHTTP->setEnabled(chkNeedTSAServer->Value() == 1);
    // Index 0 is the invisible signature and -1 means nothing is chosen. Both disable the page,
    // position and picture controls.
    const bool visible = cbDoSignType->ItemIndex() > 0;
    cbSignOnPage->setEnabled(visible);
    cbSignPosition->setEnabled(visible);
    imgSignBackground->setEnabled(visible);
}

void TfrmSigningSettingEdit::chkNeedTSAServerChange() {
    // Switching time-stamping on with an empty server fills in the first default server. Switching
    // it off keeps the text, so switching it on again restores it.
    if (chkNeedTSAServer->Value() == 1 && edtTSAServerHTTP->Text().empty())
        edtTSAServerHTTP->SetText(DefaultTsaServers().front());
    UpdateControls();
}

void TfrmSigningSettingEdit::SetSignatureBackground(const std::string& fileName) {
    // The preview is cleared first, so each early return leaves an empty picture box beside its
    // caption.
    imgSignBackground->setPixmap({});
    if (STrim(fileName).empty()) {
        lblSignBackground->SetCaption(Ansi("Podpis je bez obrázku na pozadí."));
        return;
    }
    // The name is resolved before the file is tested, but the captions still show the name as it
    // was given.
    const std::string file = ResolvePicturePath(fileName, {});
    if (!PictureFileExists(file)) {
        lblSignBackground->SetCaption(Ansi("Obrázek pro pozadí podpisu neexistuje:\r\n") + fileName);
        return;
    }
    std::string caption = fileName;
    // Signing puts only JPEG 2000 pictures behind a signature.
    if (GetPictureType(file) != 1)
        caption += Ansi("\r\nObrázek pro pozadí podpisu není typu JPEG2000, podpis bude bez něj.");
    // A picture of the wrong type is still previewed. Loading errors do not abort: their text is
    // appended to the caption, which is set only at the end so the type warning and any error both
    // appear.
    try {
        const TEditorPicture picture = LoadEditorPicture(file);
        // Empty pictures and metafiles get no preview.
        if (!picture.Empty() && picture.Format != TEditorPicture::TFormat::Metafile) {
            const QImage image = DibToImage(picture.Pixels, 240);
            // Scaled to fit 120x120 with its proportions kept, inside the 124x124 framed label.
            imgSignBackground->setPixmap(
                QPixmap::fromImage(image.scaled(QSize(120, 120), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
    } catch (const std::exception& error) { caption += Ansi("\r\nObrázek nelze načíst: ") + error.what(); }
    lblSignBackground->SetCaption(caption);
}

}  // namespace sg
