/*
 * Fills the two test-mail callbacks of the SMTP settings dialog. One shows the mail composition
 * dialog over a draft and copies the edited fields back; the other builds the mail and server
 * records from a request and sends them. The callbacks keep references to form and host, so both
 * must outlive the form's use of them, while caFile is captured by value.
 */
#include "setup/editors/SmtpTestMail.h"

#include "base/text/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/host/SmtpMail.h"
#include "gui/mail/TSMTPSendMail.h"
#include "settings/ProductFolders.h"
#include "setup/editors/TfrmSMTPSettingsForm.h"

#include <QWidget>

namespace sg {

void ConnectTestMail(TfrmSMTPSettingsForm& form, IEngineHost& host, const std::string& caFile) {
    form.ComposeTestMail = [&form](TTestMailDraft& draft) {
        // Its place is the user's, as every window's: never in the shared settings file.
        TSMTPSendMail dialog(GetAppDataConfigFile(), {}, &form);
        for (const char* box : {"chkSubjectUseAsDefault", "chkBodyUseAsDefault"})
            if (auto* widget = dialog.findChild<QWidget*>(QLatin1String(box))) widget->hide();
        dialog.SetRecipient(draft.Recipient);
        dialog.SetCopyTo(draft.CopyTo);
        dialog.SetSubject(draft.Subject);
        dialog.SetBody(draft.Body);
        dialog.SetAttachmentList(draft.Attachments);
        const std::string headless = Utf8ToAnsi("Odeslání mailu: ") + draft.Recipient;
        // The draft is changed only when the dialog is accepted. The default result handed to the
        // services is Rejected, so an unanswered run composes nothing.
        if (UiServices().ExecModal(dialog, headless, QDialog::Rejected) != QDialog::Accepted) return false;
        draft.Recipient = dialog.Recipient();
        draft.CopyTo = dialog.CopyTo();
        draft.Subject = dialog.Subject();
        draft.Body = dialog.Body();
        draft.Attachments = dialog.AttachmentList();
        return true;
    };
    // Each request field is copied onto the mail and server records, and caFile is added to the
    // server's.
    form.SendTestMail = [&host, caFile](const TTestMailRequest& request) {
        TSmtpMail mail;
        mail.Recipients = request.Recipient;
        mail.CopyTo = request.CopyTo;
        mail.Subject = request.Subject;
        mail.Body = request.Body;
        mail.Attachments = request.Attachments;
        mail.Sender = request.Sender;
        TSmtpServer server;
        server.Server = request.Server;
        server.Port = request.Port;
        server.User = request.User;
        server.Password = request.Password;
        server.SSL = request.SSL;
        server.CaFile = caFile;
        // Every outcome other than Sent makes the test report false.
        return SendMailSMTP(host, mail, server) == TMailOutcome::Sent;
    };
}

}  // namespace sg
