#include "gui/host/MapiMail.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/files/PathNames.h"
#include "base/files/TempFiles.h"
#include "base/process/Process.h"
#include "base/text/Ansi.h"
#include "base/text/EmailAddress.h"
#include "base/text/GStrUtils.h"
#include "engine/host/IEngineHost.h"
#include "gui/host/BridgeXml.h"
#include "platform/mail/MailClients.h"
#include "platform/mail/MailHeaders.h"

#include <QDomDocument>
#include <QFile>
#include <QXmlStreamWriter>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <optional>
#include <vector>

namespace sg {

namespace {

std::string Text(const char* utf8) { return Utf8ToAnsi(utf8); }
QString Q(const std::string& ansi) { return QString::fromStdString(AnsiToUtf8(ansi)); }

bool Exists(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0;
}

// Waits for the child to end while the program's events run; its exit code.
int WaitPumping(IEngineHost& host, pid_t pid) {
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 && errno != EINTR) return -1;
        host.ProcessEvents();
        ::usleep(50 * 1000);
    }
}

// What xdg-email's exit code says, in the user's words.
std::string XdgEmailFailure(int code, const std::string& attachment) {
    switch (code) {
    case 1:
        return Text("xdg-email odmítl předané údaje (chyba v zadání).");
    case 2:
        return Format(Text("Soubor přílohy [%s] neexistuje.").c_str(), attachment);
    case 3:
        return Text("Není nastaven žádný poštovní program: xdg-email nenašel program pro odkazy mailto:.");
    case 5:
        return Format(Text("Soubor přílohy [%s] nelze přečíst.").c_str(), attachment);
    default:
        return Format(Text("Poštovní program se nepodařilo spustit (xdg-email skončil s kódem %d).").c_str(), code);
    }
}

// The mail as a client takes it: the texts in UTF-8, only real addresses as recipients (so that
// nothing in them can pass for an option), the attachment by its absolute name.
TMailClientMail ClientMail(const TMapiMail& mail) {
    TMailClientMail request;
    for (const std::string& item : SplitAddressList(SStrTran(HeaderSafe(mail.Recipient), ";", ","))) {
        if (IsEmailAddress(AddressPart(item))) request.Recipients.push_back(AddressPart(item));
    }
    request.Subject = AnsiToUtf8(HeaderSafe(mail.Subject));
    request.Body = AnsiToUtf8(mail.Body);
    if (!STrim(mail.FileName).empty()) request.Attachment = ExpandFileName(AnsiToUtf8(mail.FileName));
    return request;
}

}  // namespace

bool IsWindows64() { return false; }

bool PDFSendMail(const TMapiMail& mail, int& answer, const TMapiSenders& senders) {
    answer = 0;
    if (senders.Windows64 && !mail.Mapi32bite) {
        const int r = senders.Bridge(mail, false);
        if (r == 0) return true;
        if (r == 1) return false;
        if (senders.SimpleMapi(mail, true) != 0) return false;
        if (senders.Ask(Text("Mohu v <b>Nastavení</b> Spoolgateu v záložce <b>PDF <c:red>zapnout volbu</c></b>\r\n"
                             "<b>Mailový klient je instalovaný v 32 bite verzi </b>,\r\nprotože se odeslání mailu "
                             "povedlo v 32 bite verzi MAPI?"))) {
            answer = 2;
        }
        return true;
    }
    const int s = senders.SimpleMapi(mail, !senders.Windows64);
    if (s == 0) return true;
    if (s == 1 || !senders.Windows64) return false;
    if (senders.Bridge(mail, true) != 0) return false;
    if (senders.Ask(Text("Mohu v <b>Nastavení</b> Spoolgateu v záložce <b>PDF <c:red>vypnout volbu</c></b>\r\n"
                         "<b>Mailový klient je instalovaný v 32 bite verzi </b>,\r\nprotože se odeslání mailu "
                         "povedlo v 64 bite verzi MAPI?"))) {
        answer = 1;
    }
    return true;
}

int SendSimpleMAPI(IEngineHost& host, const TMapiMail& mail, bool secondAttempt, const std::string& xdgEmail) {
    const std::string headline = Text("Nelze odeslat mail pomocí SendSimpleMAPI!\r\n");
    try {
        const TMailClientMail request = ClientMail(mail);
        // A file the client could not attach is said here, before any client opens without it.
        if (!request.Attachment.empty() && ::access(request.Attachment.c_str(), R_OK) != 0) {
            host.ShowWarning(headline + XdgEmailFailure(errno == ENOENT ? 2 : 5, mail.FileName));
            return 1;
        }
        // A client the user picked by name gets the mail directly; one that is gone leaves it to
        // the desktop's default client.
        if (!mail.MapiClient.empty() && SUpperCase(mail.MapiClient) != SUpperCase(Text("Výchozí klient"))) {
            if (const std::optional<TMailClient> client = FindMailClient(mail.MapiClient)) {
                try {
                    // The client runs on as long as the user keeps it open: not waited for.
                    StartDetachedProcess(MailClientCommand(*client, request));
                    return 0;
                } catch (const IoError& error) {
                    if (!secondAttempt) return 2;
                    host.ShowWarning(Text("Mail nelze odeslat!\r\n") + error.what());
                    return 1;
                }
            }
        }
        // xdg-email gets the whole mail as one link: its options would pass the texts through the
        // shell's echo, which takes a backslash for an escape, and refuse an empty one. What it
        // writes of the programs it tried (with the link) goes nowhere: its exit code is told in
        // Czech below.
        TProcessCommand command{xdgEmail, {MailtoLink(request)}};
        command.QuietErrors = true;
        pid_t pid = 0;
        try {
            pid = StartProcess(command);
        } catch (const IoError& error) {
            if (!secondAttempt) return 2;
            host.ShowWarning(Text("Mail nelze odeslat!\r\n") + error.what());
            return 1;
        }
        const int code = WaitPumping(host, pid);
        if (code == 0) return 0;
        host.ShowWarning(headline + XdgEmailFailure(code, mail.FileName));
        return 1;
    } catch (const std::exception& error) {
        host.ShowWarning(headline + error.what());
        return 1;
    }
}

