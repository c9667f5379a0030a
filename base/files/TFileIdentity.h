#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>

namespace sg {

// Which file a name stands for, and in what state: device, inode, size and the time of its last
// change. A spool file is deleted after its job only while it is still the file the job read: a
// report appended meanwhile, or a new file renamed over it, keeps it for the next pass.
struct TFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = -1;
    timespec Changed{};

    // The identity of the file the name stands for now (a link is not followed); an empty
    // identity (Size -1) when there is none.
    static TFileIdentity Of(const std::string& file);
    // The same for a name in the folder open in folderFd.
    static TFileIdentity In(int folderFd, const std::string& name);
    // The identity of the file that info describes.
    static TFileIdentity From(const struct stat& info);

    bool Empty() const { return Size < 0; }
    // The same file (device and inode), whatever its size and time; never for an empty identity.
    bool SameFile(const TFileIdentity& other) const;
    bool operator==(const TFileIdentity& other) const;
};

// What DeleteIfUnchanged found.
enum class TDeleteResult { Deleted, Gone, Changed, Failed };

// Deletes the file when it is still what identity describes; a file that changed or was replaced
// stays. Failed when it could not be deleted (errno tells why).
TDeleteResult DeleteIfUnchanged(const std::string& file, const TFileIdentity& identity);
// The same for a name in the folder open in folderFd: what is deleted is the file of that folder,
// wherever its path may lead meanwhile.
TDeleteResult DeleteIfUnchanged(int folderFd, const std::string& name, const TFileIdentity& identity);

}  // namespace sg
