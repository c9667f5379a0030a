#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace sg {

// A spool file as the listing of its print folder found it.
struct TListedSpoolFile {
    std::string Name;
    ino_t Inode = 0;
    std::size_t Mask = 0;     // the first of the folder's masks that it matches
    timespec Arrived{};       // the time of its last write, filled in by the caller (see SortByArrival)
    std::uint64_t Stamp = 0;  // what stat() said of it (TIdleFiles::Stamp); 0 when not known
    uid_t Owner = 0;          // filled in by the caller with Arrived
};

// Appends the entries of the folder (a descriptor of it, held open) that match one of the masks
// (letter case ignored, see FileMask.h) to files: no folder, "." or "..". The directory entries
// alone tell, so that a pass over a folder of many files does not look at each of them; only an
// entry whose type they leave open is looked at (a link is not followed). keep, when given, sees
// each such file first (and may fill it in): one it answers false for is left out. False when the
// folder cannot be read, or reading it failed on the way.
bool ListSpoolFolder(int folderFd, const std::vector<std::string>& masks, std::vector<TListedSpoolFile>& files,
                     const std::function<bool(TListedSpoolFile&)>& keep = {});

// Sorts the files into the order they arrived (Arrived), the files of an earlier mask first; names
// (letter case ignored, then bytes) decide between equal times. Their owners take turns: of the
// files of a mask, each owner's first comes before any owner's second, and so on, so that thousands
// of files of one user keep no other user's file waiting behind them.
void SortByArrival(std::vector<TListedSpoolFile>& files);

}  // namespace sg
