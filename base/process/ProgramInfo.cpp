/*
 * Answers questions about the running executable: its path from /proc/self/exe, its folder and
 * bare name, the version fixed at build time, and the name of the effective user.
 */
#include "base/process/ProgramInfo.h"

#include "base/files/PathNames.h"
#include "base/text/Ansi.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>

#ifndef SG_PROGRAM_VERSION
#error "SG_PROGRAM_VERSION must come from the build (base/CMakeLists.txt)"
#endif

namespace sg {

std::string ProgramFileName() {
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string takes exactly n bytes. A failed read (-1)
    // or an empty result gives an empty string.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string ProgramFolder() { return ExtractFilePath(ProgramFileName()); }

std::string ProgramName() { return ChangeFileExt(ExtractFileName(ProgramFileName()), ""); }

std::string ProgramVersion() { return SG_PROGRAM_VERSION; }

std::string FileVersion(const std::string& file) {
    struct stat self {
    }, other{};
    // The same device and inode mean that file is the running executable itself, even when it is
    // reached through another path or a link.
    if (::stat("/proc/self/exe", &self) != 0 || ::stat(file.c_str(), &other) != 0) return {};
    return (self.st_dev == other.st_dev && self.st_ino == other.st_ino) ? ProgramVersion() : std::string();
}

std::string GetUserFromWindows() {
    const passwd* pw = ::getpwuid(::geteuid());
    if (!pw || !pw->pw_name || !pw->pw_name[0]) return "Unknown";
    return Utf8ToAnsi(pw->pw_name);
}

}  // namespace sg
