/*
 * Decides which symbolic links a walk may follow and opens a folder through WalkPath under that
 * rule. The held descriptor is returned only when the walk reached a folder; otherwise errno is
 * set.
 */
#include "base/trust/TrustedLinks.h"

#include "base/trust/PathWalk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sg {

bool IsTrustedLink(const struct stat& link, const struct stat& holder, const struct stat& target) {
    if (link.st_uid == ::geteuid() || link.st_uid == 0) return true;
    // A link owned by 1000 in a folder of 1000 passes only if its target is 1000's too.
    return link.st_uid == holder.st_uid && target.st_uid == link.st_uid;
}

detail::UniqueFd OpenTrustedFolder(const std::string& folder, std::string& refusedLink, std::optional<mode_t> create) {
    refusedLink.clear();
    TWalkRules rules;
    rules.Follow = IsTrustedLink;
    rules.Create = create;
    TWalkEnd end = WalkPath(folder, rules);
    int error = end.Error;
    if (end.State == TWalkEnd::TState::Reached) {
        if (S_ISDIR(end.Stat.st_mode)) return std::move(end.Fd);
        error = ENOTDIR;
    } else if (end.State == TWalkEnd::TState::Refused) {
        refusedLink = end.Path;
    }
    // Resetting end closes its descriptors, and close may overwrite errno.
    end = {};  // closed before errno is set
    errno = error;
    return {};
}

}  // namespace sg
