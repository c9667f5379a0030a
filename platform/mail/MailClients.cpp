/*
 * Finds the desktop's mail clients and builds the command that opens one of them with a mail
 * filled in. InstalledMailClients walks the "applications" folder of each data folder from
 * DataFolders. It reads each entry's "Desktop Entry" group with ReadDesktopEntry, keeps the
 * applications that take "x-scheme-handler/mailto", and splits their Exec value with
 * SplitDesktopExec. FindMailClient picks one of these clients by name. MailClientCommand then puts
 * the mail into that command line, as one MailtoLink or, for the Thunderbird family, as
 * ComposeArguments, and expands the other field codes.
 */
#include "platform/mail/MailClients.h"

#include "base/Format.h"
#include "base/files/UserFolders.h"
#include "base/text/Ansi.h"
#include "base/text/PercentEncoding.h"
#include "platform/mail/MailError.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace sg {
namespace {

namespace fs = std::filesystem;

// The data folders in the order the XDG rules give them, each ending in "/".
std::vector<std::string> DataFolders() {
    // The user's own data folder comes first, so its entries hide system entries that have the
    // same id.
    std::vector<std::string> folders{UserDataFolder()};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An unset or empty variable falls back to the two usual system folders.
    std::string list = dirs && *dirs ? dirs : "/usr/local/share/:/usr/share/";
    std::size_t start = 0;
    // The "<=" lets the piece after the last colon be taken too. For "/opt/share:data:/usr/share"
    // this yields "/opt/share/" and "/usr/share/", because an empty or relative piece such as
    // "data" is skipped.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        std::string folder = list.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/') folders.push_back(folder.back() == '/' ? folder : folder + '/');
        start = end + 1;
    }
    return folders;
}

// Strips blanks and tabs from both ends, and also a CR from the end, so lines of a file with CRLF
// endings read as if written with LF. A line of blanks only becomes "".
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A string value's escapes: \s \n \t \r \\.
std::string Unescaped(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        // An unknown escape such as "\q" keeps its backslash, which leaves the quoting escapes to
        // SplitDesktopExec, the second level of the entry's escaping.
        default:
            out += '\\';
            out += value[i];
        }
    }
    return out;
}

