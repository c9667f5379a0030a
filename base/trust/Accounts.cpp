#include "base/trust/Accounts.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <functional>
#include <mutex>

namespace sg {
namespace {

// Entries larger than this (a group of many thousand members) are not read.
constexpr std::size_t kMaxEntry = std::size_t(1) << 24;

// An entry of a database with the buffer its texts lie in (moved, never copied).
template <typename TEntry>
struct TFound {
    TEntry Entry{};
    std::vector<char> Buffer;
};

// The entry under key, looked up with one of the reentrant calls, with a buffer that grows until
// the entry fits.
template <typename TEntry, typename TKey>
std::optional<TFound<TEntry>> Find(int (*lookup)(TKey, TEntry*, char*, std::size_t, TEntry**), TKey key) {
    TFound<TEntry> found;
    found.Buffer.resize(4096);
    for (;;) {
        TEntry* entry = nullptr;
        const int error = lookup(key, &found.Entry, found.Buffer.data(), found.Buffer.size(), &entry);
        if (error == ERANGE && found.Buffer.size() < kMaxEntry) {
            found.Buffer.resize(found.Buffer.size() * 2);
            continue;
        }
        if (error != 0 || entry == nullptr) return std::nullopt;
        return found;
    }
}

std::optional<TFound<struct passwd>> UserById(uid_t uid) { return Find(::getpwuid_r, uid); }
std::optional<TFound<struct passwd>> UserByName(const std::string& name) {
    return Find<struct passwd, const char*>(::getpwnam_r, name.c_str());
}
std::optional<TFound<struct group>> GroupById(gid_t gid) { return Find(::getgrgid_r, gid); }

std::vector<std::string> Members(const struct group& entry) {
    std::vector<std::string> members;
    for (char** m = entry.gr_mem; m != nullptr && *m != nullptr; ++m) members.emplace_back(*m);
    return members;
}

// The listing of the databases goes through one cursor of the C library, whoever asks: one walk
// at a time.
std::mutex& Listing() {
    static std::mutex listing;
    return listing;
}

// Calls visit for every entry a database lists, from open to close with next; false when it could
// not be listed to its end.
template <typename TEntry>
bool EachEntry(void (*open)(), int (*next)(TEntry*, char*, std::size_t, TEntry**), void (*close)(),
               const std::function<void(const TEntry&)>& visit) {
    const std::lock_guard guard(Listing());
    open();
    std::vector<char> buffer(4096);
    bool complete = false;
    for (;;) {
        TEntry entry{};
        TEntry* found = nullptr;
        const int error = next(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < kMaxEntry) {
            // The entry is read again with the larger buffer.
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr) {
            complete = error == ENOENT;
            break;
        }
        visit(entry);
    }
    close();
    return complete;
}

bool EachGroup(const std::function<void(const struct group&)>& visit) {
    return EachEntry<struct group>(::setgrent, ::getgrent_r, ::endgrent, visit);
}

// Where the database lists its users.
void EachUser(const std::function<void(const struct passwd&)>& visit) {
    EachEntry<struct passwd>(::setpwent, ::getpwent_r, ::endpwent, visit);
}

}  // namespace

std::string UserName(uid_t uid) {
    const auto user = UserById(uid);
    return user && user->Entry.pw_name != nullptr ? std::string(user->Entry.pw_name) : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    const auto group = GroupById(gid);
    return group && group->Entry.gr_name != nullptr ? std::string(group->Entry.gr_name) : std::to_string(gid);
}

std::optional<uid_t> UserId(std::string_view nameOrNumber) {
    if (nameOrNumber.empty()) return std::nullopt;
    unsigned long number = 0;
    const char* end = nameOrNumber.data() + nameOrNumber.size();
    if (const auto [at, error] = std::from_chars(nameOrNumber.data(), end, number); error == std::errc() && at == end)
        return static_cast<uid_t>(number);
    const auto user = UserByName(std::string(nameOrNumber));
    if (!user) return std::nullopt;
    return user->Entry.pw_uid;
}

std::optional<uid_t> PrivateGroupOwner(gid_t gid) {
    const auto group = GroupById(gid);
    if (!group || group->Entry.gr_name == nullptr) return std::nullopt;
    const std::string name = group->Entry.gr_name;
    const auto user = UserByName(name);
    if (!user || user->Entry.pw_gid != gid) return std::nullopt;
    // Only the user herself may be listed, in the entry the number leads to and in every other
    // entry with the number (a group of her name in two databases): a second group of another name
    // with her number (groupadd -o) makes its members hers unseen.
    const auto alone = [&name](const struct group& entry) {
        const std::vector<std::string> members = Members(entry);
        return std::all_of(members.begin(), members.end(), [&name](const std::string& m) { return m == name; });
    };
    if (!alone(group->Entry)) return std::nullopt;
    bool shared = false;
    if (!EachGroup([&](const struct group& entry) {
            if (entry.gr_gid == gid && (entry.gr_name == nullptr || entry.gr_name != name || !alone(entry)))
                shared = true;
        }))
        return std::nullopt;  // a database that cannot be listed may hide such an entry
    // Nor may another user have it as his own group, where the users can be listed.
    EachUser([&](const struct passwd& entry) {
        if (entry.pw_gid == gid && (entry.pw_name == nullptr || entry.pw_name != name)) shared = true;
    });
    if (shared) return std::nullopt;
    return user->Entry.pw_uid;
}

std::vector<std::string> GroupMembers(gid_t gid) {
    std::vector<std::string> members;
    const auto take = [&members](const std::vector<std::string>& names) {
        for (const std::string& name : names)
            if (std::find(members.begin(), members.end(), name) == members.end()) members.push_back(name);
    };
    if (const auto group = GroupById(gid)) take(Members(group->Entry));
    EachGroup([&](const struct group& entry) {
        if (entry.gr_gid == gid) take(Members(entry));
    });
    EachUser([&](const struct passwd& entry) {
        if (entry.pw_gid == gid && entry.pw_name != nullptr) take({entry.pw_name});
    });
    return members;
}

}  // namespace sg
