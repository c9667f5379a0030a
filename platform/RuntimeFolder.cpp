#include "platform/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/Ansi.h"
#include "base/ErrnoText.h"
#include "base/Exception.h"
#include "base/Format.h"

namespace sg {
namespace {

[[noreturn]] void Refuse(const char* utf8Format, const std::string& path, int error = 0) {
    std::string message = Format(Utf8ToAnsi(utf8Format).c_str(), Utf8ToAnsi(path));
    if (error != 0) message += Format(" (%s)", ErrnoText(error));
    throw IoError(message, path, error);
}

std::string WithoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The value of an environment variable that holds an absolute path, else "".
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value && value[0] == '/') ? WithoutSlash(value) : std::string();
}

bool IsPrivateFolderOfOurs(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string EnsureRuntimeFolder(const std::string& path) {
    const std::string dir = WithoutSlash(path);
    if (dir.empty()) Refuse("Složka není zadána [%s]", path);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        Refuse("Nelze vytvořit složku [%s]", dir, errno);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) Refuse("Nelze vytvořit složku [%s]", dir, errno);
    if (S_ISLNK(st.st_mode)) Refuse("Složka [%s] je symbolický odkaz", dir);
    if (!S_ISDIR(st.st_mode)) Refuse("[%s] není složka", dir);
    if (st.st_uid != ::geteuid()) Refuse("Složka [%s] patří jinému uživateli", dir);
    if ((st.st_mode & 07777) != 0700 && ::chmod(dir.c_str(), 0700) != 0)
        Refuse("Nelze nastavit práva složky [%s]", dir, errno);
    return dir + "/";
}

std::string SpoolgateRuntimeFolder() {
    const std::string runtime = AbsoluteEnv("XDG_RUNTIME_DIR");
    if (!runtime.empty() && IsPrivateFolderOfOurs(runtime)) return EnsureRuntimeFolder(runtime + "/spoolgate");
    std::string temp = AbsoluteEnv("TMPDIR");
    if (temp.empty() || !IsFolder(temp)) temp = "/tmp";
    if (temp == "/") temp.clear();
    return EnsureRuntimeFolder(temp + Format("/spoolgate-%u", static_cast<unsigned>(::geteuid())));
}

}  // namespace sg
