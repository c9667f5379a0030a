#include "base/trust/PathWalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

namespace sg {

using detail::UniqueFd;

namespace {

constexpr int kMaxLinks = 40;  // as the kernel counts them before it answers ELOOP

// The names of a path in order, without empty ones and ".".
std::deque<std::string> Names(const std::string& path) {
    std::deque<std::string> names;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(at, end - at);
        if (!name.empty() && name != ".") names.push_back(std::move(name));
        at = end + 1;
    }
    return names;
}

// A folder the walk holds: Path is how it was reached ("" for the root, "." for the working folder).
struct TFolder {
    UniqueFd Fd;
    std::string Path;
    struct stat Stat {};
};

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

// A link followed whose target is still on its way: checked once the names it put in place of its
// own are walked (when NamesLeft are left).
struct TPendingLink {
    struct stat Link {};
    struct stat Holder {};
    std::string Path;
    std::size_t NamesLeft = 0;
};

class TWalk {
public:
    explicit TWalk(const TWalkRules& rules) : rules_(rules) {}

    TWalkEnd Run(const std::string& path) {
        if (!Start(path.empty() || path.front() != '/' ? "." : "")) return Failed(errno);
        names_ = Names(path);
        while (!names_.empty()) {
            const std::string name = std::move(names_.front());
            names_.pop_front();
            if (name == "..") {
                if (!Up()) return Failed(errno);
            } else if (std::optional<TWalkEnd> end = Step(name)) {
                return std::move(*end);
            }
            if (std::optional<TWalkEnd> refused = CheckLinks(folders_.back().Stat)) return std::move(*refused);
        }
        // The last name was a folder (or there was none): the walk ends in it.
        TWalkEnd end;
        end.State = TWalkEnd::TState::Reached;
        end.Path = Shown(folders_.back().Path);
        end.Stat = folders_.back().Stat;
        end.Fd = std::move(folders_.back().Fd);
        if (folders_.size() > 1) end.Holder = std::move(folders_[folders_.size() - 2].Fd);
        return end;
    }

private:
    static std::string Shown(const std::string& path) { return path.empty() ? "/" : path; }

    static TWalkEnd Failed(int error) {
        TWalkEnd end;
        end.State = TWalkEnd::TState::Failed;
        end.Error = error;
        return end;
    }

    static TWalkEnd Missing(std::string path, int error) {
        TWalkEnd end;
        end.State = TWalkEnd::TState::Missing;
        end.Error = error;
        end.Path = std::move(path);
        return end;
    }

    // Enters a folder: the root ("") or the working folder (".").
    bool Start(const std::string& path) {
        TFolder folder{UniqueFd(::open(path.empty() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC)), path, {}};
        if (!folder.Fd.Valid() || ::fstat(folder.Fd.Get(), &folder.Stat) != 0) return false;
        Enter(std::move(folder), -1, "");
        return true;
    }

    void Enter(TFolder folder, int holder, const std::string& name) {
        if (rules_.Folder) rules_.Folder({holder, name, folder.Fd.Get(), folder.Stat, Shown(folder.Path)});
        folders_.push_back(std::move(folder));
    }

    // "..": back to the folder the walk came from; above the folder it started from, the kernel's
    // parent of that folder (the root's is the root).
    bool Up() {
        if (folders_.size() > 1) {
            folders_.pop_back();
            return true;
        }
        TFolder& start = folders_.back();
        if (start.Path.empty()) return true;
        TFolder up{UniqueFd(::openat(start.Fd.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC)),
                   start.Path == "." ? std::string("..") : start.Path + "/..",
                   {}};
        if (!up.Fd.Valid() || ::fstat(up.Fd.Get(), &up.Stat) != 0) return false;
        TFolder below = std::move(start);
        folders_.clear();
        Enter(std::move(up), below.Fd.Get(), "..");
        return true;
    }

    // Walks one name from the folder the walk is in; an end when the walk ends there.
    std::optional<TWalkEnd> Step(const std::string& name) {
        const int in = folders_.back().Fd.Get();
        std::string reached = Join(folders_.back().Path, name);
        UniqueFd entry(::openat(in, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.Valid() && errno == ENOENT && rules_.Create && pending_.empty()) {
            // Made here and opened without following: a link planted meanwhile is judged as one.
            if (::mkdirat(in, name.c_str(), *rules_.Create & 07777) != 0 && errno != EEXIST) return Failed(errno);
            entry.Reset(::openat(in, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!entry.Valid()) {
            if (errno == ENOENT || errno == ENOTDIR) return Missing(std::move(reached), errno);
            return Failed(errno);
        }
        struct stat st {};
        if (::fstat(entry.Get(), &st) != 0) return Failed(errno);
        if (S_ISLNK(st.st_mode)) {
            if (rules_.Link) rules_.Link({in, name, entry.Get(), st, reached});
            if (++links_ > kMaxLinks) return Failed(ELOOP);
            const std::string text = LinkText(entry.Get());
            if (text.empty()) return Failed(errno);
            if (rules_.Follow) pending_.push_back({st, folders_.back().Stat, reached, names_.size()});
            const std::deque<std::string> target = Names(text);
            names_.insert(names_.begin(), target.begin(), target.end());
            if (text.front() == '/') {
                if (folders_.front().Path.empty()) {
                    folders_.resize(1);  // the root, entered already
                } else {
                    folders_.clear();
                    if (!Start("")) return Failed(errno);
                }
            }
            return std::nullopt;
        }
        if (S_ISDIR(st.st_mode)) {
            Enter({std::move(entry), std::move(reached), st}, in, name);
            return std::nullopt;
        }
        // A file where a folder should be: nothing under the name, as the system says.
        if (!names_.empty()) return Missing(std::move(reached), ENOTDIR);
        if (std::optional<TWalkEnd> refused = CheckLinks(st)) return refused;
        TWalkEnd end;
        end.State = TWalkEnd::TState::Reached;
        end.Path = std::move(reached);
        end.Fd = std::move(entry);
        end.Stat = st;
        end.Holder = std::move(folders_.back().Fd);
        end.Name = name;
        return end;
    }

    // Asks Follow about each link whose target the walk has just reached (at).
    std::optional<TWalkEnd> CheckLinks(const struct stat& at) {
        while (!pending_.empty() && pending_.back().NamesLeft == names_.size()) {
            const TPendingLink& link = pending_.back();
            if (!rules_.Follow(link.Link, link.Holder, at)) {
                TWalkEnd end;
                end.State = TWalkEnd::TState::Refused;
                end.Error = EPERM;
                end.Path = link.Path;
                return end;
            }
            pending_.pop_back();
        }
        return std::nullopt;
    }

    const TWalkRules& rules_;
    std::vector<TFolder> folders_;
    std::deque<std::string> names_;
    std::vector<TPendingLink> pending_;
    int links_ = 0;
};

}  // namespace

TWalkEnd WalkPath(const std::string& path, const TWalkRules& rules) { return TWalk(rules).Run(path); }

std::string LinkText(int fd) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(fd, "", buffer, sizeof buffer);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer)) {
        if (n >= 0) errno = ENAMETOOLONG;
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace sg
