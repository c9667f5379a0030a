#include "base/trust/FileTrust.h"

#include "base/UniqueFd.h"
#include "base/trust/Accounts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace sg {
namespace {

using TPlace = TTrustFault::TPlace;
using TWay = TTrustFault::TWay;

void Append(std::string& list, const std::string& name) {
    if (!list.empty()) list += ", ";
    list += name;
}

// Whether others than the welcome users may act through the group: any group but the private
// group of a welcome user (Accounts: PrivateGroupOwner). The members the database names that are
// not welcome go to others (names, comma-separated).
bool GroupHasOthers(gid_t gid, const std::function<bool(uid_t)>& welcome, std::string* others = nullptr) {
    if (const std::optional<uid_t> owner = PrivateGroupOwner(gid); owner && welcome(*owner)) return false;
    if (others != nullptr) {
        for (const std::string& name : GroupMembers(gid)) {
            const std::optional<uid_t> uid = UserId(name);
            if (!uid || !welcome(*uid)) Append(*others, name);
        }
    }
    return true;
}

// Appends the ACL entry of the user or group id to a list that setfacl takes ("u:karel,g:ucetni"):
// by its name, or by its number where the name would not read back as one entry.
void AppendEntry(std::string& list, const char* kind, const std::string& name, std::uint32_t id) {
    const bool plain = !name.empty() && name.find_first_of(",: \t\n'\\") == std::string::npos;
    if (!list.empty()) list += ",";
    list += kind + (plain ? name : std::to_string(id));
}

}  // namespace

bool WritesAsOwner(const struct stat& st) { return ::geteuid() == 0 || st.st_uid == ::geteuid(); }

bool TrustedUser(uid_t uid, const std::vector<uid_t>& trustedOwners) {
    return uid == 0 || uid == ::geteuid() ||
           std::find(trustedOwners.begin(), trustedOwners.end(), uid) != trustedOwners.end();
}

void JudgeWriters(const struct stat& st, TAclState aclState, const TPosixAcl& acl, TPlace place,
                  const std::string& path, const std::vector<uid_t>& trustedOwners, std::vector<TTrustFault>& faults) {
    const auto welcome = [&](uid_t uid) { return TrustedUser(uid, trustedOwners); };
    if (!welcome(st.st_uid)) {
        TTrustFault fault{place, TWay::Owner, path};
        fault.Owner = UserName(st.st_uid);
        fault.OwnerId = st.st_uid;
        faults.push_back(std::move(fault));
    }
    // A link's own mode means nothing; in a sticky folder nobody but the owner of a name may
    // replace it, and the names on our way are judged one by one.
    if (place == TPlace::Link || (place == TPlace::Folder && (st.st_mode & S_ISVTX))) return;
    if (st.st_mode & S_IWOTH) faults.push_back({place, TWay::Mode, path});
    // With an ACL the mode's group bits are its mask; the owning group has an entry of its own.
    const bool groupWrites =
        aclState == TAclState::Present ? (acl.GroupObj & acl::kWrite) != 0 : (st.st_mode & S_IWGRP) != 0;
    if (std::string others; groupWrites && GroupHasOthers(st.st_gid, welcome, &others)) {
        TTrustFault fault{place, TWay::Group, path};
        fault.Group = GroupName(st.st_gid);
        fault.Users = others;
        faults.push_back(std::move(fault));
    }
    TTrustFault entries{place, TWay::Acl, path};
    if (aclState == TAclState::Present) {
        for (const TPosixAcl::TNamed& named : acl.Named) {
            if (!(named.Perm & acl::kWrite)) continue;
            if (named.Group ? !GroupHasOthers(named.Id, welcome) : welcome(named.Id)) continue;
            const std::string name = named.Group ? GroupName(named.Id) : UserName(named.Id);
            Append(named.Group ? entries.Group : entries.Users, name);
            AppendEntry(entries.Entries, named.Group ? "g:" : "u:", name, named.Id);
        }
    } else if (aclState == TAclState::Unreadable && (st.st_mode & S_IWGRP)) {
        // The mask lets someone write, and we cannot see whom.
        entries.Users = "?";
    }
    if (!entries.Users.empty() || !entries.Group.empty()) faults.push_back(std::move(entries));
}

bool OthersMayRead(const struct stat& st, TAclState aclState, const TPosixAcl& acl) {
    const auto welcome = [&](uid_t uid) { return uid == 0 || uid == st.st_uid || uid == ::geteuid(); };
    if (st.st_mode & S_IROTH) return true;
    const bool groupReads =
        aclState == TAclState::Present ? (acl.GroupObj & acl::kRead) != 0 : (st.st_mode & S_IRGRP) != 0;
    if (groupReads && GroupHasOthers(st.st_gid, welcome)) return true;
    if (aclState == TAclState::Unreadable) return (st.st_mode & S_IRGRP) != 0;
    if (aclState != TAclState::Present) return false;
    return std::any_of(acl.Named.begin(), acl.Named.end(), [&](const TPosixAcl::TNamed& named) {
        if (!(named.Perm & acl::kRead)) return false;
        return named.Group ? GroupHasOthers(named.Id, welcome) : !welcome(named.Id);
    });
}

bool OthersMayRead(const std::filesystem::path& file) {
    // Nothing but a regular file is opened for reading: the open of some devices acts on them.
    const detail::UniqueFd entry(::open(file.c_str(), O_PATH | O_CLOEXEC));
    struct stat st {};
    if (!entry.Valid() || ::fstat(entry.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const std::string name = "/proc/self/fd/" + std::to_string(entry.Get());
    const detail::UniqueFd fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid()) return false;
    TPosixAcl acl;
    const TAclState state = ReadAccessAcl(fd.Get(), false, acl);
    return OthersMayRead(st, state, acl);
}

}  // namespace sg
