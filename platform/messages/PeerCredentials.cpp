/*
 * Lets only a peer running as the same user id post messages.
 */
#include "platform/messages/PeerCredentials.h"

namespace sg {

bool PeerMayPost(const ucred& peer, uid_t ownUid) { return peer.uid == ownUid; }

}  // namespace sg
