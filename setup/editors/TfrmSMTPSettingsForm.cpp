/*
 * Builds and runs the SMTP settings dialog. The constructor lays out the fields and wires the
 * button and password controls. LoadFromSettings fills the fields from a TIniPrint, Validate
 * checks them, and SaveToSettings writes them back while recording whether anything changed. The
 * test mail is sent from the values as typed, without saving them, through the two callbacks
 * ComposeTestMail and SendTestMail, which the owner must set. Texts are written in UTF-8 in the
 * source and converted to the ANSI strings that the fields and message dialogs use.
 */
#include "setup/editors/TfrmSMTPSettingsForm.h"

#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGNumEdit.h"
#include "platform/mail/TSmtpClient.h"
#include "settings/TIniPrint.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>
#include <utility>

namespace sg {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
std::string A(const char* utf8) { return Utf8ToAnsi(utf8); }

std::string Trim(const std::string& text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return text.substr(b, e - b);
}

// The parts joined by the separator, empty ones left out.
std::string JoinNonEmpty(std::initializer_list<std::string> parts, const std::string& separator) {
    std::string joined;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!joined.empty()) joined += separator;
        joined += part;
    }
    return joined;
}

}  // namespace

TfrmSMTPSettingsForm::TfrmSMTPSettingsForm(QWidget* owner)
    : TRecordEditorForm(owner, Q("Nastavení SMTP pro přímé odesílání mailů"), 11) {
    setObjectName(QStringLiteral("frmSMTPSettingsForm"));
    CatchValidateErrors = true;
    edtSMTPMail = new TGEdit(this);
    edtSMTPServer = new TGEdit(this);
    edtSMTPPort = new TGNumEdit(this);
    edtSMTPPort->SetDecimalPlaces(0);
    edtSMTPPort->SetDisplayFormat("0");  // a port number, never "2 525"
    edtSMTPPort->SetButtonWidth(0);
    // Caps the field at 65535, the largest TCP port number.
    edtSMTPPort->SetMaxValue(65535);
    edtSMTPPort->WhenValid = wvOnExit;
    edtSMTPPort->setFixedWidth(80);
    chkSMTPSSL = new TGCheckBox(this);
    chkSMTPSSL->setText(Q("Zabezpečené připojení SSL"));
    edtSMTPUser = new TGEdit(this);
    edtSMTPPassword = new TGEdit(this);
    edtSMTPPassword->setEchoMode(QLineEdit::Password);
    chkShowPassword = new QCheckBox(Q("Zobrazit"), this);
    chkSMTPMailShowConfirmDialog = new TGCheckBox(this);
    chkSMTPMailShowConfirmDialog->setText(Q("Po odeslání mailu zobrazovat informační dialog"));
    edtSMTPCopyTo = new TGEdit(this);
    btnSendTestMail = new TGButton(Q("Odeslat testovací mail"), this);

    auto* form = new QFormLayout;
    form->addRow(Q("Mail pro odeslání:"), edtSMTPMail);
    form->addRow(Q("SMTP server:"), edtSMTPServer);
    form->addRow(Q("Port:"), edtSMTPPort);
    form->addRow(QString(), chkSMTPSSL);
    form->addRow(Q("Uživatel pro SMTP server:"), edtSMTPUser);
    auto* password = new QHBoxLayout;
    password->addWidget(edtSMTPPassword, 1);
    password->addWidget(chkShowPassword);
    form->addRow(Q("Heslo pro SMTP server:"), password);
    lblNoLogin = new QLabel(Q("Server bez přihlášení: uživatele i heslo nechte prázdné."), this);
    lblNoLogin->setEnabled(false);  // a note, greyed
    form->addRow(QString(), lblNoLogin);
    form->addRow(QString(), chkSMTPMailShowConfirmDialog);
    form->addRow(Q("Kopii zprávy zaslat na mail:"), edtSMTPCopyTo);
    Body()->addLayout(form);
    auto* test = new QHBoxLayout;
    test->addWidget(btnSendTestMail);
    test->addStretch(1);
    Body()->addLayout(test);
    edtSMTPMail->setMinimumWidth(300);
    const std::pair<QWidget*, const char*> names[] = {{edtSMTPMail, "edtSMTPMail"},
                                                      {edtSMTPServer, "edtSMTPServer"},
                                                      {edtSMTPPort, "edtSMTPPort"},
                                                      {chkSMTPSSL, "chkSMTPSSL"},
                                                      {edtSMTPUser, "edtSMTPUser"},
                                                      {edtSMTPPassword, "edtSMTPPassword"},
                                                      {chkShowPassword, "chkShowPassword"},
                                                      {lblNoLogin, "lblNoLogin"},
                                                      {chkSMTPMailShowConfirmDialog, "chkSMTPMailShowConfirmDialog"},
                                                      {edtSMTPCopyTo, "edtSMTPCopyTo"},
                                                      {btnSendTestMail, "btnSendTestMail"}};
    for (const auto& [widget, name] : names) widget->setObjectName(QLatin1String(name));

    connect(btnSendTestMail, &QPushButton::clicked, this, [this] { btnSendTestMailClick(); });
    connect(edtSMTPPassword, &QLineEdit::textChanged, this, [this] { edtSMTPPasswordChange(); });
    connect(edtSMTPCopyTo, &QLineEdit::textChanged, this, [this] { edtSMTPPasswordChange(); });
    // Checking "Zobrazit" shows the password in plain text; clearing it masks the password again.
    connect(chkShowPassword, &QCheckBox::toggled, this,
            [this](bool on) { edtSMTPPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
}

void TfrmSMTPSettingsForm::LoadFromSettings(const TIniPrint& ini) {
    edtSMTPMail->SetText(ini.SMTPMail);
    edtSMTPServer->SetText(ini.SMTPServer);
    edtSMTPPort->SetValue(ini.SMTPPort);
    chkSMTPSSL->setChecked(ini.SMTPSSL);
    edtSMTPUser->SetText(ini.SMTPUser);
    edtSMTPPassword->SetText(ini.SMTPPassword);
    chkSMTPMailShowConfirmDialog->setChecked(ini.SMTPMailShowConfirmDialog());
    edtSMTPCopyTo->SetText(ini.SMTPCopyTo);
    // A fresh load counts as unchanged until SaveToSettings compares the fields with the settings.
    modified_ = false;
}

void TfrmSMTPSettingsForm::edtSMTPPasswordChange() {
    // The password stays masked whatever is typed; "Zobrazit" shows it to the one who asks.
    if (!chkShowPassword->isChecked()) edtSMTPPassword->setEchoMode(QLineEdit::Password);
}

bool TfrmSMTPSettingsForm::Validate() {
    // A relay that takes mail without a login needs none: user and password both empty. A login
    // is whole or not at all.
    const bool login = HasLogin(edtSMTPUser->Text(), edtSMTPPassword->Text());
    // Fields are checked in this order, and only the first empty one that is needed is reported.
    // With the mail filled and the server empty, the server gets focus, "Zadejte SMTP server!"
    // appears and Validate returns false. The user and password rows count only when HasLogin
    // reports a login.
    const struct {
        TGEdit* field;
        const char* message;
        bool needed;
    } required[] = {
        {edtSMTPMail, "Zadejte váš mail pro odesílání!", true},
        {edtSMTPServer, "Zadejte SMTP server!", true},
        {edtSMTPUser, "Zadejte uživatele (přihlašovací jméno) pro SMTP server!", login},
        {edtSMTPPassword, "Zadejte heslo pro SMTP server!", login},
    };
    for (const auto& r : required) {
        // The text is not trimmed, so a field holding only spaces counts as filled.
        if (!r.needed || !r.field->Text().empty()) continue;
        r.field->setFocus();
        ExclMsgDlg(A(r.message));
        return false;
    }
    return true;
}

void TfrmSMTPSettingsForm::SaveToSettings(TIniPrint& ini) {
    // The port field holds a double; nearbyint rounds it to a whole number before it is compared
    // and stored, so 25.0 becomes 25.
    const int port = static_cast<int>(std::nearbyint(edtSMTPPort->Value()));
    // This comparison runs before the assignments below. After them every setting would equal its
    // field, and Modified would always be false.
    modified_ = ini.SMTPMail != edtSMTPMail->Text() || ini.SMTPServer != edtSMTPServer->Text() ||
                ini.SMTPUser != edtSMTPUser->Text() || ini.SMTPPassword != edtSMTPPassword->Text() ||
                ini.SMTPPort != port || ini.SMTPMailShowConfirmDialog() != chkSMTPMailShowConfirmDialog->isChecked() ||
                ini.SMTPSSL != chkSMTPSSL->isChecked() || ini.SMTPCopyTo != edtSMTPCopyTo->Text();
    ini.SMTPMail = edtSMTPMail->Text();
    ini.SMTPServer = edtSMTPServer->Text();
    ini.SMTPUser = edtSMTPUser->Text();
    ini.SMTPPassword = edtSMTPPassword->Text();
    ini.SMTPPort = port;
    ini.SetSMTPShowConfirm(chkSMTPMailShowConfirmDialog->isChecked());
    ini.SMTPSSL = chkSMTPSSL->isChecked();
    ini.SMTPCopyTo = edtSMTPCopyTo->Text();
}

void TfrmSMTPSettingsForm::btnSendTestMailClick() {
    // A test needs the same complete fields as saving, so an incomplete form shows Validate's
    // message and sends nothing.
    if (!Validate()) return;
    // If either callback is missing, the user gets a stop message under this dialog's title and
    // nothing is sent.
    if (!ComposeTestMail || !SendTestMail) {
        StopMsgDlg(A("Odesílání mailů přes SMTP zatím není k dispozici."), FromQString(windowTitle()));
        return;
    }
    TTestMailDraft draft;
    // The draft starts with the recipient of the previous test in this dialog instance; for the
    // first test it is empty.
    draft.Recipient = lastRecipient_;
    draft.Subject = A("Testovací mail odeslaný pomocí SMTP z Spoolgateu");
    draft.Body =
        A("Toto je tělo testovacího mailu.\r\nVidíte-li správně české znaky s diakritikou (s háčky a čárky), "
          "je vše v pořádku");
    // A cancelled composition sends nothing and leaves the remembered recipient unchanged; the
    // recipient is updated only after OK.
    if (!ComposeTestMail(draft)) return;
    lastRecipient_ = draft.Recipient;
    TTestMailRequest request;
    request.Recipient = Trim(draft.Recipient);
    request.CopyTo = JoinNonEmpty({Trim(edtSMTPCopyTo->Text()), Trim(draft.CopyTo)}, ",");
    request.Subject = Trim(draft.Subject);
    // The body and attachments go as the user left them; only the recipient and subject are
    // trimmed.
    request.Body = draft.Body;
    request.Attachments = draft.Attachments;
    // Server settings come from the fields as typed, not from the stored settings, so an unsaved
    // change is tested as it stands.
    request.Sender = edtSMTPMail->Text();
    request.Server = edtSMTPServer->Text();
    request.User = edtSMTPUser->Text();
    request.Password = edtSMTPPassword->Text();
    request.Port = static_cast<int>(std::nearbyint(edtSMTPPort->Value()));
    request.SSL = chkSMTPSSL->isChecked();
    // Only success is reported here; on failure this method shows nothing more.
    if (SendTestMail(request))
        OKMsgDlg(A("Mail byl odeslán na zadanou adresu.\r\nPřekontrolujte si i jeho přijetí."),
                 FromQString(windowTitle()));
}

}  // namespace sg
