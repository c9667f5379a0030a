#pragma once

#include <string>

namespace sg {

// The per-user folder where the programs meet at run time: the sockets of the message layer and
// the single-instance lock files. "spoolgate/" in the user's runtime folder ($XDG_RUNTIME_DIR,
// when it is a folder of this user that nobody else may enter), else "spoolgate-<user id>/" in
// the temporary folder. Created with mode 0700 when missing. The text ends in "/".
// Raises IoError when the folder cannot be created, or when a symbolic link, something that is
// not a folder, or a folder of another user stands in its place: the programs then cannot meet,
// but nobody else can listen in.
std::string SpoolgateRuntimeFolder();

}  // namespace sg
