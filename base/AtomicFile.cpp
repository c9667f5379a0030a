#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "base/Ansi.h"
#include "base/ErrnoText.h"
#include "base/Exception.h"
#include "base/Format.h"

namespace sg {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, int error) {
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze uložit (%s)").c_str(), Utf8ToAnsi(file.string()),
                         ErrnoText(error)),
                  file.string(), error);
}

// The file the data must end up in: the target of a symbolic link rather than the link.
std::filesystem::path ResolveTarget(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) return file;
    std::filesystem::path target = std::filesystem::canonical(file, ec);
    return ec ? file : target;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename itself has happened
    ::close(fd);
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& file, std::string_view data, mode_t mode) {
    if (file.empty() || !file.has_filename()) Fail(file, EINVAL);
    const std::filesystem::path target = ResolveTarget(file);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) Fail(file, errno);

    auto abandon = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        Fail(file, error);
    };
    if (::fchmod(fd, mode) != 0) abandon(errno);
    // The new file keeps the owner of the one it replaces, so that a file saved by an elevated
    // program stays readable by the user it belongs to. Without the right to do so (an ordinary
    // user saving another user's file) it simply becomes the saver's.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)::fchown(fd, old.st_uid, old.st_gid);
    if (!WriteAll(fd, data)) abandon(errno);
    if (::fsync(fd) != 0) abandon(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) abandon(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) abandon(errno);
    SyncFolder(folder);
}

}  // namespace sg
