#include "base/files/FileTrust.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <mutex>
#include <system_error>
#include <vector>

namespace sg {
namespace {

bool Trusted(uid_t uid, uid_t owner) { return uid == 0 || uid == owner || uid == ::geteuid(); }

// Whether the group has a user other than owner, root and us: a member, or a user whose own group
// it is. A group that cannot be looked up counts as having others.
bool GroupHasOthers(gid_t gid, uid_t owner) {
    static std::mutex lookup;  // the account database is walked with its non-reentrant calls
    const std::lock_guard guard(lookup);
    const struct group* gr = ::getgrgid(gid);
    if (gr == nullptr) return gid != 0;
    std::vector<std::string> members;
    for (char** m = gr->gr_mem; m != nullptr && *m != nullptr; ++m) members.emplace_back(*m);
    for (const std::string& name : members) {
        const struct passwd* pw = ::getpwnam(name.c_str());
        if (pw == nullptr || !Trusted(pw->pw_uid, owner)) return true;
    }
    bool others = false;
    ::setpwent();
    while (const struct passwd* pw = ::getpwent())
        if (pw->pw_gid == gid && !Trusted(pw->pw_uid, owner)) others = true;
    ::endpwent();
    return others;
}

bool OthersMayWriteEntry(const struct stat& st, uid_t owner) {
    if (!Trusted(st.st_uid, owner)) return true;
    const bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
    if (sticky) return false;
    if (st.st_mode & S_IWOTH) return true;
    return (st.st_mode & S_IWGRP) && GroupHasOthers(st.st_gid, owner);
}

// Whether such users may write a folder on the way to the absolute path.
bool OthersMayWriteFolders(const std::filesystem::path& path, uid_t owner) {
    for (std::filesystem::path folder = path.parent_path();; folder = folder.parent_path()) {
        struct stat dir {};
        if (::stat(folder.c_str(), &dir) != 0 || OthersMayWriteEntry(dir, owner)) return true;
        if (folder == folder.root_path() || folder.empty()) break;
    }
    return false;
}

}  // namespace

bool WritesAsOwner(const struct stat& st) { return ::geteuid() == 0 || st.st_uid == ::geteuid(); }

bool OthersMayChange(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(file, ec);
    struct stat st {};
    if (ec || ::stat(real.c_str(), &st) != 0) return false;
    const uid_t owner = st.st_uid;
    if (OthersMayWriteEntry(st, owner) || OthersMayWriteFolders(real, owner)) return true;
    // A link on the way is as good as the file: whoever may write its folder may point it elsewhere.
    // So the folders of the name as given count, and those of each link it leads through.
    std::filesystem::path step = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec) return true;
    for (int hop = 0; hop < 40; ++hop) {
        if (OthersMayWriteFolders(step, owner)) return true;
        struct stat link {};
        if (::lstat(step.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
        const std::filesystem::path target = std::filesystem::read_symlink(step, ec);
        if (ec) return true;
        step = (step.parent_path() / target).lexically_normal();  // an absolute target replaces it all
    }
    return true;
}

bool OthersMayRead(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    if (st.st_mode & S_IROTH) return true;
    return (st.st_mode & S_IRGRP) && GroupHasOthers(st.st_gid, st.st_uid);
}

}  // namespace sg
