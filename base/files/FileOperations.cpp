/*
 * Wraps POSIX calls for making folder chains, copying, deleting, clearing folders and probing
 * files. ClearDir opens the folder and hands its descriptor to ClearOpenDir. ClearOpenDir lists
 * the matching names first, then deletes them, reaching sub-folders by descriptor relative to
 * their parent. The two use probes open the file without waiting and ask IsSoleOpener about the
 * descriptor.
 */
#include "base/files/FileOperations.h"

#include "base/UniqueFd.h"
#include "base/files/FileAttributes.h"
#include "base/files/FileErrors.h"
#include "base/files/FileMask.h"
#include "base/files/InputFile.h"
#include "base/files/PathNames.h"
#include "base/files/SoleOpener.h"
#include "base/files/TReplacementFile.h"
#include "base/trust/TrustedLinks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <vector>

namespace sg {
namespace {

using detail::UniqueFd;

// Clears the entries of an open folder; see ClearDir.
bool ClearOpenDir(int dirFd, bool removeFolders, const std::string& mask) {
    // On success fdopendir owns dirFd; on failure it is closed here, so the caller never closes
    // it.
    DIR* d = ::fdopendir(dirFd);
    if (!d) {
        ::close(dirFd);
        return false;
    }
    bool result = true;
    // Names are gathered before any deletion, since removing entries while readdir walks the
    // folder may skip or repeat some.
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && MatchesAnyMask(name, mask)) names.push_back(name);
        // readdir returns null both at the end and on error; a nonzero errno after the loop means
        // the listing broke off.
        errno = 0;
    }
    const bool listed = errno == 0;
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            result = result && errno == ENOENT;  // gone meanwhile: nothing left to delete
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW fails the open if the name became a link after fstatat, so no link is
            // ever followed.
            const int sub = ::openat(::dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const bool cleared = sub >= 0 && ClearOpenDir(sub, removeFolders, mask);
            result = result && cleared;
            // With a mask such as "*.tmp", a matching sub-folder keeps its other entries, so
            // removing it fails and the result is false.
            if (cleared && removeFolders && ::unlinkat(::dirfd(d), name.c_str(), AT_REMOVEDIR) != 0) result = false;
        } else if (::unlinkat(::dirfd(d), name.c_str(), 0) != 0) {
            result = false;
        }
    }
    ::closedir(d);
    return result && listed;
}

}  // namespace

bool ForceDirectories(const std::string& path, unsigned mode) {
    const std::string dir = RemoveBackSlash(path);
    if (dir.empty()) return false;
    std::string refused;
    return OpenTrustedFolder(dir, refused, mode).Valid();
}

bool CopyFile(const std::string& source, const std::string& target) {
    std::string dest = target;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) dest = NormalDir(target) + ExtractFileName(source);
    // The source is opened before the target is touched, so a missing source leaves a read-only
    // target unchanged.
    const UniqueFd in = OpenInputFile(source);
    if (!in.Valid()) return false;
    TFileAttributes attributes = 0;
    if (GetFileAttributes(dest, attributes) && (attributes & faReadOnly)) ClearReadOnly(dest);
    try {
        TReplacementFile out(dest);
        if (!out.WriteFrom(in.Get())) return false;
        out.Commit();
        return true;
    } catch (const IoError&) { return false; }
}

bool DeleteFile(const std::string& file) {
    if (::unlink(file.c_str()) == 0) return true;
    TFileAttributes attributes = 0;
    if (!GetFileAttributes(file, attributes) || !(attributes & (faReadOnly | faHidden | faSysFile))) return false;
    ClearReadOnly(file);
    return ::unlink(file.c_str()) == 0;
}

bool ClearDir(const std::string& dir, bool removeFolders, const std::string& mask) {
    // The folder itself may be reached through a link; only the entries inside are never followed.
    const int fd = ::open(RemoveBackSlash(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool result = ClearOpenDir(fd, removeFolders, mask);
    if (result && removeFolders && ::rmdir(RemoveBackSlash(dir).c_str()) != 0) result = false;
    return result;
}

std::int64_t GetSizeOfFile(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) throw detail::FileError("Nelze zjistit velikost souboru [%s]", file, errno);
    return static_cast<std::int64_t>(st.st_size);
}

bool IsFileInUse(const std::string& file) {
    struct stat st {};
    // lstat lets a dangling link count as present; O_NOFOLLOW below then fails on it, as on any
    // link, which gives true.
    if (::lstat(file.c_str(), &st) != 0) return false;
    UniqueFd fd(::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) return true;
    return !IsSoleOpener(fd.Get());
}

bool CanOpenFileExclusive(const std::string& file) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return fd.Valid() && IsSoleOpener(fd.Get());
}

}  // namespace sg
