#pragma once

#include <string>

namespace sg {

// The per-user folder where the programs meet at run time: the sockets of the message layer and
// the single-instance lock files. "spoolgate/" in the user's runtime folder ($XDG_RUNTIME_DIR,
// when it is a folder of this user that nobody else may enter), else "spoolgate-<user id>/" in
// the temporary folder; where another user (or a link) took that name first, "spoolgate-<user
// id>/" in the user's state folder (~/.local/state/), kept to from then on, or without one the
// first of "spoolgate-<user id>.1/", ".2/" ... in the temporary folder that is the user's
// (PrivateSessionFolder). Created with mode 0700 when missing. The text ends in "/".
// Raises IoError when no such folder can be had: the programs then cannot meet, but nobody else
// can listen in.
std::string SpoolgateRuntimeFolder();
// Why the temporary folder's "spoolgate-<user id>/" is not the runtime folder although it would
// be (another user's folder, a link), for a report; "" when it is not passed over.
std::string PassedOverRuntimeFolder();

}  // namespace sg
