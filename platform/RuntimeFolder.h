#pragma once

#include <string>

namespace sg {

// The per-user folder where the programs meet at run time: the sockets of the message layer and
// the single-instance lock files. "$XDG_RUNTIME_DIR/spoolgate/" when XDG_RUNTIME_DIR names a
// folder of this user that nobody else may enter, else "spoolgate-<user id>/" in $TMPDIR (when it
// names a folder) or /tmp. Created with mode 0700 when missing. The text ends in "/".
// Raises IoError when the folder cannot be created, or when a symbolic link, something that is
// not a folder, or a folder of another user stands in its place: the programs then cannot meet,
// but nobody else can listen in.
std::string SpoolgateRuntimeFolder();

// Makes sure that path is a folder of this user that only the user may enter: creates it with mode
// 0700 when missing (its parent must exist), tightens the mode of an existing folder of ours, and
// refuses (IoError) a symbolic link, something that is not a folder, or another user's folder.
// Returns the folder with a trailing "/".
std::string EnsureRuntimeFolder(const std::string& path);

}  // namespace sg
