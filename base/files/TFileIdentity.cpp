/*
 * Records which file a name stands for (device, inode, size, modification time) and deletes a name
 * only while it still matches. DeleteIfUnchanged reads the identity again through the same folder
 * descriptor, compares all four fields with the stored one, and only then unlinks.
 */
#include "base/files/TFileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace sg {

TFileIdentity TFileIdentity::Of(const std::string& file) { return In(AT_FDCWD, file); }

TFileIdentity TFileIdentity::In(int folderFd, const std::string& name) {
    struct stat st {};
    // A link is described itself, not followed; a failed look leaves the default identity, whose
    // Size of -1 makes Empty true.
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return From(st);
}

TFileIdentity TFileIdentity::From(const struct stat& info) {
    TFileIdentity id;
    id.Device = info.st_dev;
    id.Inode = info.st_ino;
    id.Size = info.st_size;
    id.Changed = info.st_mtim;
    return id;
}

bool TFileIdentity::SameFile(const TFileIdentity& other) const {
    return !Empty() && !other.Empty() && Device == other.Device && Inode == other.Inode;
}

bool TFileIdentity::operator==(const TFileIdentity& other) const {
    // Size and the nanoseconds of the change time count here, so an appended file differs, while
    // SameFile still holds.
    return Device == other.Device && Inode == other.Inode && Size == other.Size &&
           Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
}

TDeleteResult DeleteIfUnchanged(const std::string& file, const TFileIdentity& identity) {
    return DeleteIfUnchanged(AT_FDCWD, file, identity);
}

TDeleteResult DeleteIfUnchanged(int folderFd, const std::string& name, const TFileIdentity& identity) {
    const TFileIdentity now = TFileIdentity::In(folderFd, name);
    if (now.Empty()) return TDeleteResult::Gone;
    if (identity.Empty() || !(now == identity)) return TDeleteResult::Changed;
    if (::unlinkat(folderFd, name.c_str(), 0) == 0) return TDeleteResult::Deleted;
    // ENOENT means the name vanished between the look and the unlink, so it reports Gone.
    return errno == ENOENT ? TDeleteResult::Gone : TDeleteResult::Failed;
}

}  // namespace sg
