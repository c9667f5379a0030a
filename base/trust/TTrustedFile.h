#pragma once

#include "base/UniqueFd.h"
#include "base/trust/TTrustFault.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sg {

// A file opened for reading after judging, as ssh and git judge the files they act on, who may
// change what it says. Trusted are the user running us, root, and the owners the caller names.
// Nobody else may change the file: own it, write it by its mode, through a group (any but the
// private group of a trusted user), or through an entry of its POSIX ACL (named users and groups,
// as the mask lets them); nor put another file in its place through a folder on its path (unless the folder has
// the sticky bit) or on the path of a link it is reached through, nor point such a link elsewhere
// by owning it. The path is walked (WalkPath) from the root one name at a time, each link followed
// by us, not by the kernel, and each entry judged as it is opened: what is judged is what is read.
class TTrustedFile {
public:
    // Walks and judges file (relative to the working folder unless it starts with "/"). Missing()
    // when there is nothing under the name, or a folder on the way is missing. Raises IoError when
    // the file cannot be opened (a folder that may not be entered, a loop of links, a name that is
    // no regular file).
    static TTrustedFile Open(const std::filesystem::path& file, const std::vector<uid_t>& trustedOwners);

    bool Missing() const { return !fd_.Valid(); }
    // Nobody but the trusted users may change it. A missing file is trusted: nothing of it is read.
    bool Trusted() const { return faults_.empty(); }
    const std::vector<TTrustFault>& Faults() const { return faults_; }
    // The open file (read-only) and its state as opened.
    int Fd() const { return fd_.Get(); }
    const struct stat& Stat() const { return stat_; }
    // The file's full name with every link followed, as walked.
    const std::string& Resolved() const { return resolved_; }
    // Whether users besides its owner, root and the user running us may read it: by its mode, a
    // group (any but the private group of one of these), or an ACL entry.
    bool OthersMayRead() const { return othersMayRead_; }

private:
    static TTrustedFile Gone(TTrustedFile result, const std::string& reached);

    detail::UniqueFd fd_;
    struct stat stat_ {};
    std::string shown_;
    std::string resolved_;
    std::vector<TTrustFault> faults_;
    bool othersMayRead_ = false;
};

}  // namespace sg
