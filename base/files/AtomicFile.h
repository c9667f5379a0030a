#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace sg {

// Replaces a file's contents in one step: the data goes to a new file created exclusively in the
// same folder, is flushed to the disk, gets the given mode and is renamed over the file. Readers
// see either the old or the new contents, never a part; a crash or a full disk leaves the old
// file as it was. A symbolic link is followed only when it and what it leads to are ours (see
// TLinkPolicy::FollowOwn), so the file it points to is the one replaced; any other link is
// refused. The new file keeps the old one's owner where the process may give it.
// Raises IoError (with the old file untouched and no temporary file left) when any step fails.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view data, mode_t mode = 0600);

}  // namespace sg
