#pragma once

#include "base/UniqueFd.h"

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

namespace sg {

// The one walk of a path that the trust in files rests on: from the root (or the working folder,
// for a relative path) one name at a time, each opened with O_PATH | O_NOFOLLOW and judged as
// opened, each symbolic link read and followed by the walk itself, never by the kernel. So what
// was judged on the way is what the walk holds open at its end: whoever swaps a name meanwhile
// changes nothing. A ".." leads back to the folder the walk came from, as the kernel takes it;
// a link's text goes in place of its name, so that the folders on the way to a link's target
// are walked and judged as the path's own.

// An entry the walk reached: the folder that holds it and its name there (-1 and "" for the folder
// the walk starts from), the entry opened with O_PATH | O_NOFOLLOW, its state, and its path as
// walked ("/" for the root).
struct TWalkEntry {
    int Folder = -1;
    std::string Name;
    int Fd = -1;
    struct stat Stat {};
    std::string Path;
};

// What a walk does with what it meets; each part may be left unset.
struct TWalkRules {
    // Each folder it enters, the one it starts from included.
    std::function<void(const TWalkEntry&)> Folder;
    // Each symbolic link it meets, before it follows it.
    std::function<void(const TWalkEntry&)> Link;
    // Whether a link may be followed, asked once the walk has reached what it leads to (holder:
    // the folder that holds the link). Unset: every link is followed.
    std::function<bool(const struct stat& link, const struct stat& holder, const struct stat& target)> Follow;
    // Folders missing on the path itself (not on the way to a link's target) are made, with this
    // mode less the umask.
    std::optional<mode_t> Create;
};

// Where a walk ended.
struct TWalkEnd {
    enum class TState {
        Reached,  // its last name: a folder as entered, or any other entry as it is (never a link)
        Missing,  // a name that is not there, or no folder where one should be (ENOENT, ENOTDIR)
        Refused,  // Follow refused a link
        Failed    // a name that could not be opened, a loop of links
    };
    TState State = TState::Failed;
    int Error = 0;     // Missing, Failed: the system's reason
    std::string Path;  // Reached, Missing: the entry as walked; Refused: the link
    // Reached: the entry (O_PATH), its state, and the folder that holds it with its name there
    // (none for the folder the walk started from).
    detail::UniqueFd Fd;
    struct stat Stat {};
    detail::UniqueFd Holder;
    std::string Name;
};

// Walks path (relative to the working folder unless it starts with "/"). At most 40 links are
// followed, as the kernel counts them.
TWalkEnd WalkPath(const std::string& path, const TWalkRules& rules);

// The text of the link open in fd (opened with O_PATH | O_NOFOLLOW); "" with errno on failure.
std::string LinkText(int fd);

}  // namespace sg
