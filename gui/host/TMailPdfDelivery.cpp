#include "gui/host/TMailPdfDelivery.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "engine/MailNotSentError.h"
#include "engine/TPrintObject.h"
#include "engine/host/IEngineHost.h"
#include "gui/host/MapiMail.h"
#include "platform/mail/PrivateAttachmentCopy.h"
#include "platform/messages/RuntimeFolder.h"
#include "settings/ProductFolders.h"

namespace sg {

namespace {

[[noreturn]] void NotSent(const IPdfDelivery::TMail& mail) {
    throw MailNotSentError(Format(Utf8ToAnsi("PDF soubor [%s] nebyl odeslán mailem").c_str(), mail.File));
}

}  // namespace

void TMailPdfDelivery::SendMail(TPrintObject& job, const TMail& mail) {
    if (job.JobSettings().MailsBySMTP) {
        SendBySmtp(job, mail);
    } else {
        SendByClient(job, mail);
    }
}

void TMailPdfDelivery::SendBySmtp(TPrintObject& job, const TMail& mail) {
    const TIniPrint& settings = job.JobSettings();
    // A stored login that cannot be read is not left out: the mail would go without it, which a
    // server open to anyone takes as another sender's, or be refused. It waits, as a mail that
    // did not go, until the settings hold a login that can be read.
    for (const std::string* secret : {&settings.SMTPUser, &settings.SMTPPassword}) {
        const std::string why = settings.DecryptionError(*secret);
        if (why.empty()) continue;
        job.Host().ShowWarning(Format(Utf8ToAnsi("PDF soubor [%s] nelze odeslat mailem: přihlašovací údaje k SMTP "
                                                 "serveru uložené v nastavení nelze přečíst. %s")
                                          .c_str(),
                                      mail.File, why));
        NotSent(mail);
    }
    TSmtpRequest request;
    request.Recipient = mail.Recipient;
    request.DefaultCopyTo = settings.SMTPCopyTo;
    request.Subject = mail.Subject;
    request.Body = mail.Body;
    request.FileName = mail.File;
    request.Stored = mail.Stored;
    request.Sender = settings.SMTPMail;
    request.Server.Server = settings.SMTPServer;
    request.Server.Port = settings.SMTPPort;
    request.Server.User = settings.SMTPUser;
    request.Server.Password = settings.SMTPPassword;
    request.Server.SSL = settings.SMTPSSL;
    request.Server.CaFile = options_.CaFile;

    TIniPrint& ini = job.Ini;
    const bool wasConfirm = ini.SMTPMailShowConfirmDialog();
    bool confirm = wasConfirm;
    // The dialog's place is the user's, as every window's: never in the shared settings file.
    const TComposeMail compose =
        options_.Compose ? options_.Compose
                         : MailComposer(options_.ConfigFile.empty() ? GetAppDataConfigFile() : options_.ConfigFile);
    const TMailOutcome outcome = TrySendMailSMTP(job.Host(), ini, request, confirm, compose);
    if (outcome == TMailOutcome::Failed) NotSent(mail);
    // The dialog's new defaults and the confirmation choice go into the settings file (only the
    // keys that changed).
    if (ini.Modified || confirm != wasConfirm) {
        ini.SetSMTPShowConfirm(confirm);
        try {
            ini.SaveSettings();
        } catch (const std::exception& error) { job.ReportError(error.what(), &error); }
    }
}

void TMailPdfDelivery::SendByClient(TPrintObject& job, const TMail& mail) {
    const TIniPrint& settings = job.JobSettings();
    IEngineHost& host = job.Host();
    job.ReactivateWindow = false;
    TMapiMail request;
    request.Recipient = mail.Recipient;
    request.Name = mail.Subject;
    request.Subject = mail.Subject;
    request.Body = mail.Body;
    if (!mail.File.empty()) {
        // The client takes the file by name, maybe much later: it gets a copy nobody else can
        // reach, made of the PDF the job stored, never the name in a folder others may write to.
        try {
            request.FileName = Utf8ToAnsi(
                PrivateAttachmentCopy(AnsiToUtf8(mail.File), SpoolgateRuntimeFolder() + "attachments/", mail.Stored));
        } catch (const SpoolgateError& error) {
            host.ShowWarning(error.Message());
            NotSent(mail);
        }
    }
    request.MapiClient = settings.MapiClient;
    request.Mapi32bite = settings.Mapi32bite;
    const std::string folder = options_.ProgramFolder.empty() ? ProgramFolder() : options_.ProgramFolder;
    TMapiSenders senders;
    senders.SimpleMapi = [&](const TMapiMail& m, bool second) { return SendSimpleMAPI(host, m, second); };
    senders.Bridge = [&](const TMapiMail& m, bool second) {
        return MailBridge64SendMail(host, m, second, folder, GetSpoolgateTempDir());
    };
    senders.Ask = [&](const std::string& question) { return host.AskQuestion(question, false) == THostAnswer::Yes; };
    int answer = 0;
    if (!PDFSendMail(request, answer, senders)) NotSent(mail);
    if (answer != 0) {
        try {
            job.Ini.ApplyMapiBitnessAnswer(answer);
        } catch (const std::exception& error) { job.ReportError(error.what(), &error); }
    }
}

}  // namespace sg