bool SaveToXML(const std::string& fileName, const TMapiMail& mail) {
    if (Exists(fileName) && ::unlink(fileName.c_str()) != 0) return false;
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mail"));
    xml.writeTextElement(QStringLiteral("ARecipient"), Q(mail.Recipient));
    xml.writeTextElement(QStringLiteral("AName"), Q(mail.Name));
    xml.writeTextElement(QStringLiteral("ASubject"), Q(mail.Subject));
    xml.writeTextElement(QStringLiteral("ABody"), Q(mail.Body));
    xml.writeTextElement(QStringLiteral("AAttachment"), Q(mail.FileName));
    xml.writeTextElement(QStringLiteral("MapiClient"),
                         Q(mail.MapiClient.empty() ? Text("Výchozí klient") : mail.MapiClient));
    if (mail.ParentWindow != 0) xml.writeTextElement(QStringLiteral("AParentWND"), QString::number(mail.ParentWindow));
    xml.writeEndElement();
    xml.writeEndDocument();
    file.close();
    return !xml.hasError() && file.error() == QFileDevice::NoError && Exists(fileName);
}

bool TryGetChangeBitnesResult(const std::string& fileName) {
    try {
        if (!Exists(fileName)) return false;
        QFile file(QString::fromStdString(fileName));
        if (!file.open(QIODevice::ReadOnly)) return false;
        QDomDocument document;
        if (!document.setContent(&file)) return false;
        const QDomElement root = document.documentElement();
        if (root.isNull()) return false;
        return TryGetSingleNodeStrValue(root, QStringLiteral("Result"))
                   .compare(QStringLiteral("ErrorTryChangeBitnes"), Qt::CaseInsensitive) == 0;
    } catch (const std::exception&) { return false; }
}

bool RunExeAndWait64(IEngineHost& host, const std::string& program, const std::string& argument) {
    pid_t pid = 0;
    try {
        pid = StartProcess(TProcessCommand{program, {argument}});
    } catch (const IoError& error) {
        host.ShowWarning(Text("Spuštění procesu, chyba:\r\n") + error.what());
        return false;
    }
    // The bridge shows the mail client's window, which the user may keep open a long time: the
    // program's events run meanwhile, so that its own windows and timers stay alive.
    return WaitPumping(host, pid) >= 0;
}

int MailBridge64SendMail(IEngineHost& host, const TMapiMail& mail, bool secondAttempt, const std::string& programFolder,
                         const std::string& tempFolder) {
    std::string request;
    try {
        const std::string bridge = NormalDir(programFolder) + "MAILBRIDGE64.EXE";
        if (!Exists(bridge)) {
            host.ShowWarning(Text("Neexistuje program ") + Utf8ToAnsi(bridge) +
                             Text(" a proto\r\nnelze odeslat mail prostřednictvím 64 bite poštovního klienta!"));
            return 1;
        }
        // A new file of ours in the private temporary folder, so that nobody else's file is
        // taken for the bridge's answer.
        request = GetTempFileName(tempFolder, "mailbridge64", "xml");
        if (!SaveToXML(request, mail)) {
            host.ShowWarning(Text("Nelze vytvořit soubor ") + Utf8ToAnsi(request) +
                             Text("!\r\nZ tohoto důvodu nelze mail pomocí MailBridge64 odeslat."));
            ::unlink(request.c_str());
            return 1;
        }
        const bool ran = RunExeAndWait64(host, bridge, "[" + request + "]");
        if (ran && !Exists(request)) return 0;
        const bool otherBitness = TryGetChangeBitnesResult(request);
        ::unlink(request.c_str());
        if (otherBitness) return 2;
        host.ShowWarning(Text("Odeslání mailu nebylo provedeno!"));
        return 1;
    } catch (const IoError& error) {
        if (!request.empty()) ::unlink(request.c_str());
        if (!secondAttempt) return 2;
        host.ShowWarning(Text("Mail nelze odeslat!\r\n") + error.what());
        return 1;
    } catch (const std::exception& error) {
        if (!request.empty()) ::unlink(request.c_str());
        host.ShowWarning(Text("Nelze odeslat mail pomocí MailBridge64!\r\n") + error.what());
        return 1;
    }
}

}  // namespace sg
