#pragma once

#include "base/UniqueFd.h"

#include <sys/stat.h>

#include <optional>
#include <string>

namespace sg {

// Symbolic links in folders that other users may write to. Such a user can plant a link where
// the programs will write (a target folder "podepsane" in a shared folder, say) and so make them
// write into a folder of the user they run for, replacing files there. A link is followed on the
// user's behalf only when it may be trusted:
// - it is ours (or root's): we or the administrator made it;
// - it belongs to the owner of the folder that holds it and leads to something of that owner's
//   (or root's): the owner only points into his own place, as he could with a real folder.
// A link of anyone else, or one of the folder's owner that leads to a third user's (our own)
// files, is refused.
bool IsTrustedLink(const struct stat& link, const struct stat& holder, const struct stat& target);

// Opens a folder (a file-system name; relative to the working folder unless it starts with "/")
// for writing into it, following each link on the way only when it may be trusted. The links are
// read and followed by the walk (WalkPath), not by the kernel, and the folder is held open, so
// what was checked is the folder written into: whoever swaps a link afterwards changes nothing.
// Answers the open folder; on failure an invalid one with errno set, and with refusedLink naming
// the link (its path as walked) when a link was refused. With create, folders that are missing on the way are
// made, with that mode less the umask.
detail::UniqueFd OpenTrustedFolder(const std::string& folder, std::string& refusedLink,
                                   std::optional<mode_t> create = std::nullopt);

}  // namespace sg
