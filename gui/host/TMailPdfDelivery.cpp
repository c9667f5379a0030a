#include "gui/host/TMailPdfDelivery.h"

#include "base/Format.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "engine/MailNotSentError.h"
#include "engine/TPrintObject.h"
#include "engine/host/IEngineHost.h"
#include "gui/host/MapiMail.h"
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
    TSmtpRequest request;
    request.Recipient = mail.Recipient;
    request.DefaultCopyTo = settings.SMTPCopyTo;
    request.Subject = mail.Subject;
    request.Body = mail.Body;
    request.FileName = mail.File;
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
    // The dialog's place is the user's own, kept in his per-user file, never in the settings file
    // that several users may share.
    const TComposeMail compose = options_.Compose ? options_.Compose : MailComposer(GetAppDataConfigFile());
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
    request.FileName = mail.File;
    request.MapiClient = settings.MapiClient;
    request.Mapi32bite = settings.Mapi32bite;
    const std::string folder = options_.ProgramFolder.empty() ? ProgramFolder() : options_.ProgramFolder;
    TMapiSenders senders;
    senders.SimpleMapi = [&](const TMapiMail& m, bool second) {
        return SendSimpleMAPI(host, m, second, options_.XdgEmail);
    };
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
