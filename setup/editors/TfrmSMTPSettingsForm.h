#pragma once

#include "setup/editors/TRecordEditorForm.h"

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;

namespace sg {

class TGCheckBox;
class TGEdit;
class TGNumEdit;
class TIniPrint;

// The test mail as the composition dialog edits it: filled with the last recipient and the test
// subject and body, given back as the user left it.
struct TTestMailDraft {
    std::string Recipient;
    std::string CopyTo;
    std::string Subject;
    std::string Body;
    std::vector<std::string> Attachments;
};

// The test mail as it is sent: the draft and the server settings as they stand in the dialog.
struct TTestMailRequest {
    std::string Recipient;
    std::string CopyTo;  // the dialog's copy address first, then the draft's, joined by ","
    std::string Subject;
    std::string Body;
    std::vector<std::string> Attachments;
    std::string Sender;
    std::string Server;
    std::string User;
    std::string Password;
    int Port = 0;
    bool SSL = false;
};

// The dialog "Nastavení SMTP pro přímé odesílání mailů": sender, server, port, SSL, user, password,
// the confirmation after sending and a copy address of the settings' SMTP mail, and a test mail
// sent with the values as typed. The password is always masked; a box shows it on request. User
// and password both empty mean a server without a login (a relay of the office); a login needs
// both.
class TfrmSMTPSettingsForm : public TRecordEditorForm {
    Q_OBJECT
public:
    explicit TfrmSMTPSettingsForm(QWidget* owner = nullptr);

    // Shows the composition dialog on the draft (owner: this dialog); false when it was not closed
    // with OK.
    std::function<bool(TTestMailDraft& draft)> ComposeTestMail;
    // Sends the test mail; false when it failed (the sender has told the user why).
    std::function<bool(const TTestMailRequest& request)> SendTestMail;

    void LoadFromSettings(const TIniPrint& ini);
    // Stores the fields; Modified tells whether any SMTP setting changed.
    void SaveToSettings(TIniPrint& ini);
    bool Modified() const { return modified_; }
    bool Validate() override;
    void btnSendTestMailClick();
    void edtSMTPPasswordChange();

    TGEdit* edtSMTPMail;
    TGEdit* edtSMTPServer;
    TGNumEdit* edtSMTPPort;
    TGCheckBox* chkSMTPSSL;
    TGEdit* edtSMTPUser;
    TGEdit* edtSMTPPassword;
    QCheckBox* chkShowPassword;
    QLabel* lblNoLogin;
    TGCheckBox* chkSMTPMailShowConfirmDialog;
    TGEdit* edtSMTPCopyTo;
    QPushButton* btnSendTestMail;

private:
    bool modified_ = false;
    std::string lastRecipient_;
};

}  // namespace sg