// The keys of the "Desktop Entry" group.
std::map<std::string, std::string> ReadDesktopEntry(const fs::path& file) {
    // A file that cannot be opened reads as no lines and gives an empty map, which then fails the
    // "Type" check.
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // A group header switches reading on only for "[Desktop Entry]", so keys of any other
            // group are ignored.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inEntry || equals == std::string::npos) continue;
        // emplace keeps the first value when a key repeats in the group.
        keys.emplace(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
    return keys;
}

// True only when one item of the semicolon-separated list equals the mailto type exactly. A
// trailing ";" adds no item, and a longer type that merely starts with it fails because compare
// also checks the length.
bool HasMailtoType(const std::string& mimeTypes) {
    std::size_t start = 0;
    while (start < mimeTypes.size()) {
        const std::size_t end = std::min(mimeTypes.find(';', start), mimeTypes.size());
        if (mimeTypes.compare(start, end - start, "x-scheme-handler/mailto") == 0) return true;
        start = end + 1;
    }
    return false;
}

bool ProgramAvailable(const std::string& program) {
    // A name with a slash is checked as that path alone, without searching PATH.
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    const std::string list = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string folder = list.substr(start, end - start);
        // An empty piece of PATH is skipped rather than read as the current folder.
        if (!folder.empty() && ::access((folder + '/' + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string FileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True when the command's program, by its base name, is one of the family, as in
// "/usr/bin/thunderbird %u".
bool IsThunderbirdFamily(const std::vector<std::string>& exec) {
    static const std::set<std::string> kFamily{"thunderbird", "icedove", "seamonkey", "betterbird"};
    if (exec.empty()) return false;
    if (kFamily.count(FileName(exec[0])) != 0) return true;
    return std::any_of(exec.begin(), exec.end(), [](const std::string& argument) {
        // Also true when a launcher gets a "--command=" argument naming one, as in "flatpak run
        // --command=thunderbird"; 10 is the length of "--command=".
        return argument.rfind("--command=", 0) == 0 && kFamily.count(argument.substr(10)) != 0;
    });
}

// The attachment's "file://" URL with everything but letters, digits, "-._~" and the slashes
// encoded: nothing in it a client or a script between (xdg-email) could split at, quote or expand,
// even once its query encoding is undone.
std::string AttachmentUrl(const std::string& path) {
    return "file://" + PercentEncoded(path, "!\"#$%&'()*+,:;<=>?@[\\]^`{|}");
}

// The compose form of the Thunderbird family is one argument of fields "key='value'" separated by
// commas. It knows no escape: a quote in a value would end it there, and what follows would be
// read as fields of its own (a "bcc", another attachment). So no value ever holds a quote: texts
// have theirs replaced, the file's URL has it encoded, and a value that still holds one (an
// address, which a checked one never does) is refused.
std::string ComposeField(const char* key, const std::string& value) {
    if (value.find('\'') != std::string::npos) {
        throw MailError(Format(Utf8ToAnsi("Údaj [%s] nelze předat poštovnímu klientovi.").c_str(), Utf8ToAnsi(value)));
    }
    return std::string(key) + "='" + value + "'";
}

// A text of the form: its quotes become the typographic apostrophe, which keeps it readable.
std::string ComposeText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\'') {
            out += "\xE2\x80\x99";
        } else {
            out += c;
        }
    }
    return out;
}

// Gives "-compose" and one form, e.g. "to='a@b,c@d',subject='Hi'" for two recipients and a
// subject. A mail with nothing in it gives "-compose" alone.
std::vector<std::string> ComposeArguments(const TMailClientMail& mail) {
    std::string to;
    // All recipients share one "to" field, separated by commas.
    for (std::size_t i = 0; i < mail.Recipients.size(); ++i) to += (i == 0 ? "" : ",") + mail.Recipients[i];
    std::vector<std::string> fields;
    if (!to.empty()) fields.push_back(ComposeField("to", to));
    if (!mail.Subject.empty()) fields.push_back(ComposeField("subject", ComposeText(mail.Subject)));
    if (!mail.Body.empty()) fields.push_back(ComposeField("body", ComposeText(mail.Body)));
    if (!mail.Attachment.empty()) fields.push_back(ComposeField("attachment", AttachmentUrl(mail.Attachment)));
    std::string form;
    for (const std::string& field : fields) form += (form.empty() ? "" : ",") + field;
    std::vector<std::string> arguments{"-compose"};
    if (!form.empty()) arguments.push_back(form);
    return arguments;
}

}  // namespace

// Unescaped first undoes the string escapes, then the loop splits at unquoted blanks and tabs.
// Inside double quotes, only a backslash before a quote, a backtick, "$" or another backslash
// escapes that character; outside quotes a backslash is an ordinary character.
std::vector<std::string> SplitDesktopExec(const std::string& exec) {
    const std::string value = Unescaped(exec);
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < value.size() &&
                       std::string("\"`$\\").find(value[i + 1]) != std::string::npos) {
                current += value[++i];
            } else {
                current += c;
            }
        } else if (c == '"') {
            // any marks that an argument has begun even if it stays empty, so `app "" x` gives
            // three arguments, the middle one "".
            quoted = any = true;
        } else if (c == ' ' || c == '\t') {
            // Runs of blanks add nothing, because any is false after the first blank.
            if (any) arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    // An argument still open at the end is kept, also one whose quote never closed.
    if (any) arguments.push_back(current);
    return arguments;
}

// Recipients are joined by "," and the fields follow after "?" and then "&". With no recipients
// the link starts "mailto:?subject=". The attachment's URL, already encoded, is encoded once more
// as a query value.
std::string MailtoLink(const TMailClientMail& mail) {
    std::string link = "mailto:";
    for (std::size_t i = 0; i < mail.Recipients.size(); ++i) {
        link += (i == 0 ? "" : ",") + QueryValueEncoded(mail.Recipients[i]);
    }
    std::vector<std::string> fields;
    if (!mail.Subject.empty()) fields.push_back("subject=" + QueryValueEncoded(mail.Subject));
    if (!mail.Body.empty()) fields.push_back("body=" + QueryValueEncoded(mail.Body));
    if (!mail.Attachment.empty()) fields.push_back("attach=" + QueryValueEncoded(AttachmentUrl(mail.Attachment)));
    for (std::size_t i = 0; i < fields.size(); ++i) link += (i == 0 ? "?" : "&") + fields[i];
    return link;
}

