/*
 * Sends a print's mail over SMTP. TrySendMailSMTP has the composer fill in a missing recipient or
 * subject, adds the default copies, and hands the mail to SendMailSMTP. SendMailSMTP checks every
 * envelope address and the sender, builds the MIME message and sends it through TSmtpClient with a
 * progress window. Failures are shown through the host, mostly worded by FailureText; the outcome
 * tells sent, failed and cancelled apart.
 */
#include "gui/host/SmtpMail.h"

#include "base/Format.h"
#include "base/process/WaitCursor.h"
#include "base/text/Ansi.h"
#include "base/text/EmailAddress.h"
#include "base/text/GStrUtils.h"
#include "engine/host/IEngineHost.h"
#include "gui/IUiServices.h"
#include "gui/UiBasics.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/host/TStatusWriter.h"
#include "gui/mail/TSMTPSendMail.h"
#include "platform/mail/MailHeaders.h"
#include "platform/mail/TMimeMessage.h"
#include "settings/TIniPrint.h"

#include <QDialog>

namespace sg {

namespace {

std::string Text(const char* utf8) { return Utf8ToAnsi(utf8); }

std::string FailureText(const std::string& recipients, const std::string& answer, const std::string& address = {}) {
    // The faulty address is added only when it is given and differs from the whole list: for
    // recipients "a@x,b" with address "b" it is added, but for a single bad recipient equal to the
    // list it is not repeated.
    if (address.empty() || address == recipients) {
        return Format(Text("Nepodařilo se odeslat mail na [%s]!\r\nChyba: [%s]").c_str(), recipients, answer);
    }
    return Format(Text("Nepodařilo se odeslat mail na [%s]!\r\nChyba: [%s]\r\nChybná adresa je: [%s]").c_str(),
                  recipients, answer, address);
}

// The list joined by ",", blanks and empty parts left out.
std::string JoinLists(const std::string& a, const std::string& b) {
    // For example " a@x " and "" gives "a@x", and "a@x" with "b@y" gives "a@x,b@y"; duplicates are
    // kept.
    const std::string left = STrim(a), right = STrim(b);
    if (left.empty()) return right;
    if (right.empty()) return left;
    return left + "," + right;
}

}  // namespace

TMailOutcome SendMailSMTP(IEngineHost& host, const TSmtpMail& mail, const TSmtpServer& server) {
    TWaitScope wait;
    // Separators ";" become ","; this text is the To header and also names the recipients in every
    // message shown.
    const std::string recipients = HeaderSafe(SStrTran(mail.Recipients, ";", ","));
    // The envelope: each item reduced to its address, which must be an address: nothing from the
    // print data reaches the server as a command of its own.
    std::vector<std::string> envelope;
    // The copies join the recipients only for the envelope; items whose address part is empty are
    // skipped, so a trailing comma or an empty CopyTo adds nothing.
    for (const std::string& item : SplitAddressList(recipients + "," + HeaderSafe(SStrTran(mail.CopyTo, ";", ",")))) {
        const std::string address = AddressPart(item);
        if (address.empty()) continue;
        if (!IsEmailAddress(address)) {
            // One invalid address stops the whole mail before any connection is made.
            host.ShowWarning(FailureText(recipients, Text("Mail adresáta je zřejmě chybně zadaný."), address));
            return TMailOutcome::Failed;
        }
        envelope.push_back(address);
    }
    const std::string from = AddressPart(HeaderSafe(mail.Sender));
    if (!IsEmailAddress(from)) {
        host.ShowWarning(
            FailureText(recipients, Text("Adresa odesílatele v nastavení je zřejmě chybně zadaná."), from));
        return TMailOutcome::Failed;
    }
    // This is checked after the sender, so a bad sender is reported even when there are no
    // recipients.
    if (envelope.empty()) {
        host.ShowWarning(FailureText(recipients, Text("Zadejte příjemce!")));
        return TMailOutcome::Failed;
    }
    try {
        TMailContent content;
        content.From = mail.Sender;
        // Only the recipients go into the header; the copies reach the server only through the
        // envelope.
        content.To = recipients;
        content.Subject = mail.Subject;
        content.Body = mail.Body;
        for (const std::string& file : mail.Attachments)
            if (!STrim(file).empty()) content.Attachments.push_back(AnsiToUtf8(file));
        // The keys are converted to UTF-8 in the same way as the attachment names above, so that
        // they match.
        for (const auto& [file, identity] : mail.Pinned) content.Pinned[AnsiToUtf8(file)] = identity;
        TMimeMessage message(content);
        TStatusWriter status;
        const TSmtpResult result = TSmtpClient(server).Send(
            from, envelope, message, [&status](const TSmtpProgress& progress) { return status.Progress(progress); });
        // The progress window is closed before the outcome is decided and any warning is shown.
        status.Close();
        if (result.Sent) return TMailOutcome::Sent;
        // A stop by the user ends the call without a message.
        if (result.Cancelled) return TMailOutcome::Cancelled;
        host.ShowWarning(FailureText(recipients, result.Answer, result.RefusedRecipient));
        return TMailOutcome::Failed;
    } catch (const std::exception& error) {
        // Exceptions from building or sending are shown with their own text only, without
        // FailureText's headline.
        host.ShowWarning(error.what());
        return TMailOutcome::Failed;
    }
}

TComposeMail MailComposer(const std::string& placementFile) {
    // The placement file is captured by value, and each call builds a fresh dialog.
    return [placementFile](TMailDraft& draft) {
        TSMTPSendMail dialog(placementFile);
        dialog.SetRecipient(draft.Recipient);
        dialog.SetCopyTo(draft.CopyTo);
        dialog.SetSubject(draft.Subject);
        dialog.SetBody(draft.Body);
        dialog.SetAttachmentList(draft.Attachments);
        dialog.SetSubjectAsDefault(draft.SubjectAsDefault);
        dialog.SetBodyAsDefault(draft.BodyAsDefault);
        // Not shown, it is a mail that did not go, which TrySendMailSMTP says (once for a spool file).
        const int result = UiServices().ExecModal(dialog, {}, kModalNotShown);
        draft.NotShown = result == kModalNotShown;
        // Without OK, only NotShown is updated and the draft keeps its texts.
        if (result != QDialog::Accepted) return false;
        // The recipient, the copies and the subject are trimmed, while the body is kept as typed.
        draft.Recipient = STrim(dialog.Recipient());
        draft.CopyTo = STrim(dialog.CopyTo());
        draft.Subject = STrim(dialog.Subject());
        draft.Body = dialog.Body();
        draft.Attachments = dialog.AttachmentList();
        draft.SubjectAsDefault = dialog.SubjectAsDefault();
        draft.BodyAsDefault = dialog.BodyAsDefault();
        return true;
    };
}

TMailOutcome TrySendMailSMTP(IEngineHost& host, TIniPrint& ini, TSmtpRequest request, bool& confirm,
                             const TComposeMail& compose) {
    // The attachment list starts with only the finished PDF, and the dialog may change it.
    std::vector<std::string> attachments{request.FileName};
    // The dialog opens only when the recipient or the subject is blank; otherwise the settings'
    // default subject and body are not used.
    if (STrim(request.Recipient).empty() || STrim(request.Subject).empty()) {
        TMailDraft draft;
        draft.Recipient = request.Recipient;
        draft.CopyTo = request.CopyTo;
        draft.Subject = request.Subject;
        draft.Body = request.Body;
        // The saved default replaces the request's subject and is marked as a default, so the
        // dialog shows it as one.
        if (!ini.SMTPSendSubject().empty()) {
            draft.Subject = ini.SMTPSendSubject();
            draft.SubjectAsDefault = true;
        }
        if (!ini.SMTPSendBody().empty()) {
            draft.Body = ini.SMTPSendBody();
            draft.BodyAsDefault = true;
        }
        draft.Attachments = attachments;
        // With no composer, or one that could not be shown, the mail fails with the warning below;
        // a composer that was shown but closed without OK cancels it silently.
        if (!compose || !compose(draft)) {
            if (compose && !draft.NotShown) return TMailOutcome::Cancelled;
            // Nobody could fill in what the data left out: the mail did not go, and that is said.
            host.ShowWarning(Format(Text("Mail s přílohou [%s] nelze odeslat: chybí adresát nebo předmět a formulář "
                                         "pro jejich doplnění nelze zobrazit (není k dispozici obrazovka).")
                                        .c_str(),
                                    request.FileName));
            return TMailOutcome::Failed;
        }
        request.Recipient = draft.Recipient;
        request.CopyTo = draft.CopyTo;
        request.Subject = draft.Subject;
        request.Body = draft.Body;
        attachments = draft.Attachments;
        // The defaults are rewritten from the dialog, and each is cleared when it is not marked as
        // a default.
        ini.SetSMTPSendSubject(draft.SubjectAsDefault ? draft.Subject : std::string());
        ini.SetSMTPSendBody(draft.BodyAsDefault ? draft.Body : std::string());
    }
    // A mail still without a recipient or a subject, even after OK, is Cancelled without a
    // message.
    if (STrim(request.Recipient).empty() || STrim(request.Subject).empty()) return TMailOutcome::Cancelled;

    TSmtpMail mail;
    mail.Recipients = request.Recipient;
    // For example the copies "b@y" and the default "c@z" give "b@y,c@z".
    mail.CopyTo = JoinLists(request.CopyTo, request.DefaultCopyTo);
    mail.Subject = request.Subject;
    mail.Body = request.Body;
    mail.Attachments = attachments;
    mail.Sender = request.Sender;
    // The stored identity is tied to the PDF's name only, not to attachments added in the dialog.
    if (!request.Stored.Empty()) mail.Pinned[request.FileName] = request.Stored;
    const TMailOutcome outcome = SendMailSMTP(host, mail, request.Server);
    if (outcome == TMailOutcome::Sent && confirm) {
        TMessageDlgPar par;
        par.Msg = Format(Text("Mail byl odeslán na adresu [%s]").c_str(), JoinLists(mail.Recipients, mail.CopyTo));
        par.Caption = Text("Odeslání mailu");
        par.Flags = MB_ICONINFORMATION | MB_OK;
        par.ShowCheckBox = true;
        par.CheckBoxCaption = Text("Tento formulář nadále nezobrazovat");
        GMessageBoxEx(par);
        // Ticking the box clears confirm for the caller, so later mails skip this message.
        confirm = !par.CheckBoxChecked;
    }
    return outcome;
}

}  // namespace sg
