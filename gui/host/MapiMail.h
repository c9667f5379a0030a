#pragma once

#include <functional>
#include <string>

namespace sg {

class IEngineHost;

// Mail through the user's own mail client, with the PDF attached and the client's window shown
// for the user to send. On this system the desktop's client is reached through xdg-email; the
// other way, a separate bridge program for mail clients of the other bitness (MAILBRIDGE64.EXE,
// driven by an XML request file), only exists where IsWindows64 says so, which it never does
// here. Texts and file names are Windows-1250.
//
// Results of the senders: 0 sent (handed to the client), 1 failed and already shown, 2 failed in
// a way that the other bitness may mend (never shown).

struct TMapiMail {
    std::string Recipient;  // addresses separated by "," or ";"
    std::string Name;
    std::string Subject;
    std::string Body;
    std::string FileName;    // the attachment, may be empty
    std::string MapiClient;  // "Výchozí klient" or empty: the desktop's default client
    bool Mapi32bite = false;
    long long ParentWindow = 0;
};

// Whether this is a 64-bit system whose 32-bit mail layer needs the bridge: never on Linux.
bool IsWindows64();

struct TMapiSenders {
    std::function<int(const TMapiMail&, bool secondAttempt)> SimpleMapi;
    std::function<int(const TMapiMail&, bool secondAttempt)> Bridge;
    // The yes/no question that offers to remember the working bitness.
    std::function<bool(const std::string& question)> Ask;
    bool Windows64 = IsWindows64();
};

// Tries one bitness and, when it says so, the other. answer: 0 nothing to change; 1 switch
// Mapi32bite off; 2 switch it on (TIniPrint::ApplyMapiBitnessAnswer).
bool PDFSendMail(const TMapiMail& mail, int& answer, const TMapiSenders& senders);

// The client picked by name (MapiClient), else the desktop's default client through xdg-email
// (xdgEmail: the program; waited for while the host's events run), given the mail as one
// "mailto:" link (MailtoLink) of what is not empty. A missing attachment, a desktop without a mail
// client and a client that fails are told in Czech (result 1).
int SendSimpleMAPI(IEngineHost& host, const TMapiMail& mail, bool secondAttempt,
                   const std::string& xdgEmail = "xdg-email");

// The bridge program: the request file (in the product's temporary folder), the program started
// with "[request]" and waited for, its answer read back.
int MailBridge64SendMail(IEngineHost& host, const TMapiMail& mail, bool secondAttempt, const std::string& programFolder,
                         const std::string& tempFolder);
// Writes the request (root "mail": ARecipient, AName, ASubject, ABody, AAttachment, MapiClient,
// AParentWND when a window was given) as UTF-8; true when the file exists afterwards.
bool SaveToXML(const std::string& fileName, const TMapiMail& mail);
// Whether the bridge answered "ErrorTryChangeBitnes" in the file's "Result".
bool TryGetChangeBitnesResult(const std::string& fileName);
// Starts the program with its arguments and waits for its end while the host's events run; false
// (after a message) when it could not be started.
bool RunExeAndWait64(IEngineHost& host, const std::string& program, const std::string& argument);

}  // namespace sg