// Folders are taken in DataFolders order and the files of each folder in sorted path order, so
// which entry wins for an id does not depend on the order of the directory listing.
std::vector<TMailClient> InstalledMailClients() {
    std::vector<TMailClient> clients;
    std::set<std::string> ids;
    for (const std::string& folder : DataFolders()) {
        const fs::path applications = folder + "applications";
        std::error_code error;
        std::vector<fs::path> files;
        // A folder that is missing or unreadable ends only its own walk; the next folder is still
        // searched.
        for (fs::recursive_directory_iterator it(applications, error), end; !error && it != end; it.increment(error)) {
            if (it->path().extension() == ".desktop") files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            // The desktop file id: the path below "applications" with "/" as "-".
            std::string id = file.lexically_relative(applications).string();
            std::replace(id.begin(), id.end(), '/', '-');
            // The id is recorded before the entry is checked, so a hidden or non-mail entry in an
            // earlier folder still hides an entry with the same id further on.
            if (!ids.insert(id).second) continue;  // one found earlier hides this one
            std::map<std::string, std::string> keys = ReadDesktopEntry(file);
            // operator[] gives "" for a missing key, which fails these tests like any other wrong
            // value.
            if (keys["Type"] != "Application" || keys["Hidden"] == "true" || !HasMailtoType(keys["MimeType"])) continue;
            if (!keys["TryExec"].empty() && !ProgramAvailable(Unescaped(keys["TryExec"]))) continue;
            TMailClient client;
            client.Exec = SplitDesktopExec(keys["Exec"]);
            if (client.Exec.empty()) continue;
            // The name is stored in Windows-1250, the form in which FindMailClient compares it. An
            // entry without a name is listed under its id.
            const std::string name = Unescaped(keys.count("Name[cs]") ? keys["Name[cs]"] : keys["Name"]);
            client.Name = Utf8ToAnsi(name.empty() ? id : name);
            client.DesktopFile = file.string();
            clients.push_back(std::move(client));
        }
    }
    // stable_sort keeps entries with equal names in the order they were found.
    std::stable_sort(clients.begin(), clients.end(),
                     [](const TMailClient& a, const TMailClient& b) { return a.Name < b.Name; });
    return clients;
}

// Scans the folders anew on each call and returns the first client of that name in the sorted
// list.
std::optional<TMailClient> FindMailClient(const std::string& name) {
    for (TMailClient& client : InstalledMailClients()) {
        if (client.Name == name) return std::move(client);
    }
    return std::nullopt;
}

// Only an argument that is exactly "%u" or "%U" takes the link arguments, and only the first such
// argument does. When there is none, the link goes at the end.
TProcessCommand MailClientCommand(const TMailClient& client, const TMailClientMail& mail) {
    const bool compose = IsThunderbirdFamily(client.Exec);
    const std::vector<std::string> link = compose ? ComposeArguments(mail) : std::vector<std::string>{MailtoLink(mail)};
    std::vector<std::string> arguments;
    bool placed = false;
    for (const std::string& argument : client.Exec) {
        if (argument == "%u" || argument == "%U") {
            if (!placed) arguments.insert(arguments.end(), link.begin(), link.end());
            placed = true;
            continue;
        }
        // Flatpak's markers around forwarded files: the mail carries no file to forward.
        if (argument == "@@u" || argument == "@@" || argument == "@@f") continue;
        // Other field codes: %c the name, %k the entry; those of files and icons have no value here.
        std::string expanded;
        // dropped removes an argument that is only an unsupported field code, such as "%f". Inside
        // a longer argument such a code just vanishes, so "--icon=%i" becomes "--icon=". A "%" at
        // the very end of an argument is kept.
        bool dropped = false;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            if (argument[i] != '%' || i + 1 == argument.size()) {
                expanded += argument[i];
                continue;
            }
            const char code = argument[++i];
            if (code == '%') {
                expanded += '%';
            } else if (code == 'c') {
                expanded += AnsiToUtf8(client.Name);
            } else if (code == 'k') {
                expanded += client.DesktopFile;
            } else if (argument.size() == 2) {
                dropped = true;
            }
        }
        if (!dropped) arguments.push_back(expanded);
    }
    if (!placed) arguments.insert(arguments.end(), link.begin(), link.end());
    TProcessCommand command;
    // The first word of the expanded line is the program, and the rest are its arguments.
    command.Program = arguments.front();
    command.Arguments.assign(arguments.begin() + 1, arguments.end());
    return command;
}

}  // namespace sg
