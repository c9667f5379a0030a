/*
 * Writes and removes the desktop entries that start the monitor at login: one machine-wide entry
 * under the first XDG config folder and one in the user's config folder. SetRunOnStartup builds
 * the entry text once and passes it to UpdateEntry for each file. UpdateEntry writes through a
 * TReplacementFile or unlinks, and leaves a file alone when it already holds the same text. In
 * silent mode the answer reports failures, for the elevated retry; otherwise it reports changes,
 * for the window. UpdateOnStartup is the elevated path: it reads the settings file, applies only
 * the machine-wide entry and prints its messages to standard error.
 */
#include "setup/Autostart.h"

#include "base/ErrnoText.h"
#include "base/SpoolgateError.h"
#include "base/files/TReplacementFile.h"
#include "base/files/UserFolders.h"
#include "base/text/Ansi.h"
#include "settings/TIniPrint.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace sg {
namespace {

std::string U(const char* utf8) { return Utf8ToAnsi(utf8); }

// lstat judges a symbolic link by itself, so a link whose target is missing still counts as
// existing.
bool Exists(const std::string& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0;
}

std::string ReadWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be read gives an empty string here, which differs from any entry text and
    // so leads to a rewrite.
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void MakeFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw IoError(ErrnoText(error.value()), folder, error.value());
}

// Writes or removes one entry; true when it changed something. Raises IoError.
bool UpdateEntry(const std::string& file, bool write, const std::string& text) {
    if (write) {
        // Comparing first means an unchanged entry is never rewritten, and the call reports false.
        if (Exists(file) && ReadWhole(file) == text) return false;
        // The folders are made before the replacement file is opened, because the autostart folder
        // may not exist yet.
        MakeFolder(std::filesystem::path(file).parent_path().string());
        TReplacementFile out(file, 0644);
        out.Write(text);
        out.Commit();
        return true;
    }
    if (!Exists(file)) return false;
    if (::unlink(file.c_str()) != 0) {
        const int e = errno;
        throw IoError(ErrnoText(e), file, e);
    }
    return true;
}

// A character that makes an Exec argument need quotes in a desktop entry.
bool NeedsQuotes(const std::string& arg) {
    return arg.empty() || arg.find_first_of(" \t\n\r\"'\\><~|&;$*?#()`") != std::string::npos;
}

// One argument of an Exec line, in the form the value of the key holds it: quoted where it needs
// quotes (inside them ", `, $ and \ take a backslash), then escaped as a string value (every
// backslash doubled, line breaks and tabs as \n, \r, \t) and with every % doubled.
std::string ExecArgument(const std::string& arg) {
    std::string quoted = arg;
    if (NeedsQuotes(arg)) {
        quoted = "\"";
        for (char c : arg) {
            // Inside double quotes these four characters keep a special meaning, so each one gets
            // a backslash: a"b becomes "a\"b".
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    }
    std::string value;
    // The second pass escapes the quoted text again as a key value, so every backslash added above
    // is doubled: "a\"b" ends up as "a\\"b" in the file.
    for (char c : quoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\r':
            value += "\\r";
            break;
        case '\t':
            value += "\\t";
            break;
        // Desktop entries treat % as the start of a field code, so a literal % must be written
        // twice.
        case '%':
            value += "%%";
            break;
        default:
            value += c;
        }
    }
    return value;
}

}  // namespace

std::string UserAutostartFile() { return UserConfigFolder() + "autostart/" + kAutostartEntryName; }

std::string SystemAutostartFile() {
    std::string first = "/etc/xdg";
    // Only the first entry of the list is used, and only when it is absolute; a relative first
    // entry keeps /etc/xdg.
    if (const char* dirs = std::getenv("XDG_CONFIG_DIRS"); dirs && *dirs) {
        std::string list = dirs;
        const std::string candidate = list.substr(0, list.find(':'));
        if (!candidate.empty() && candidate.front() == '/') first = candidate;
    }
    if (first.back() != '/') first += '/';
    return first + "autostart/" + kAutostartEntryName;
}

std::string AutostartEntryText(const std::string& program, const std::string& iniFile) {
    std::string exec = ExecArgument(program);
    // The -I= prefix is joined before quoting, so a blank in the path puts quotes around the whole
    // argument, giving "-I=/a b/x.ini".
    if (!iniFile.empty()) exec += " " + ExecArgument("-I=" + iniFile);
    std::ostringstream s;
    s << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Name=Spoolgate\n"
      << "Comment=Tisk sestav z DOSu\n"
      << "Exec=" << exec << "\n"
      << "Terminal=false\n"
      << "NoDisplay=true\n";
    return s.str();
}

std::string AutostartIniFile(const std::string& program, const std::string& iniFile) {
    if (iniFile.empty()) return {};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(iniFile, error);
    // When the path cannot be made absolute, the name is kept as given rather than dropped.
    if (error) return iniFile;
    if (file == std::filesystem::path(program).parent_path() / "SPOOLGATE.INI") return {};
    return file.string();
}

bool StartInRegistry() { return Exists(SystemAutostartFile()); }

bool SetRunOnStartup(bool silent, const std::string& program, const std::string& iniFile, bool on, int type,
                     TAutostartScope scope, std::vector<std::string>* messages) {
    const std::string text = AutostartEntryText(program, iniFile);
    bool changed = false, failed = false;
    const auto report = [&](const char* what, const std::exception& e) {
        failed = true;
        if (!silent && messages) messages->push_back(U(what) + "\r\n" + e.what());
    };
    try {
        // The call comes before the || so that it runs even after an earlier change. The
        // machine-wide entry is written only for type 1 while autostart is on; in every other case
        // it is removed.
        changed = UpdateEntry(SystemAutostartFile(), on && type == 1, text) || changed;
    } catch (const std::exception& e) {
        report("Nepodařilo se uložit automatické spuštění programu pro všechny uživatele!", e);
    }
    // With MachineOnly the per-user file is never touched, so no entry is created under root's
    // home.
    if (scope == TAutostartScope::All) {
        try {
            changed = UpdateEntry(UserAutostartFile(), on && type == 0, text) || changed;
        } catch (const std::exception& e) {
            report("Nepodařilo se uložit automatické spuštění programu pro tohoto uživatele!", e);
        }
    }
    return silent ? failed : changed;
}

int UpdateOnStartup(const std::string& iniFile, const std::string& program) {
    try {
        TIniPrint settings;
        if (!iniFile.empty()) settings.IniFileName = iniFile;
        settings.SetDefaults();
        settings.ReadFromIni(TGIniFile(settings.IniFileName));
        std::vector<std::string> messages;
        // Messages are collected even though silent is false, so any failure of the machine-wide
        // entry makes the exit code 1.
        SetRunOnStartup(false, program, AutostartIniFile(program, settings.IniFileName.string()), settings.AutoStart,
                        settings.AutoStartType, TAutostartScope::MachineOnly, &messages);
        for (const std::string& m : messages) std::fprintf(stderr, "%s\n", AnsiToUtf8(m).c_str());
        return messages.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", AnsiToUtf8(e.what()).c_str());
        return 1;
    }
}

}  // namespace sg
