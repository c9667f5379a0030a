#pragma once

#include "gui/dialogs/TBaseDialog.h"

#include <string>
#include <vector>

class QLabel;
class QMenu;

namespace sg {

class TGButton;
class TGCheckBox;
class TGComboBox;
class TGListbox;
class TGMemo;
class TGFormPlacement;

// The composition dialog of an SMTP mail ("Odeslání mailu"): recipient, copy and subject with
// their recent entries, the body with a menu of recent bodies, the attachments, and whether the
// subject and body become the defaults of the next mail. Four recent-entry lists of at most 15
// entries live in the per-user store (the sections "SpoolgateMail\Recipient", "...\RecipientCopy",
// "...\Subject" and "...\Body"; bodies with their line breaks as "#CRLF#"). The window's
// position is kept in the file given (the user's own settings file), section "SMTPSendMail".
// Texts are Windows-1250.
class TSMTPSendMail : public TBaseDialog {
    Q_OBJECT
public:
    // placementFile: where the window's place is kept; mruFile: the per-user store of the recent
    // entries (empty: DefaultMruFile()).
    explicit TSMTPSendMail(const std::string& placementFile, const std::string& mruFile = {},
                           QWidget* parent = nullptr);
    ~TSMTPSendMail() override;

    static constexpr int kMruMax = 15;
    // "Halden Software/Spoolgate/Registry.ini" in the user's data folder.
    static std::string DefaultMruFile();

    std::string Recipient() const;
    void SetRecipient(const std::string& text);
    std::string CopyTo() const;
    void SetCopyTo(const std::string& text);
    std::string Subject() const;
    void SetSubject(const std::string& text);
    std::string Body() const;
    void SetBody(const std::string& text);
    bool SubjectAsDefault() const;
    void SetSubjectAsDefault(bool on);
    bool BodyAsDefault() const;
    void SetBodyAsDefault(bool on);
    // The attachments, one file a line.
    std::string GetAttachments() const;
    void SetAttachments(const std::string& text);
    std::vector<std::string> AttachmentList() const;
    void SetAttachmentList(const std::vector<std::string>& files);

    // Required recipient and subject, and addresses that pass the e-mail check (or that the user
    // wants as they are); false with the focus on what to mend.
    bool Validate();
    // The text as the newest entry of the list (an empty text changes nothing), at most kMruMax.
    static void UpdateMRU(std::vector<std::string>& list, const std::string& text);

    void accept() override;

    // The body menu (for tests): one action per recent body.
    QMenu* BodyMenu() const { return bodyMenu_; }
    void AddFiles(const std::vector<std::string>& files);
    void DeleteSelectedFile();

private:
    std::vector<std::string> ReadMru(const char* key) const;
    void WriteMru(const char* key, const std::vector<std::string>& list) const;

    std::string mruFile_;
    TGComboBox* edtRecipient_;
    TGComboBox* edtRecipientCopy_;
    TGComboBox* edtSubject_;
    TGMemo* edtBody_;
    TGListbox* listAttachment_;
    TGButton* btnAddFiles_;
    TGButton* btnDeleteFile_;
    TGButton* btnMRUBody_;
    QMenu* bodyMenu_;
    TGCheckBox* chkSubjectUseAsDefault_;
    TGCheckBox* chkBodyUseAsDefault_;
    TGFormPlacement* placement_;
};

}  // namespace sg
