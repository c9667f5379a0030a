#include "base/files/FreeNames.h"

#include "base/UniqueFd.h"
#include "base/files/FileErrors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

namespace sg {
namespace {

using detail::UniqueFd;

// Names made by someone else between the look at the folder and the claim, passed over before the
// claim gives up.
constexpr int kRaceTries = 8;

std::uint64_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

// The names the folder holds, as their hashes, sorted: a name whose hash only matches another's is
// passed over like a taken one, which costs a number and nothing else.
std::vector<std::uint64_t> NamesIn(int folder, const std::string& folderName) {
    // A description of its own: reading it moves no offset of the folder held open.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (dir == nullptr) {
        const int error = errno;
        if (listing >= 0) ::close(listing);
        throw detail::FileError("Složku [%s] nelze přečíst", folderName, error);
    }
    std::vector<std::uint64_t> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        names.push_back(HashOf(entry->d_name));
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) throw detail::FileError("Složku [%s] nelze přečíst", folderName, error);
    std::sort(names.begin(), names.end());
    return names;
}

bool Usable(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Makes the name empty and exclusively: what was made, nullopt when the name is taken.
std::optional<TFileIdentity> MakeNew(int folder, const std::string& folderName, const std::string& name, mode_t mode) {
    const UniqueFd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.Valid()) {
        if (errno == EEXIST) return std::nullopt;
        // The folder, not the name: each try of a series names another number.
        throw detail::FileError("Ve složce [%s] nelze vytvořit soubor", folderName, errno);
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return TFileIdentity{};
    return TFileIdentity::From(info);
}

}  // namespace

std::optional<TClaimedName> ClaimFirstFreeName(int folder, const std::string& folderName,
                                               const std::function<std::string(std::uint64_t)>& nameOf, mode_t mode) {
    TClaimedName claim;
    std::optional<std::vector<std::uint64_t>> listed;
    std::size_t passed = 0;  // names passed over without a try
    std::string previous;
    for (std::uint64_t index = 0;; ++index) {
        std::string name = nameOf(index);
        if (index > 0 && name == previous) return std::nullopt;  // the series has no next name
        previous = name;
        bool tried = false;
        if (Usable(name) && !(listed && std::binary_search(listed->begin(), listed->end(), HashOf(name)))) {
            ++claim.Tries;
            if (std::optional<TFileIdentity> made = MakeNew(folder, folderName, name, mode)) {
                claim.Index = index;
                claim.Name = std::move(name);
                claim.Made = *made;
                return claim;
            }
            tried = true;
            if (claim.Tries > kRaceTries) return std::nullopt;  // taken as fast as they come
        }
        if (!listed) listed = NamesIn(folder, folderName);
        // Distinct names the folder holds are passed over at most once each.
        if (!tried && ++passed > listed->size() + kRaceTries) return std::nullopt;
    }
}

}  // namespace sg
