#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace sg {

// Who else may change or read a file, such as a settings file that the users of one installation
// share: it belongs to one of them, the only one who writes it.

// Whether this process writes the file st as its owner: it is ours, or we are root (whose
// replacement gives the file back to its owner).
bool WritesAsOwner(const struct stat& st);

// Whether users other than the file's owner, root and this process's user may change what the
// file says: write it (its mode lets others, or a group that has other users), or put another
// file in its place (a folder on its way that such users own or may write, unless it has the
// sticky bit). The file is reached through its links. False for a file that is not there.
bool OthersMayChange(const std::filesystem::path& file);

// Whether users other than its owner and root may read the file: its mode lets others, or a group
// that has other users.
bool OthersMayRead(const std::filesystem::path& file);

}  // namespace sg
