#include "monitor/SpoolFolderListing.h"

#include "base/files/FileMask.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sg {

bool ListSpoolFolder(int folderFd, const std::vector<std::string>& masks, std::vector<TListedSpoolFile>& files) {
    // A descriptor of its own, which the stream closes.
    const int listing = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return false;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return false;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || entry->d_type == DT_DIR) continue;
        const auto mask =
            std::find_if(masks.begin(), masks.end(), [&](const std::string& each) { return MatchesMask(name, each); });
        if (mask == masks.end()) continue;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        }
        files.push_back({std::string(name), entry->d_ino, static_cast<std::size_t>(mask - masks.begin()), {}});
        errno = 0;
    }
    const bool ended = errno == 0;
    ::closedir(dir);
    return ended;
}

void SortByArrival(std::vector<TListedSpoolFile>& files) {
    std::sort(files.begin(), files.end(), [](const TListedSpoolFile& a, const TListedSpoolFile& b) {
        if (a.Mask != b.Mask) return a.Mask < b.Mask;
        if (a.Arrived.tv_sec != b.Arrived.tv_sec) return a.Arrived.tv_sec < b.Arrived.tv_sec;
        if (a.Arrived.tv_nsec != b.Arrived.tv_nsec) return a.Arrived.tv_nsec < b.Arrived.tv_nsec;
        const int names = CompareFileNames(a.Name, b.Name);
        return names != 0 ? names < 0 : a.Name < b.Name;
    });
}

}  // namespace sg
