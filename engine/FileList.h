#pragma once

#include "base/files/FileAttributes.h"

#include <string>
#include <vector>

namespace sg {

// One entry of a folder listing: the name (no folder) and its attributes.
struct TFileEntry {
    std::string Name;
    TFileAttributes Attributes = 0;
};
using TFileList = std::vector<TFileEntry>;

// Lists the entries of folder that match masks (several separated by ";", letter case ignored,
// see FileMask.h) and appends them to list, which is not emptied first.
// - Entries with hidden or directory attributes are listed only when attributes asks for them
//   (faAnyFile lists all); folders are added only with withFolders; "." and ".." never.
// - Symbolic links are listed as what they are (links, never folders), not followed.
// - The new names come in one stable order (letter case ignored, then bytes), whatever order the
//   file system keeps; an entry already in list, or matched by two masks, is added once.
// True when the listing found at least one matching entry ("." and ".." count, as they did for
// "*.*") and ended normally; false when nothing matched, the folder cannot be read, or reading
// failed on the way.
bool BuildFileList(const std::string& folder, const std::string& masks, TFileAttributes attributes, TFileList& list,
                   bool withFolders);

}  // namespace sg
