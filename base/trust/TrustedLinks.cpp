#include "base/trust/TrustedLinks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>

namespace sg {

using detail::UniqueFd;

namespace {

constexpr int kMaxLinks = 40;  // as the kernel counts them before it answers ELOOP

struct TWalk {
    int Links = 0;
    std::string Refused;
    std::optional<mode_t> Create;  // make missing folders of the path itself (not of a link's)
};

UniqueFd Duplicate(int fd) { return UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

// Walks path from the folder `dir`, one name at a time without letting the kernel follow a link.
// shownBase + path is how the walk's names are shown when a link is refused.
UniqueFd Walk(UniqueFd dir, const std::string& path, const std::string& shownBase, TWalk& walk, bool create) {
    std::size_t at = 0;
    while (dir.Valid() && at < path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(at, end - at);
        const std::string reached = shownBase + path.substr(0, end);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        UniqueFd next(::openat(dir.Get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!next.Valid() && errno == ENOENT && create && part != "..") {
            // Made here and opened without following: a link planted meanwhile is not taken.
            if (::mkdirat(dir.Get(), part.c_str(), *walk.Create & 07777) != 0 && errno != EEXIST) return {};
            next = UniqueFd(::openat(dir.Get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        struct stat st {};
        if (!next.Valid() || ::fstat(next.Get(), &st) != 0) return {};
        if (S_ISLNK(st.st_mode)) {
            if (++walk.Links > kMaxLinks) {
                errno = ELOOP;
                return {};
            }
            const std::string text = LinkText(next.Get());
            struct stat holder {};
            if (text.empty() || ::fstat(dir.Get(), &holder) != 0) return {};
            const bool absolute = text.front() == '/';
            UniqueFd target =
                Walk(absolute ? UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)) : Duplicate(dir.Get()), text,
                     absolute ? std::string() : reached.substr(0, reached.rfind('/') + 1), walk, false);
            struct stat to {};
            if (!target.Valid() || ::fstat(target.Get(), &to) != 0) return {};
            if (!IsTrustedLink(st, holder, to)) {
                if (walk.Refused.empty()) walk.Refused = reached;
                errno = EPERM;
                return {};
            }
            st = to;
            next = std::move(target);
        }
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return {};
        }
        dir = std::move(next);
    }
    return dir;
}

}  // namespace

std::string LinkText(int fd) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(fd, "", buffer, sizeof buffer);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer)) {
        if (n >= 0) errno = ENAMETOOLONG;
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

bool IsTrustedLink(const struct stat& link, const struct stat& holder, const struct stat& target) {
    if (link.st_uid == ::geteuid() || link.st_uid == 0) return true;
    return link.st_uid == holder.st_uid && target.st_uid == link.st_uid;
}

UniqueFd OpenTrustedFolder(const std::string& folder, std::string& refusedLink, std::optional<mode_t> create) {
    refusedLink.clear();
    const bool absolute = !folder.empty() && folder.front() == '/';
    TWalk walk;
    walk.Create = create;
    UniqueFd dir = Walk(UniqueFd(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC)), folder, "", walk,
                        create.has_value());
    refusedLink = walk.Refused;
    return dir;
}

}  // namespace sg
