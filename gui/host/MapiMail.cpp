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

const char* XdgEmailFailure(int code) {
    switch (code) {
    case 1:
        return "xdg-email: syntax error";
    case 2:
        return "xdg-email: the attachment does not exist";
    case 3:
        return "xdg-email: no mail client found";
    case 5:
        return "xdg-email: the attachment cannot be read";
    default:
        return "xdg-email: the mail client could not be started";
    }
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
    try {
        // Only real addresses go, so that nothing in the recipients can pass for an option.
        std::vector<std::string> addresses;
        for (const std::string& item : SplitAddressList(SStrTran(HeaderSafe(mail.Recipient), ";", ","))) {
            if (IsEmailAddress(AddressPart(item))) addresses.push_back(AddressPart(item));
        }
        // A client the user picked by name gets the mail directly; one that is gone leaves it to
        // the desktop's default client.
        if (!mail.MapiClient.empty() && mail.MapiClient != Text("Výchozí klient")) {
            if (const std::optional<TMailClient> client = FindMailClient(mail.MapiClient)) {
                TMailClientMail request;
                request.Recipients = addresses;
                request.Subject = AnsiToUtf8(HeaderSafe(mail.Subject));
                request.Body = AnsiToUtf8(mail.Body);
                if (!STrim(mail.FileName).empty()) request.Attachment = AnsiToUtf8(mail.FileName);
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
        // xdg-email: the recipients as one mailto address.
        std::string mailto;
        for (const std::string& address : addresses) mailto += (mailto.empty() ? "mailto:" : ",") + address;
        TProcessCommand command;
        command.Program = xdgEmail;
        command.Arguments = {"--utf8", "--subject", AnsiToUtf8(HeaderSafe(mail.Subject)), "--body",
                             AnsiToUtf8(mail.Body)};
        if (!STrim(mail.FileName).empty()) {
            command.Arguments.push_back("--attach");
            command.Arguments.push_back(AnsiToUtf8(mail.FileName));
        }
        if (!mailto.empty()) command.Arguments.push_back(mailto);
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
        host.ShowWarning(Text("Nelze odeslat mail pomocí SendSimpleMAPI!\r\n") + XdgEmailFailure(code));
        return 1;
    } catch (const std::exception& error) {
        host.ShowWarning(Text("Nelze odeslat mail pomocí SendSimpleMAPI!\r\n") + error.what());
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
