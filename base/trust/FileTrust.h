#pragma once

#include "base/trust/PosixAcl.h"
#include "base/trust/TTrustFault.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sg {

// Who else may change or read a file, such as a settings file that the users of one installation
// share: it belongs to one of them, the only one who writes it. TTrustedFile walks a path with
// these rules.

// Whether this process writes the file st as its owner: it is ours, or we are root (whose
// replacement gives the file back to its owner).
bool WritesAsOwner(const struct stat& st);

// Whether uid is trusted with files: the user running us, root, or one of the owners named.
bool TrustedUser(uid_t uid, const std::vector<uid_t>& trustedOwners);

// Appends to faults each way in which users not trusted may change the entry st (a file, a folder
// on its way or a link, as place says; path is how it was reached): its owner, its mode, its group,
// the entries of its ACL (acl, as ReadAccessAcl found it). A group counts as others unless it is
// the private group of a trusted user (PrivateGroupOwner): who else may be in a group the
// database does not always tell. A folder with the sticky bit lets others add names but never
// replace ours: only its owner counts then.
void JudgeWriters(const struct stat& st, TAclState aclState, const TPosixAcl& acl, TTrustFault::TPlace place,
                  const std::string& path, const std::vector<uid_t>& trustedOwners, std::vector<TTrustFault>& faults);

// Whether users other than its owner, root and us may read the file st: by its mode, a group (any
// but the private group of one of these), or an entry of its ACL.
bool OthersMayRead(const struct stat& st, TAclState aclState, const TPosixAcl& acl);
// The same for the file a name leads to (links followed). False for a file that is not there.
bool OthersMayRead(const std::filesystem::path& file);

}  // namespace sg
