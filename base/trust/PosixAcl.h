#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sg {

// The access ACL of a file as the kernel hands it out in the extended attribute
// "system.posix_acl_access": a little-endian header and a list of entries (the layout of
// linux/posix_acl_xattr.h). Read without a library, so that the programs need none.
namespace acl {

struct Header {
    std::uint32_t Version;  // kVersion
};
static_assert(sizeof(Header) == 4);

struct Entry {
    std::uint16_t Tag;   // one of the tags below
    std::uint16_t Perm;  // kRead | kWrite | kExecute
    std::uint32_t Id;    // the user or group of kUser and kGroup entries
};
static_assert(sizeof(Entry) == 8);

constexpr std::uint32_t kVersion = 2;
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20;
constexpr std::uint16_t kRead = 4, kWrite = 2, kExecute = 1;

}  // namespace acl

// The entries of an access ACL beyond what the mode shows: the named users and groups, and the
// permissions of the owning group, each as the mask lets them act.
struct TPosixAcl {
    struct TNamed {
        bool Group = false;  // a named group, else a named user
        std::uint32_t Id = 0;
        std::uint16_t Perm = 0;  // already masked
    };
    std::vector<TNamed> Named;
    std::uint16_t GroupObj = 0;  // the owning group's permissions, masked

    // The ACL an attribute value describes; nullopt for a value that is not one (a wrong version,
    // a length that is no whole number of entries, an unknown tag, a missing or repeated base entry).
    static std::optional<TPosixAcl> Parse(std::span<const unsigned char> value);
};

// What ReadAccessAcl found.
enum class TAclState {
    None,       // the file has no extended entries: its mode says everything
    Present,    // it has, and they are in the result
    Unreadable  // the attribute could not be read or made no sense
};

// The access ACL of a file open in fd. pathOnly: fd was opened with O_PATH, whose attributes are
// read through /proc/self/fd.
TAclState ReadAccessAcl(int fd, bool pathOnly, TPosixAcl& acl);

// Gives the file open in toFd the access ACL of the entry `name` in the folder open in folderFd
// (a link is not followed), as it is. Nothing happens where that has none; false when it could not
// be copied.
bool CopyAccessAcl(int folderFd, const char* name, int toFd);

}  // namespace sg
