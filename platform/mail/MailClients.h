#pragma once

#include "base/process/Process.h"

#include <optional>
#include <string>
#include <vector>

namespace sg {

// The mail clients installed on the desktop: the applications whose desktop entry (in the
// "applications" folders of the XDG data folders) takes "mailto:" links. The settings name the
// client the user picked by its name; the mail is then handed to that client rather than to the
// desktop's default one.
struct TMailClient {
    std::string Name;               // the entry's Czech name when it has one, else its name (Windows-1250)
    std::string DesktopFile;        // the entry's file
    std::vector<std::string> Exec;  // the entry's command line, split, its field codes kept
};

// Every client once (the entry found first in the data folders wins), sorted by name. Entries that
// are hidden, that are not applications, or whose TryExec program is missing are left out.
std::vector<TMailClient> InstalledMailClients();
// The installed client of that name, compared exactly.
std::optional<TMailClient> FindMailClient(const std::string& name);

// What one mail asks of the client: texts in UTF-8, the recipients already checked addresses.
struct TMailClientMail {
    std::vector<std::string> Recipients;
    std::string Subject;
    std::string Body;
    std::string Attachment;  // a file's path, or ""
};

// The command that opens the client's compose window with the mail filled in: the entry's command
// line with the MailtoLink or, for clients of the Thunderbird family, their own "-compose" form.
// Every value is one argument: nothing in the mail can pass for an option or reach a shell, nor end
// its value in the form and add a field of its own; what is empty is left out. MailError for a
// recipient the form cannot carry.
TProcessCommand MailClientCommand(const TMailClient& client, const TMailClientMail& mail);

// The mail as one "mailto:" link: the recipients, then subject, body and the attachment's file URL
// as query values, each encoded so that nothing in it is taken for a separator, a quote or an
// escape, also by a script that undoes one encoding (xdg-email); the empty ones are left out.
std::string MailtoLink(const TMailClientMail& mail);

// A desktop entry's Exec value split into its arguments (quoting and escapes as desktop entries
// have them).
std::vector<std::string> SplitDesktopExec(const std::string& exec);

}  // namespace sg
