#pragma once

#include <sys/types.h>

#include <string>

namespace sg {

// One way in which someone besides the users trusted with a file may change what it says.
struct TTrustFault {
    enum class TPlace {
        File,    // the file itself
        Folder,  // a folder on its path, or on the path of a link it is reached through
        Link     // a symbolic link it is reached through
    };
    enum class TWay {
        Owner,  // the place belongs to someone else
        Mode,   // its mode lets anyone write it
        Group,  // its mode lets a group write it that is not the private group of a trusted user
        Acl     // an ACL entry lets other users or groups write it (or the ACL cannot be read)
    };
    TPlace Place = TPlace::File;
    TWay Way = TWay::Owner;
    std::string Path;   // the file, folder or link as walked (a file-system name)
    std::string Owner;  // Owner: the owner's name
    // Group: the group's name; Acl: the named groups that may write, comma-separated.
    std::string Group;
    // Group: the other users the database names in it (not all where it does not list its users,
    // and maybe none); Acl: the named users that may write; comma-separated.
    std::string Users;
    // Acl: the entries that let them write, as setfacl names them ("u:karel,g:ucetni"); "" when the
    // ACL cannot be read.
    std::string Entries;
    uid_t OwnerId = 0;  // Owner: the owner
};

}  // namespace sg
