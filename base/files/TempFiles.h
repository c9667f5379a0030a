#pragma once

#include "base/files/FreeNames.h"

#include <optional>
#include <string>
#include <string_view>

namespace sg {

// New file names that are really new: each routine creates the file it names, empty and
// exclusively (it fails rather than open a file or link that is already there), so that two
// programs, or two jobs, never get the same name, and nobody can slip a link in under a name
// before it is used. The caller owns the file: it writes or renames over it, and deletes it when
// it is no longer needed. Failures other than a taken name raise IoError.

// dir + the first three characters of prefix + a counter in upper-case hexadecimal (1, 2 ... FFFF,
// the first that is free) + "." + ext (ext may be given with or without its "."; an empty ext
// gives no extension). The file is readable and writable by the user alone. Returns the full
// name.
std::string GetTempFileName(const std::string& dir, std::string_view prefix, std::string_view ext);

// The first free name stem + counter + suffix in dir, the counter in upper-case hexadecimal from
// 0 (stem0, stem1 ... stem9, stemA ...). stem and suffix are taken as they are: a "%" in them is
// just a character. The file gets the usual permissions of a new document. Returns the name
// without the folder. However many names of the series others made, it costs one look at the
// folder (FreeNames.h).
std::string GetUniqueFileNameInDir(const std::string& dir, std::string_view stem, std::string_view suffix);
// The same in the folder open in folder (folderName is what errors call it), so that the name is
// made in the folder the caller checked; nullopt when no name of the series is free.
std::optional<TClaimedName> ClaimUniqueFileName(int folder, const std::string& folderName, std::string_view stem,
                                                std::string_view suffix);

}  // namespace sg
