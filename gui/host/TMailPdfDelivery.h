#pragma once

#include "engine/IPdfDelivery.h"
#include "gui/host/SmtpMail.h"

#include <string>

namespace sg {

// The delivery of a finished PDF that mails it, as the settings say: over SMTP ("MailsBySMTP",
// with the composition dialog when recipient or subject is missing, the progress window and the
// confirmation), or through the user's mail client. Everything else goes to the delivery it
// wraps. A mail that did not go raises MailNotSentError after its reason was shown through the
// job's host; one the user cancelled returns quietly.
class TMailPdfDelivery final : public IPdfDelivery {
public:
    struct TOptions {
        // The certificates the SMTP server's certificate must chain to; empty: the system's store.
        std::string CaFile;
        // The composition dialog; unset: TSMTPSendMail with its place kept in ConfigFile.
        TComposeMail Compose;
        // The user's own settings file (a file-system name); empty: the user's Config.ini.
        std::string ConfigFile;
        // Where the bridge program for the other bitness would be; empty: the program's folder.
        std::string ProgramFolder;
    };

    explicit TMailPdfDelivery(IPdfDelivery& others) : TMailPdfDelivery(others, TOptions{}) {}
    TMailPdfDelivery(IPdfDelivery& others, TOptions options) : others_(others), options_(std::move(options)) {}

    bool SaveDialog(TPrintObject& job, const TDialogRequest& request, bool& showAfterSave, bool& reactivate) override {
        return others_.SaveDialog(job, request, showAfterSave, reactivate);
    }
    void SendMail(TPrintObject& job, const TMail& mail) override;
    bool Sign(TPrintObject& job, const std::string& file, const std::string& setting, int posX, int posY,
              bool showDialogIfMissing) override {
        return others_.Sign(job, file, setting, posX, posY, showDialogIfMissing);
    }
    void Show(TPrintObject& job, const std::string& file, const std::string& password) override {
        others_.Show(job, file, password);
    }

private:
    void SendBySmtp(TPrintObject& job, const TMail& mail);
    void SendByClient(TPrintObject& job, const TMail& mail);

    IPdfDelivery& others_;
    TOptions options_;
};

}  // namespace sg
