/*
 * Reads a spool file whole into memory, after checks made on the opened descriptor: it must be no
 * symbolic link, a regular file, the expected file when an identity is given, and no larger than
 * MaxSpoolFileSize. SpoolError builds each IoError with a localized message that names the file
 * through ShownFileName, adding the errno text for system failures. TFd closes the descriptor on
 * every way out, each throw included.
 */
#include "engine/input/SpoolFile.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/HugePages.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "base/text/FileNameText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace sg {

namespace {

// An errorNumber of 0 leaves out the errno suffix, for refusals where no system error applies,
// such as a symbolic link or a special file.
IoError SpoolError(const char* utf8Format, const std::string& fileName, int nameCodePage, int errorNumber) {
    std::string message = Format(Utf8ToAnsi(utf8Format).c_str(), ShownFileName(fileName, nameCodePage));
    if (errorNumber != 0) message += Format(" (%s)", ErrnoText(errorNumber));
    return IoError(message, fileName, errorNumber);
}

// Owns one descriptor and closes it in the destructor; copying is deleted so that no two owners
// close the same number.
class TFd {
public:
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string SpoolFileReplacedText(const std::string& fileName, int nameCodePage) {
    return Format(Utf8ToAnsi("Tiskový soubor [%s] se netiskne: cesta k němu nyní vede k jinému souboru, než "
                             "který byl zkontrolován.")
                      .c_str(),
                  ShownFileName(fileName, nameCodePage));
}

std::string ReadSpoolFile(const std::string& fileName, const TFileIdentity& expected, int nameCodePage) {
    // O_NONBLOCK keeps a FIFO planted in the folder from blocking the open; it is refused below.
    const TFd fd(::open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        const int error = errno;
        if (error == ELOOP) throw SpoolError("Tiskový soubor [%s] je symbolický odkaz", fileName, nameCodePage, 0);
        throw SpoolError("Tiskový soubor [%s] nelze otevřít", fileName, nameCodePage, error);
    }
    struct stat info {};
    // The checks below use fstat on the descriptor, not stat on the name, so they describe the
    // very file that is read even if the path is changed meanwhile.
    if (::fstat(fd.Get(), &info) != 0)
        throw SpoolError("Tiskový soubor [%s] nelze otevřít", fileName, nameCodePage, errno);
    if (!S_ISREG(info.st_mode)) throw SpoolError("Tiskový soubor [%s] není obyčejný soubor", fileName, nameCodePage, 0);
    if (!expected.Empty() && !TFileIdentity::From(info).SameFile(expected)) {
        throw IoError(SpoolFileReplacedText(fileName, nameCodePage), fileName, 0);
    }
    if (static_cast<unsigned long long>(info.st_size) > MaxSpoolFileSize) {
        throw FormatError(
            Format(Utf8ToAnsi("Tiskový soubor [%s] je příliš velký").c_str(), ShownFileName(fileName, nameCodePage)),
            fileName);
    }

    // Read straight into the string, once: a long report is not copied through a block. The
    // file may still grow while it is read; whatever it holds then is read too. A report of
    // megabytes goes into memory asked for in huge pages (see HugePages.h).
    std::string data;
    // One byte over the reported size: when the file has not grown, reading fills only size bytes,
    // the next read returns 0 and the loop ends without a resize.
    ReserveInHugePages(data, static_cast<std::size_t>(info.st_size) + 1);
    data.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t size = 0;
    for (;;) {
        if (size == data.size()) {
            // A full buffer already above the limit means more than MaxSpoolFileSize bytes
            // arrived. Otherwise it doubles, capped at MaxSpoolFileSize + 1, so a file of exactly
            // the limit fits and one byte more shows the overflow.
            if (data.size() > MaxSpoolFileSize) {
                throw FormatError(Format(Utf8ToAnsi("Tiskový soubor [%s] je příliš velký").c_str(),
                                         ShownFileName(fileName, nameCodePage)),
                                  fileName);
            }
            data.resize(std::min<std::size_t>(data.size() * 2, MaxSpoolFileSize + 1));
        }
        const ssize_t got = ::read(fd.Get(), data.data() + size, data.size() - size);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw SpoolError("Tiskový soubor [%s] nelze přečíst", fileName, nameCodePage, errno);
        }
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    if (size > MaxSpoolFileSize) {
        throw FormatError(
            Format(Utf8ToAnsi("Tiskový soubor [%s] je příliš velký").c_str(), ShownFileName(fileName, nameCodePage)),
            fileName);
    }
    data.resize(size);
    return data;
}

}  // namespace sg
