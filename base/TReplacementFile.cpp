#include "base/TReplacementFile.h"

#include "base/FileErrors.h"
#include "base/PathNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace sg {
namespace {

// The file the data must end up in: the target of a symbolic link rather than the link.
std::string ResolveTarget(const std::string& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
    char buffer[PATH_MAX];
    return ::realpath(file.c_str(), buffer) ? std::string(buffer) : file;
}

}  // namespace

TReplacementFile::TReplacementFile(const std::string& file, std::optional<unsigned> mode)
    : file_(file), target_(ResolveTarget(file)) {
    const std::string name = ExtractFileName(target_);
    if (name.empty()) Fail(EINVAL);
    // A dot name in the same folder, so that the rename stays within one file system. Created
    // with 0666 so that the umask applies to a new file, as to any document the user saves.
    const std::string head = ExtractFilePath(target_) + "." + name + ".~" + std::to_string(::getpid()) + "-";
    for (unsigned n = 0; fd_ < 0; ++n) {
        tempName_ = head + std::to_string(n);
        fd_ = ::open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ < 0 && (errno != EEXIST || n >= 1000)) {
            tempName_.clear();
            Fail(errno);
        }
    }
    struct stat old {};
    const bool replacing = ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (mode || replacing) {
        if (::fchmod(fd_, mode ? (*mode & 07777) : (old.st_mode & 07777)) != 0) Fail(errno);
    }
    // A file saved by an elevated program stays the property of the user it belongs to; without
    // the right to give it away it simply becomes ours.
    if (replacing && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)::fchown(fd_, old.st_uid, old.st_gid);
}

TReplacementFile::~TReplacementFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !tempName_.empty()) ::unlink(tempName_.c_str());
}

void TReplacementFile::Fail(int errorNumber) const {
    throw detail::FileError("Soubor [%s] nelze uložit", file_, errorNumber);
}

void TReplacementFile::Write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void TReplacementFile::Commit() {
    if (committed_) return;
    if (::fsync(fd_) != 0) Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    if (::rename(tempName_.c_str(), target_.c_str()) != 0) Fail(errno);
    committed_ = true;
    // Make the rename itself durable; the file is in place already, so this is best effort.
    const std::string dir = ExtractFilePath(target_);
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace sg
