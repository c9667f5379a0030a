/*
 * Works out the user's folders from the environment and the account database, falling back to
 * fixed places under the home folder, and makes a private folder on demand. AbsoluteEnv accepts an
 * environment variable only when its value starts with "/", so an unset, empty or relative value
 * falls through to the default. HomeFolder is the root that every fallback path is built on.
 * EnsurePrivateFolder opens the folder without following links, inspects and tightens it through
 * the open descriptor, and reports every refusal as a file error through RefuseFolder.
 */
#include "base/files/UserFolders.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/UniqueFd.h"
#include "base/files/FileErrors.h"
#include "base/files/PathNames.h"
#include "base/text/Ansi.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace sg {
namespace {

// Returns "" for an unset, empty or relative variable, and every caller takes "" as absent; a kept
// value goes through NormalDir so it has the same form as the fallbacks.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value && value[0] == '/') ? NormalDir(value) : std::string();
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: "$HOME/..." or an absolute path.
std::string DocumentsFromUserDirs(const std::string& file) {
    // A file that cannot be opened yields no lines, so the result is "" and the caller's default
    // applies.
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // A file with CR LF line ends would otherwise keep the CR, and the closing-quote test
        // below would fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (!line.starts_with(key)) continue;
        std::string value = line.substr(key.size());
        // Quotes are stripped only when both ends have one: "\"$HOME/Docs\"" becomes $HOME/Docs.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value == "$HOME") return HomeFolder();
        // Six is the length of "$HOME/". HomeFolder already ends in "/", so "$HOME/Docs" becomes
        // HomeFolder() + "Docs" with no doubled slash.
        if (value.starts_with("$HOME/")) return NormalDir(HomeFolder() + value.substr(6));
        // Any other value, such as a relative path or another variable, is skipped, and the search
        // goes on to later lines.
        if (value.starts_with("/")) return NormalDir(value);
    }
    return {};
}

// Why a folder entry (seen without following a link) is no private folder of ours; null when it is ours.
const char* NotOurs(const struct stat& st) {
    // The order of the tests only picks the message; a link is never reported as "not a folder".
    if (S_ISLNK(st.st_mode)) return "Složka [%s] je symbolický odkaz";
    if (!S_ISDIR(st.st_mode)) return "[%s] není složka";
    if (st.st_uid != ::geteuid()) return "Složka [%s] patří jinému uživateli";
    return nullptr;
}

[[noreturn]] void RefuseFolder(const char* reasonUtf8, const std::string& path, int err = 0) {
    throw detail::FileError(reasonUtf8, path, err);
}

}  // namespace

std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return NormalDir(pw->pw_dir);
    return "/";
}

std::string UserDataFolder() {
    std::string dir = AbsoluteEnv("XDG_DATA_HOME");
    return dir.empty() ? HomeFolder() + ".local/share/" : dir;
}

std::string UserConfigFolder() {
    std::string dir = AbsoluteEnv("XDG_CONFIG_HOME");
    return dir.empty() ? HomeFolder() + ".config/" : dir;
}

std::string UserDocumentsFolder() {
    std::string dir = DocumentsFromUserDirs(UserConfigFolder() + "user-dirs.dirs");
    return dir.empty() ? HomeFolder() + "Documents/" : dir;
}

// lstat does not follow a final link, so a link under the name is refused by the S_ISDIR test. Any
// group or other permission bit (mode & 077) also makes the result "".
std::string UserRuntimeFolder() {
    const std::string dir = AbsoluteEnv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (dir.empty() || ::lstat(RemoveBackSlash(dir).c_str(), &st) != 0) return {};
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077)) return {};
    return dir;
}

std::string UserStateFolder() {
    std::string dir = AbsoluteEnv("XDG_STATE_HOME");
    return dir.empty() ? HomeFolder() + ".local/state/" : dir;
}

std::string EnsurePrivateFolder(const std::string& path) {
    const std::string dir = RemoveBackSlash(path);
    if (dir.empty()) RefuseFolder("Složka není zadána [%s]", path);
    // Judged and tightened as opened, never through a link: a name swapped meanwhile changes nothing.
    // Made only where there is none (the usual case, once a session runs, costs no mkdir).
    const auto open = [&dir] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); };
    detail::UniqueFd folder(open());
    // Only a missing entry leads to mkdir; other open failures go straight to the checks below.
    // EEXIST is tolerated because another process may create the folder between open and mkdir,
    // and the open is then tried again.
    if (!folder.Valid() && errno == ENOENT) {
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) RefuseFolder("Nelze vytvořit složku [%s]", dir, errno);
        folder.Reset(open());
    }
    struct stat st {};
    if (!folder.Valid()) {
        // errno is saved before lstat can overwrite it. When even lstat fails, the open error is
        // reported. Otherwise NotOurs names a link, a non-folder or another owner, which is why
        // O_NOFOLLOW refused it; a folder that looks like ours gets the plain open error.
        const int error = errno;
        if (::lstat(dir.c_str(), &st) != 0) RefuseFolder("Nelze vytvořit složku [%s]", dir, error);
        if (const char* reason = NotOurs(st)) RefuseFolder(reason, dir);
        RefuseFolder("Složku [%s] nelze otevřít", dir, error);
    }
    if (::fstat(folder.Get(), &st) != 0) RefuseFolder("Složku [%s] nelze otevřít", dir, errno);
    if (const char* reason = NotOurs(st)) RefuseFolder(reason, dir);
    // Compares all mode bits, setuid and sticky included, so 0755 or 01700 are both set to 0700;
    // fchmod acts on the opened folder, not on the name.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(folder.Get(), 0700) != 0)
        RefuseFolder("Nelze nastavit práva složky [%s]", dir, errno);
    return NormalDir(dir);
}

}  // namespace sg
