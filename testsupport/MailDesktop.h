#pragma once

#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sg::test {

// A desktop of the test's own for the real xdg-email, xdg-open and xdg-mime: private XDG folders
// (configuration and data, with neither the system's mail clients nor its defaults), a generic
// desktop with a display named, no MAILER and no browser to fall back on. It has no mail client
// until InstallRecordingClient gives it one. The environment is the test's while the object lives,
// and the programs the test starts meanwhile see it.
class MailDesktop {
public:
    MailDesktop();
    ~MailDesktop();
    MailDesktop(const MailDesktop&) = delete;
    MailDesktop& operator=(const MailDesktop&) = delete;

    // A mail client: a desktop entry of that name (UTF-8) for "mailto:" links, the desktop's default
    // one when asked (mimeapps.list), whose program (named program: "thunderbird" makes xdg-email
    // hand it its "-compose" form) records the arguments of each start and ends at once with 0.
    void InstallRecordingClient(const std::string& name, const std::string& program, bool isDefault);

    // The next start of a client, waited for at most limit: its program's name, then its arguments;
    // nothing when none came.
    std::optional<std::vector<std::string>> NextStart(std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    ScratchFolder folder_{"desktop"};
    std::vector<std::unique_ptr<ScopedEnv>> environment_;
    std::set<std::string> seen_;
    int clients_ = 0;
};

// A "mailto:" link as a client reads it, decoded: the recipients (split at ","), and the query's
// fields ("subject", "body", "attach" ...; the last of each).
struct MailtoParts {
    std::vector<std::string> To;
    std::map<std::string, std::string> Fields;
};
MailtoParts ParseMailto(const std::string& link);

// "%XX" decoded.
std::string PercentDecoded(const std::string& text);
// The file an attachment value names: a "file://" URL (decoded) or a path as it is.
std::string AttachedFile(const std::string& value);

}  // namespace sg::test
