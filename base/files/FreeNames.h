#pragma once

#include "base/files/TFileIdentity.h"

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sg {

// The first free name of a series (Doc1.PDF, Doc2.PDF ...), claimed in a folder that others may
// fill. Another user of a shared folder can plant as many names of the series as he likes, in a
// moment: whatever he planted, finding a free name costs one look at the folder, not one try
// per name taken.

// A name claimed: which of the series, the name, and the empty file made under it.
struct TClaimedName {
    std::uint64_t Index = 0;
    std::string Name;
    TFileIdentity Made;
    int Tries = 0;  // how many names were tried to be made, the one claimed among them
};

// Claims the first free name of the series nameOf(0), nameOf(1) ... in the folder open in folder
// (folderName, a file-system name, is what errors call it):
// the name is made empty and exclusively (mode less the umask), never through a link. nameOf gives
// a file-system name in that folder; a name that is empty, ".", ".." or holds "/" is passed over.
// The first name is tried at once; where it is taken, the folder is read once, and the first name
// it did not hold is made, the names someone makes meanwhile passed over a few times. nullopt when
// the series has no free name: it repeats a name where the next should come, or has as many names
// taken as the folder holds, or others keep taking the names as they come. IoError when the folder
// cannot be read or a name cannot be made for another reason than being taken.
std::optional<TClaimedName> ClaimFirstFreeName(int folder, const std::string& folderName,
                                               const std::function<std::string(std::uint64_t)>& nameOf, mode_t mode);

}  // namespace sg
