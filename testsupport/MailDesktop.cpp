/*
 * Builds a throw-away XDG desktop by overriding environment variables through ScopedEnv objects
 * kept in order. It installs shell-script mail clients that record each start as a file of
 * NUL-ended items under starts/, and NextStart reads those files back one at a time. Free helpers
 * take apart what a client receives: the recipients and query fields of a mailto link, and the
 * file an attachment value names.
 */
#include "testsupport/MailDesktop.h"

#include "testsupport/ChildProcess.h"
#include "testsupport/TestFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace sg::test {

namespace fs = std::filesystem;

MailDesktop::MailDesktop() {
    const auto set = [this](const char* name, const std::optional<std::string>& value) {
        // Every override lives in environment_ as long as the desktop does.
        environment_.push_back(std::make_unique<ScopedEnv>(name, value));
    };
    set("XDG_CONFIG_HOME", folder_.MakeDir("config"));
    set("XDG_CONFIG_DIRS", folder_.MakeDir("system-config"));
    set("XDG_DATA_HOME", folder_.MakeDir("data"));
    set("XDG_DATA_DIRS", folder_.MakeDir("system-data"));
    set("XDG_CURRENT_DESKTOP", "X-Generic");
    set("MAILER", std::nullopt);
    // No browser of the machine stands in for a missing mail client.
    set("BROWSER", folder_ / "no-browser");
    // The scheme handlers of the desktop are asked only where a display is named.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) set("DISPLAY", ":0");
    // Both folders must exist before a client is installed and before NextStart lists starts.
    folder_.MakeDir("data/applications");
    folder_.MakeDir("starts");
}

MailDesktop::~MailDesktop() {
    // The environment as it was before the folder goes.
    while (!environment_.empty()) environment_.pop_back();
}

void MailDesktop::InstallRecordingClient(const std::string& name, const std::string& program, bool isDefault) {
    // Each client gets its own bin/<n> folder, so two clients with the same program name do not
    // overwrite each other.
    const std::string path = folder_.MakeDir("bin/" + std::to_string(++clients_)) + program;
    // The script writes its record to a file named by its process id, first as .part, then renames
    // it, so a reader never sees half a record.
    std::ofstream(path) << "#!/bin/sh\nf='" << folder_.Path() << "starts/'$$\n"
                        << "printf '%s\\0' \"${0##*/}\" \"$@\" > \"$f.part\" && mv \"$f.part\" \"$f\"\n";
    // Owner read, write and execute, so the script can be run as the client's program.
    fs::permissions(path, fs::perms::owner_all);
    const std::string entry = program + ".desktop";
    std::ofstream(folder_ / ("data/applications/" + entry))
        << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << path
        << " %u\nMimeType=x-scheme-handler/mailto;\n";
    if (isDefault) {
        // The file is rewritten each time, so the last client installed as default is the default.
        std::ofstream(folder_ / "config/mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/mailto=" << entry << "\n";
    }
}

std::optional<std::vector<std::string>> MailDesktop::NextStart(std::chrono::milliseconds limit) {
    std::optional<std::vector<std::string>> start;
    WaitUntil(
        [&] {
            for (const auto& file : fs::directory_iterator(folder_ / "starts")) {
                const std::string name = file.path().filename();
                // Names with a dot are unfinished .part files, and seen_ makes each start come
                // back once across all calls.
                if (name.find('.') != std::string::npos || !seen_.insert(name).second) continue;
                const std::string written = ReadAll(file.path());
                // The result is set before splitting, so an empty record still counts as a start.
                start.emplace();
                // Every item ends with a NUL: "prog\0-compose\0x\0" gives "prog", "-compose", "x".
                for (std::size_t at = 0, end; (end = written.find('\0', at)) != std::string::npos; at = end + 1)
                    start->push_back(written.substr(at, end - at));
                return true;
            }
            return false;
        },
        limit);
    return start;
}

std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a '%' followed by two hex digits is decoded: "%41" becomes "A", while "100%" stays
        // as it is.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

MailtoParts ParseMailto(const std::string& link) {
    MailtoParts parts;
    // A link without the "mailto:" prefix is read whole as the recipient part.
    std::string rest = link.rfind("mailto:", 0) == 0 ? link.substr(7) : link;
    const std::size_t question = rest.find('?');
    const std::string to = rest.substr(0, question);
    // An empty recipient part gives no recipients, but a trailing comma gives an empty one: "a,"
    // gives "a" and "".
    for (std::size_t at = 0; at <= to.size() && !to.empty();) {
        const std::size_t comma = std::min(to.find(',', at), to.size());
        parts.To.push_back(PercentDecoded(to.substr(at, comma - at)));
        at = comma + 1;
    }
    if (question == std::string::npos) return parts;
    const std::string query = rest.substr(question + 1);
    // "subject=Hi&body=x%20y" gives subject "Hi" and body "x y". Names are not decoded, a field
    // without '=' maps to "", and a repeated name keeps its last value.
    for (std::size_t at = 0; at < query.size();) {
        const std::size_t amp = std::min(query.find('&', at), query.size());
        const std::string field = query.substr(at, amp - at);
        const std::size_t equals = field.find('=');
        parts.Fields[field.substr(0, equals)] =
            equals == std::string::npos ? std::string() : PercentDecoded(field.substr(equals + 1));
        at = amp + 1;
    }
    return parts;
}

std::string AttachedFile(const std::string& value) {
    return value.rfind("file://", 0) == 0 ? PercentDecoded(value.substr(7)) : value;
}

}  // namespace sg::test
