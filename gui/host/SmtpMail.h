#pragma once

#include "platform/mail/TSmtpClient.h"

#include <functional>
#include <string>
#include <vector>

namespace sg {

class IEngineHost;
class TIniPrint;

// Mail over SMTP with the program's own MIME message, a progress window with a stop button, and
// every failure shown through the host with the server's answer. Texts and file names are
// Windows-1250.

enum class TMailOutcome {
    Sent,
    Failed,     // the reason was shown
    Cancelled,  // the user stopped it or closed the composition dialog
};

struct TSmtpMail {
    std::string Recipients;  // separated by "," or ";"
    std::string CopyTo;      // separated by "," or ";"; only in the envelope
    std::string Subject;
    std::string Body;
    std::vector<std::string> Attachments;
    std::string Sender;  // the settings' SMTPMail
};

// Checks the addresses, builds the message and sends it. Shows "Nepodařilo se odeslat mail na
// [...]!" with the server's answer (and the refused address), or the message of a missing
// attachment; a stop by the user ends it without a message.
TMailOutcome SendMailSMTP(IEngineHost& host, const TSmtpMail& mail, const TSmtpServer& server);

// What the composition dialog edits.
struct TMailDraft {
    std::string Recipient, CopyTo, Subject, Body;
    std::vector<std::string> Attachments;
    bool SubjectAsDefault = false;
    bool BodyAsDefault = false;
    // Set by the dialog when it could not be shown (no display): nobody could complete the mail.
    bool NotShown = false;
};
// Shows the composition dialog with the draft; false when it was not closed with OK.
using TComposeMail = std::function<bool(TMailDraft& draft)>;
// The composition dialog TSMTPSendMail, modal, its placement in the given (per-user) ini file.
TComposeMail MailComposer(const std::string& iniFileName);

// One mail of a finished PDF: recipient or subject missing opens the composition dialog (with the
// default subject and body of the settings, which it may change in ini); closed without OK, the
// mail is Cancelled, and where it cannot be shown (or there is none) the mail Failed, with a
// warning that says what was missing. Then the settings' copy
// address joins the copies and SendMailSMTP sends it. After a sending, with confirm on, "Mail byl
// odeslán na adresu [...]" with its "Tento formulář nadále nezobrazovat" box, which clears confirm.
struct TSmtpRequest {
    std::string Recipient, CopyTo, DefaultCopyTo, Subject, Body, FileName, Sender;
    TSmtpServer Server;
};
TMailOutcome TrySendMailSMTP(IEngineHost& host, TIniPrint& ini, TSmtpRequest request, bool& confirm,
                             const TComposeMail& compose);

}  // namespace sg
