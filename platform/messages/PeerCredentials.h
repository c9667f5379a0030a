#pragma once

#include <sys/socket.h>
#include <sys/types.h>

namespace sg {

// Whether a process with the given credentials (as the kernel reports the peer of a socket) may
// post messages to the windows of a process running as ownUid: only the same user may, as on one
// desktop. Another user, root included, is refused.
bool PeerMayPost(const ucred& peer, uid_t ownUid);

}  // namespace sg
