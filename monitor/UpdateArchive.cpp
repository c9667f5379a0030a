/*
 * Turns a verified update archive into a new program folder without touching the installation. The
 * archive is unpacked by tar into a hidden staging folder. CheckContent then walks it and refuses
 * links leading out, special files, a missing "spoolgate" program or a VERSION that differs from
 * the offered version. Only then is the folder renamed to the first free name beside the
 * installation. The TStaging guard removes the staging folder on every refusal or error, and is
 * disarmed only after a successful rename.
 */
#include "monitor/UpdateArchive.h"

#include "base/files/FileErrors.h"
#include "base/files/FileOperations.h"
#include "base/files/PathNames.h"
#include "base/process/Process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace sg {
namespace {

namespace fs = std::filesystem;

// Both parts are converted from UTF-8 before being joined, and the error goes up as
// SpoolgateError.
[[noreturn]] void Refuse(const char* utf8Reason) {
    throw SpoolgateError(Utf8ToAnsi("Aktualizační soubor nelze použít: ") + Utf8ToAnsi(utf8Reason));
}

// Removes the hidden folder unless it was renamed into place.
struct TStaging {
    std::string path;
    // An empty path means the guard is disarmed. Errors from the removal are ignored, since this
    // may run while an exception is already leaving.
    ~TStaging() {
        if (path.empty()) return;
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// A new hidden folder (mode 0700) in parent; "" when parent takes none.
std::string MakeStaging(const std::string& parent, const std::string& name) {
    // mkdtemp fills in the six X in place and creates the folder with mode 0700. For
    // "/opt/spoolgate" and 2.1.0 the pattern is ".spoolgate-2.1.0.part-XXXXXX" in "/opt".
    std::string pattern = NormalDir(parent) + "." + name + ".part-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// True when the link's target, read from inside its folder, stays within root.
bool LinkStaysInside(const fs::path& link, const fs::path& root) {
    std::error_code error;
    const fs::path target = fs::read_symlink(link, error);
    // Absolute targets are refused outright, whatever they point at.
    if (error || target.empty() || target.is_absolute()) return false;
    // The check is purely lexical and follows no link on the way. With root /s and link /s/a/l,
    // target ../b resolves to /s/b, relative b, accepted; target ../../x resolves to /x, relative
    // ../x, refused.
    const fs::path resolved = (link.parent_path() / target).lexically_normal();
    const fs::path relative = resolved.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

void CheckContent(const fs::path& root, const std::string& version) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        // symlink_status looks at the entry itself, so a link is judged by its target text and
        // never followed; the iterator does not descend through directory links either.
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status)) {
            if (!LinkStaysInside(it->path(), root)) Refuse("obsahuje odkaz mimo svůj adresář.");
        } else if (!fs::is_regular_file(status) && !fs::is_directory(status)) {
            Refuse("obsahuje jiné položky než soubory a adresáře.");
        }
    }
    // An iteration error ends the loop early; it is reported here, so a tree walked only in part
    // is never accepted.
    if (error) Refuse("rozbalené soubory nelze projít.");
    // symlink_status again, so "spoolgate" must be a real file, not a link to one.
    if (!fs::is_regular_file(fs::symlink_status(root / "spoolgate"))) Refuse("neobsahuje program spoolgate.");
    std::ifstream in(root / "VERSION");
    std::string carried;
    std::getline(in, carried);
    while (!carried.empty() && (carried.back() == '\r' || carried.back() == ' ')) carried.pop_back();
    if (carried != version) Refuse("nese jinou verzi, než server nabízí.");
}

}  // namespace

std::string UnpackUpdateArchive(const std::string& archive, const std::string& programFolder,
                                const std::string& version, const std::string& fallbackParent) {
    // For "/opt/spoolgate" and version 2.1.0 this gives name "spoolgate-2.1.0" and parent "/opt".
    const fs::path installation = fs::path(RemoveBackSlash(programFolder)).lexically_normal();
    const std::string name = installation.filename().string() + "-" + version;
    std::string parent = installation.parent_path().string();
    TStaging staging{MakeStaging(parent, name)};
    // When the installation's parent takes no new folder, staging moves to fallbackParent. The
    // final folder ends up there too, since the rename below stays within parent.
    if (staging.path.empty()) {
        parent = RemoveBackSlash(fallbackParent);
        if (!ForceDirectories(parent, 0700)) throw detail::FileError("Nelze založit adresář [%s]!", parent);
        staging.path = MakeStaging(parent, name);
        if (staging.path.empty()) throw detail::FileError("Nelze založit adresář [%s]!", parent, errno);
    }

    // GNU tar keeps every member inside the folder (no absolute names, no "..", links that would
    // lead out are made last); the owner is ours and the modes follow our umask.
    const int code = WaitForProcess(StartProcess({"tar",
                                                  {"--extract", "--gzip", "--file", archive, "--directory",
                                                   staging.path, "--no-same-owner", "--no-same-permissions"}}));
    // On any exit code other than 0 the staging guard removes whatever tar left.
    if (code != 0) Refuse("archiv je poškozený.");
    CheckContent(staging.path, version);
    ::chmod(staging.path.c_str(), 0755);

    // By here the folder has been opened to 0755 (the chmod result is not checked). Names are
    // tried as name, name-2 … name-99. lstat also sees a dangling link, so anything existing under
    // a name is skipped and never replaced.
    for (int n = 1; n < 100; ++n) {
        const std::string target = NormalDir(parent) + name + (n == 1 ? "" : "-" + std::to_string(n));
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) continue;  // taken: never replaced
        if (::rename(staging.path.c_str(), target.c_str()) != 0) {
            throw detail::FileError("Nelze založit adresář [%s]!", target, errno);
        }
        // The folder now lives at target, so the guard must not remove it.
        staging.path.clear();
        return target + "/";
    }
    // All 99 names are taken; the guard removes the staging folder as this throws.
    throw detail::FileError("Nelze založit adresář [%s]!", NormalDir(parent) + name);
}

}  // namespace sg
