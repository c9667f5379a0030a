/*
 * Derives Windows-style attribute bits from lstat mode bits and the entry's name, and makes a file
 * writable for its owner again with chmod.
 */
#include "base/files/FileAttributes.h"

#include <sys/stat.h>

namespace sg {

TFileAttributes AttributesFromMode(const std::string& name, unsigned mode) {
    TFileAttributes a = 0;
    if (S_ISDIR(mode))
        a |= faDirectory;
    else
        a |= faArchive;
    // A symbolic link's own mode bits do not govern writing, so a link is never marked read-only.
    if (!(mode & S_IWUSR) && !S_ISLNK(mode)) a |= faReadOnly;
    // The size check leaves "." itself not hidden.
    if (name.size() > 1 && name[0] == '.' && name != "..") a |= faHidden;
    return a;
}

bool GetFileAttributes(const std::string& path, TFileAttributes& attributes) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    attributes = AttributesFromMode(name, st.st_mode);
    return true;
}

bool ClearReadOnly(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    if (st.st_mode & S_IWUSR) return true;
    // The other permission bits and the setuid, setgid and sticky bits are kept; only owner write
    // is added.
    return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

}  // namespace sg
