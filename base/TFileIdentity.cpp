/*
 * Records a file's device, inode, size and modification time, so that DeleteIfUnchanged removes
 * the file only while all four still match.
 */
#include "base/TFileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace sg {

TFileIdentity TFileIdentity::Of(const std::string& file) {
    struct stat st {};
    TFileIdentity id;
    // lstat describes a symbolic link itself, not its target; a failed lstat returns the identity
    // as default-constructed.
    if (::lstat(file.c_str(), &st) != 0) return id;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
    id.Size = st.st_size;
    id.Changed = st.st_mtim;
    return id;
}

bool TFileIdentity::operator==(const TFileIdentity& other) const {
    return Device == other.Device && Inode == other.Inode && Size == other.Size &&
           Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
}

TDeleteResult DeleteIfUnchanged(const std::string& file, const TFileIdentity& identity) {
    const TFileIdentity now = TFileIdentity::Of(file);
    if (now.Empty()) return TDeleteResult::Gone;
    if (identity.Empty() || !(now == identity)) return TDeleteResult::Changed;
    if (::unlink(file.c_str()) == 0) return TDeleteResult::Deleted;
    // A file removed between the check and the unlink counts as gone, not as a failure.
    return errno == ENOENT ? TDeleteResult::Gone : TDeleteResult::Failed;
}

}  // namespace sg
