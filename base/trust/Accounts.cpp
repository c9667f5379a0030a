#include "base/trust/Accounts.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <charconv>
#include <mutex>

namespace sg {
namespace {

// The database is walked with its non-reentrant calls, one caller at a time.
std::mutex& Lookup() {
    static std::mutex lookup;
    return lookup;
}

}  // namespace

std::string UserName(uid_t uid) {
    const std::lock_guard guard(Lookup());
    const struct passwd* pw = ::getpwuid(uid);
    return pw != nullptr && pw->pw_name != nullptr ? std::string(pw->pw_name) : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    const std::lock_guard guard(Lookup());
    const struct group* gr = ::getgrgid(gid);
    return gr != nullptr && gr->gr_name != nullptr ? std::string(gr->gr_name) : std::to_string(gid);
}

std::optional<uid_t> UserId(std::string_view nameOrNumber) {
    if (nameOrNumber.empty()) return std::nullopt;
    unsigned long number = 0;
    const char* end = nameOrNumber.data() + nameOrNumber.size();
    if (const auto [at, error] = std::from_chars(nameOrNumber.data(), end, number); error == std::errc() && at == end)
        return static_cast<uid_t>(number);
    const std::lock_guard guard(Lookup());
    const struct passwd* pw = ::getpwnam(std::string(nameOrNumber).c_str());
    if (pw == nullptr) return std::nullopt;
    return pw->pw_uid;
}

std::optional<std::vector<uid_t>> GroupUsers(gid_t gid) {
    const std::lock_guard guard(Lookup());
    const struct group* gr = ::getgrgid(gid);
    if (gr == nullptr) return std::nullopt;
    std::vector<std::string> members;
    for (char** m = gr->gr_mem; m != nullptr && *m != nullptr; ++m) members.emplace_back(*m);
    std::vector<uid_t> users;
    bool unknownMember = false;
    for (const std::string& name : members) {
        const struct passwd* pw = ::getpwnam(name.c_str());
        if (pw == nullptr)
            unknownMember = true;
        else
            users.push_back(pw->pw_uid);
    }
    // A member the database cannot name may be anyone.
    if (unknownMember) return std::nullopt;
    ::setpwent();
    while (const struct passwd* pw = ::getpwent())
        if (pw->pw_gid == gid) users.push_back(pw->pw_uid);
    ::endpwent();
    std::sort(users.begin(), users.end());
    users.erase(std::unique(users.begin(), users.end()), users.end());
    return users;
}

}  // namespace sg
