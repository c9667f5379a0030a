#include "platform/spool/TSpoolClaim.h"

#include "platform/messages/RuntimeFolder.h"

#include "base/files/FileErrors.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sg {

namespace {

std::string LockName(const std::string& folder, dev_t device, ino_t inode) {
    std::string room = folder.empty() ? SpoolgateRuntimeFolder() : folder;
    if (room.back() != '/') room += '/';
    return room + "spool-" + std::to_string(device) + "-" + std::to_string(inode) + ".lock";
}

}  // namespace

bool TSpoolClaim::Held(dev_t device, ino_t inode, const std::string& folder) {
    // Its holder keeps the lock file in place as long as it holds it.
    const int fd = ::open(LockName(folder, device, inode).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    int locked;
    do locked = ::flock(fd, LOCK_SH | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    const bool held = locked != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

std::unique_ptr<TSpoolClaim> TSpoolClaim::Take(const std::string& fileName, const std::string& folder) {
    struct stat before {};
    if (::lstat(fileName.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return nullptr;
    const std::string room = folder.empty() ? SpoolgateRuntimeFolder() : folder;
    const std::string lockName = LockName(room, before.st_dev, before.st_ino);
    int fd;
    do fd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw detail::FileError("Tiskové soubory nelze převzít k tisku: ve složce [%s] nelze vytvořit zámek", room,
                                errno);
    int locked;
    do locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return nullptr;  // another program prints it now
        throw detail::FileError("Tiskové soubory nelze převzít k tisku: ve složce [%s] nelze zamknout zámek", room,
                                error);
    }
    // The holder before us removes the lock file as it lets go: a lock on a file no longer under
    // that name would let a third process, with a new file of the name, claim it beside us.
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) != 0 || ::lstat(lockName.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
        ::close(fd);
        return nullptr;
    }
    // Locked, but maybe only after the other Jobfeed printed and deleted the file.
    struct stat now {};
    if (::lstat(fileName.c_str(), &now) != 0 || now.st_ino != before.st_ino || now.st_dev != before.st_dev) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<TSpoolClaim>(new TSpoolClaim(lockName, fd));
}

TSpoolClaim::~TSpoolClaim() {
    // Removed while still locked, so that whoever opened it meanwhile sees it is no longer the lock.
    ::unlink(lockName_.c_str());
    ::close(fd_);
}

}  // namespace sg
