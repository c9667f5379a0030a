#include "base/files/InputFile.h"

#include "base/files/FileErrors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sg {
namespace {

// The open file, or the errno of the failure with notRegular telling a name that is no file.
detail::UniqueFd Open(const std::string& file, int flags, bool& notRegular) {
    notRegular = false;
    // Nothing but a regular file is opened at all: the open of some devices acts on them.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        notRegular = true;
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return {};
    }
    detail::UniqueFd fd;
    do fd.Reset(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags));
    while (!fd.Valid() && errno == EINTR);
    if (!fd.Valid()) return {};
    // What the name holds now, not what it held a moment ago.
    int error = 0;
    if (::fstat(fd.Get(), &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        notRegular = true;
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else if (const int status = ::fcntl(fd.Get(), F_GETFL);
               status < 0 || ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
        error = errno;
    }
    if (error == 0) return fd;
    fd.Reset();
    errno = error;
    return {};
}

}  // namespace

detail::UniqueFd OpenInputFile(const std::string& file, int flags) {
    bool notRegular = false;
    return Open(file, flags, notRegular);
}

bool ReadInputFile(const std::string& file, std::string& data) {
    const detail::UniqueFd fd = OpenInputFile(file);
    if (!fd.Valid()) return false;
    data.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

detail::UniqueFd OpenInputFileOrFail(const std::string& file, int flags) {
    bool notRegular = false;
    detail::UniqueFd fd = Open(file, flags, notRegular);
    if (fd.Valid()) return fd;
    if (notRegular) throw detail::FileError("Soubor [%s] nelze přečíst: není to obyčejný soubor", file);
    throw detail::FileError("Soubor [%s] nelze otevřít", file, errno);
}

}  // namespace sg
