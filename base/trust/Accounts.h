#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The system's account database as the file-trust rules need it, read with the reentrant calls.
// Names are the system's (UTF-8).

// The user's name, or the number as text when the database does not know it.
std::string UserName(uid_t uid);
// The group's name, or the number as text.
std::string GroupName(gid_t gid);
// The user a name stands for: an account name, or a user number written in digits.
std::optional<uid_t> UserId(std::string_view nameOrNumber);

// The user whose private group gid is, so that nobody else may act through it: its number is her
// own group's, its name is her name, it lists nobody else as a member, no other group entry
// carries its number (the group database is listed to see that; groups may be listed even where
// a directory service does not list its users), and no other user the database lists has it as his
// own group. nullopt for any other group: a group whose members are not all known may hold anyone.
std::optional<uid_t> PrivateGroupOwner(gid_t gid);

// The users the database names in the group, as far as it tells: the members of every entry with
// its number and the users whose own group it is. For messages; where a directory service does not
// list its users, never all of them.
std::vector<std::string> GroupMembers(gid_t gid);

}  // namespace sg
