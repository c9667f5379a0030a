/*
 * Writes a file's replacement under a dot-prefixed temporary name in the same folder and swaps it
 * in with rename. The constructor creates the temporary file and copies the old file's owner and
 * permission bits onto it. Write appends bytes to it, and Commit syncs, closes and renames it. The
 * destructor closes the file and, unless Commit got past the rename, removes it, so an object
 * dropped after a throw leaves the target as it was.
 */
#include "base/ReplacementFile.h"

#include "base/FileErrors.h"
#include "base/PathNames.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sg {

TReplacementFile::TReplacementFile(std::string target, unsigned newFileMode)
    : target_(std::move(target)) {
    const std::string dir = ExtractFilePath(target_);
    const std::string name = ExtractFileName(target_);
    if (name.empty()) throw detail::FileError("Neplatný název souboru [%s]", target_);
    // A dot name in the same folder, so that the rename stays within one file system.
    for (unsigned n = 0; fd_ < 0; ++n) {
        // For target report.txt in process 1234 the names run ".report.txt.~1234-0", "-1" and so
        // on; n grows only while a name is already taken.
        tempName_ = dir + "." + name + ".~" + std::to_string(::getpid()) + "-" + std::to_string(n);
        fd_ = ::open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                     newFileMode & 0777);
        // O_EXCL makes an existing name fail with EEXIST. Any other error, or an EEXIST once n has
        // reached 1000, throws.
        if (fd_ < 0 && (errno != EEXIST || n >= 1000))
            throw detail::FileError("Nelze vytvořit soubor [%s]", tempName_, errno);
    }
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            // Not ours to give away: the new file belongs to us, with the old permission bits.
        }
        ::fchmod(fd_, old.st_mode & 07777);
    }
}

TReplacementFile::~TReplacementFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(tempName_.c_str());
}

void TReplacementFile::Write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw detail::FileError("Chyba při zápisu do souboru [%s]", target_, n < 0 ? errno : ENOSPC);
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void TReplacementFile::Commit() {
    if (committed_) return;
    if (::fsync(fd_) != 0) throw detail::FileError("Chyba při zápisu do souboru [%s]", target_, errno);
    const int fd = fd_;
    // fd_ is cleared before close so that the destructor never closes the descriptor a second
    // time, even when close fails.
    fd_ = -1;
    if (::close(fd) != 0) throw detail::FileError("Chyba při zápisu do souboru [%s]", target_, errno);
    if (::rename(tempName_.c_str(), target_.c_str()) != 0)
        throw detail::FileError("Nelze přepsat soubor [%s]", target_, errno);
    committed_ = true;
    // Make the rename itself durable.
    const std::string dir = ExtractFilePath(target_);
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace sg
