#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The system's account database as the file-trust rules need it. Names are the system's (UTF-8).

// The user's name, or the number as text when the database does not know it.
std::string UserName(uid_t uid);
// The group's name, or the number as text.
std::string GroupName(gid_t gid);
// The user a name stands for: an account name, or a user number written in digits.
std::optional<uid_t> UserId(std::string_view nameOrNumber);
// Every user of the group: its listed members and the users whose own group it is; nullopt when
// the database does not know the group (anyone may then be in it).
std::optional<std::vector<uid_t>> GroupUsers(gid_t gid);

}  // namespace sg
