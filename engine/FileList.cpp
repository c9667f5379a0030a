/*
 * Lists a folder through opendir and readdir and keeps the names that match any mask. It reads
 * each entry's type with fstatat relative to the open directory, without following links, and
 * drops entries whose attributes the caller did not ask for. The new names are checked against
 * those already in the list, sorted, and appended together at the end.
 */
#include "engine/FileList.h"

#include "base/files/FileMask.h"
#include "base/files/PathNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <unordered_set>

namespace sg {

bool BuildFileList(const std::string& folder, const std::string& masks, TFileAttributes attributes, TFileList& list,
                   bool withFolders) {
    const std::vector<std::string> maskList = SplitMasks(masks);
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    // An empty mask list fails without reading the folder; the directory is closed on either path.
    if (!d || maskList.empty()) {
        if (d) ::closedir(d);
        return false;
    }
    // Entries whose attributes hold any of these are left out, as a directory search did.
    const TFileAttributes excluded = ~attributes & (faHidden | faSysFile | faDirectory);
    std::unordered_set<std::string> present;
    for (const TFileEntry& e : list) present.insert(e.Name);

    TFileList found;
    bool matched = false;
    // readdir returns null both at the end and on an error, so errno is cleared before each call
    // and read afterwards to tell the two apart.
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        struct stat st {};
        const bool matches =
            std::any_of(maskList.begin(), maskList.end(), [&](const std::string& m) { return MatchesMask(name, m); });
        if (matches && ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            const TFileAttributes a = AttributesFromMode(name, st.st_mode);
            if (!(a & excluded)) {
                // This is set before "." and ".." are filtered out, so those two count toward
                // success.
                matched = true;
                const bool add = name != "." && name != ".." && (withFolders || !(a & faDirectory));
                // Inserting into present catches both a name already in list and a name that two
                // masks match.
                if (add && present.insert(name).second) found.push_back({name, a});
            }
        }
        errno = 0;
    }
    const bool ended = errno == 0;
    ::closedir(d);

    std::sort(found.begin(), found.end(),
              [](const TFileEntry& a, const TFileEntry& b) { return CompareFileNames(a.Name, b.Name) < 0; });
    list.insert(list.end(), found.begin(), found.end());
    return matched && ended;
}

}  // namespace sg
