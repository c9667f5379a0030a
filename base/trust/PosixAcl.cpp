/*
 * Reads a file's POSIX access ACL straight from its extended attribute, with no ACL library.
 * ReadAccessAcl fetches the raw value, through fgetxattr or, for an O_PATH descriptor, getxattr on
 * its /proc/self/fd name. Parse then decodes the little-endian header and entries into the named
 * entries and the owning group's permissions, all cut down by the mask. CopyAccessAcl moves the
 * raw value from one entry to an open file without decoding it.
 */
#include "base/trust/PosixAcl.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace sg {
namespace {

constexpr const char* kAccessAttribute = "system.posix_acl_access";
// Far more entries than any file has; a longer value is no ACL we read.
constexpr std::size_t kMaxValue = sizeof(acl::Header) + 4096 * sizeof(acl::Entry);

// Bytes are put together low first, so the result does not depend on the host's byte order: 02 00
// 00 00 gives 2.
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

std::optional<TPosixAcl> TPosixAcl::Parse(std::span<const unsigned char> value) {
    // A header and whole entries only: 4 + 3 * 8 = 28 bytes passes, 30 bytes fails.
    if (value.size() < sizeof(acl::Header) || (value.size() - sizeof(acl::Header)) % sizeof(acl::Entry) != 0)
        return std::nullopt;
    if (Le32(value.data()) != acl::kVersion) return std::nullopt;
    TPosixAcl result;
    int userObj = 0, groupObj = 0, other = 0, masks = 0;
    // With no mask entry every bit passes, so the masking after the loop changes nothing.
    std::uint16_t mask = acl::kRead | acl::kWrite | acl::kExecute;
    for (std::size_t at = sizeof(acl::Header); at < value.size(); at += sizeof(acl::Entry)) {
        const acl::Entry entry{Le16(value.data() + at), Le16(value.data() + at + 2), Le32(value.data() + at + 4)};
        const std::uint16_t perm = entry.Perm & (acl::kRead | acl::kWrite | acl::kExecute);
        switch (entry.Tag) {
        case acl::kUserObj:
            ++userObj;
            break;
        case acl::kGroupObj:
            ++groupObj;
            result.GroupObj = perm;
            break;
        case acl::kOther:
            ++other;
            break;
        case acl::kMask:
            ++masks;
            // The mask is only noted here and applied after the loop, because it may come after
            // the entries it limits.
            mask = perm;
            break;
        case acl::kUser:
        case acl::kGroup:
            result.Named.push_back({entry.Tag == acl::kGroup, entry.Id, perm});
            break;
        default:
            return std::nullopt;
        }
    }
    // Exactly one owner, owning-group and other entry, and at most one mask.
    if (userObj != 1 || groupObj != 1 || other != 1 || masks > 1) return std::nullopt;
    // Named entries come with a mask, which limits them and the owning group alike.
    if (!result.Named.empty() && masks == 0) return std::nullopt;
    // Owning group rw- (6) under mask r-- (4) becomes r-- (4).
    result.GroupObj &= mask;
    for (TNamed& named : result.Named) named.Perm &= mask;
    return result;
}

TAclState ReadAccessAcl(int fd, bool pathOnly, TPosixAcl& acl) {
    std::string procName;
    if (pathOnly) procName = "/proc/self/fd/" + std::to_string(fd);
    const auto read = [&](void* buffer, std::size_t size) {
        return pathOnly ? ::getxattr(procName.c_str(), kAccessAttribute, buffer, size)
                        : ::fgetxattr(fd, kAccessAttribute, buffer, size);
    };
    // The size query and the read are separate calls and the value may grow between them, so there
    // are three tries before giving up.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        // ENOTSUP is a file system without such attributes, so the mode says everything.
        if (size < 0) return errno == ENODATA || errno == ENOTSUP ? TAclState::None : TAclState::Unreadable;
        if (static_cast<std::size_t>(size) > kMaxValue) return TAclState::Unreadable;
        std::basic_string<unsigned char> value(static_cast<std::size_t>(size), 0);
        const ssize_t got = read(value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;  // it grew meanwhile
        if (got < 0) return errno == ENODATA ? TAclState::None : TAclState::Unreadable;
        // Only the bytes actually read are parsed, in case the value shrank meanwhile.
        const std::optional<TPosixAcl> parsed = TPosixAcl::Parse({value.data(), static_cast<std::size_t>(got)});
        if (!parsed) return TAclState::Unreadable;
        acl = *parsed;
        return TAclState::Present;
    }
    return TAclState::Unreadable;
}

bool CopyAccessAcl(int folderFd, const char* name, int toFd) {
    // O_NOFOLLOW makes a link give its own attribute, not its target's.
    const int from = ::openat(folderFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (from < 0) return false;
    const std::string procName = "/proc/self/fd/" + std::to_string(from);
    unsigned char value[kMaxValue];
    const ssize_t size = ::getxattr(procName.c_str(), kAccessAttribute, value, sizeof value);
    // Saved before close, which may change errno.
    const int error = errno;
    ::close(from);
    // Having no ACL to copy counts as success.
    if (size < 0) return error == ENODATA || error == ENOTSUP;
    return ::fsetxattr(toFd, kAccessAttribute, value, static_cast<std::size_t>(size), 0) == 0;
}

}  // namespace sg
