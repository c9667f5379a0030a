/*
 * Lists a print folder's spool files from its directory entries and orders them for printing.
 * ListSpoolFolder records for each file the index of the first mask it matches, and SortByArrival
 * uses that index as its first key. The caller fills in Arrived and Owner, for example inside
 * keep, before sorting. SortByArrival orders by mask, time and name, then interleaves owners
 * within each mask.
 */
#include "monitor/SpoolFolderListing.h"

#include "base/files/FileMask.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

namespace sg {

bool ListSpoolFolder(int folderFd, const std::vector<std::string>& masks, std::vector<TListedSpoolFile>& files,
                     const std::function<bool(TListedSpoolFile&)>& keep) {
    // A descriptor of its own, which the stream closes.
    const int listing = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened reports failure and leaves files as it was.
    if (listing < 0) return false;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return false;
    }
    // readdir returns null both at the end and on an error, so errno is cleared before each call
    // and only a nonzero errno tells the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // An entry known to be a folder is dropped without a stat; links and other types pass on
        // to the mask test.
        if (name == "." || name == ".." || entry->d_type == DT_DIR) continue;
        const auto mask =
            std::find_if(masks.begin(), masks.end(), [&](const std::string& each) { return MatchesMask(name, each); });
        if (mask == masks.end()) continue;
        // Only entries whose d_type is unknown cost a stat, and it does not follow links, so a
        // link to a folder stays listed as an entry.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        }
        // Mask holds the index of the first matching mask: with masks {"*.PRN", "*.*"}, A.PRN gets
        // 0 and A.TXT gets 1.
        TListedSpoolFile file{std::string(name), entry->d_ino, static_cast<std::size_t>(mask - masks.begin()), {}, 0};
        if (!keep || keep(file)) files.push_back(std::move(file));
        // keep may change errno through its own calls, so errno is cleared again before the next
        // readdir.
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
        // Names equal when letter case is ignored fall back to byte order, so the order is total
        // and the same on every pass.
        return names != 0 ? names < 0 : a.Name < b.Name;
    });
    // Each file's turn: how many files of its owner (and mask) came before it.
    std::vector<std::size_t> turns(files.size());
    std::map<std::pair<std::size_t, uid_t>, std::size_t> counted;
    // Turns are counted per (mask, owner) pair in sorted order: owner A's files a1 and a2 and
    // owner B's b1 of one mask get turns 0, 1 and 0.
    for (std::size_t i = 0; i < files.size(); ++i) turns[i] = counted[{files[i].Mask, files[i].Owner}]++;
    // With at most one pair there is nothing to interleave, and the first order stands.
    if (counted.size() <= 1) return;
    std::vector<std::size_t> order(files.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The stable sort keeps arrival order among files with the same mask and turn, so the example
    // becomes a1, b1, a2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (files[a].Mask != files[b].Mask) return files[a].Mask < files[b].Mask;
        return turns[a] < turns[b];
    });
    std::vector<TListedSpoolFile> sorted;
    sorted.reserve(files.size());
    for (const std::size_t i : order) sorted.push_back(std::move(files[i]));
    files = std::move(sorted);
}

}  // namespace sg
