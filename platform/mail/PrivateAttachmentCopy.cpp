#include "platform/mail/PrivateAttachmentCopy.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/files/InputFile.h"
#include "base/files/PathNames.h"
#include "base/files/UniqueFd.h"
#include "base/text/Ansi.h"
#include "platform/mail/MailError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace sg {

namespace {

constexpr std::time_t kKeepSeconds = 24 * 60 * 60;

[[noreturn]] void Fail(const std::string& file, const std::string& reason) {
    throw MailError(Format(Utf8ToAnsi("Soubor přílohy [%s] nelze připravit pro poštovní program. %s").c_str(),
                           Utf8ToAnsi(file), reason));
}

// The copies a mail client had a day to take.
void RemoveOldCopies(const std::string& folder) {
    std::error_code error;
    const std::time_t now = std::time(nullptr);
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || now - st.st_mtime < kKeepSeconds)
            continue;
        std::filesystem::remove_all(entry.path(), error);
    }
}

}  // namespace

std::string PrivateAttachmentCopy(const std::string& file, const std::string& copies, const TFileIdentity& pinned) {
    const detail::UniqueFd in = OpenInputFile(file, pinned.Empty() ? 0 : O_NOFOLLOW);
    if (!in.Valid()) Fail(file, ErrnoText(errno));
    struct stat info {};
    if (::fstat(in.Get(), &info) != 0) Fail(file, ErrnoText(errno));
    if (!pinned.Empty() && !pinned.SameFile(TFileIdentity::From(info)))
        Fail(file, Utf8ToAnsi("Soubor byl mezitím nahrazen jiným souborem."));

    const std::string folder = copies.empty() || copies.back() == '/' ? copies : copies + "/";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) Fail(file, ErrnoText(errno));
    struct stat own {};
    if (::lstat(folder.c_str(), &own) != 0 || !S_ISDIR(own.st_mode) || own.st_uid != ::geteuid() ||
        (own.st_mode & 077) != 0)
        Fail(file, ErrnoText(EPERM));
    RemoveOldCopies(folder);
    std::string copyFolder = folder + "XXXXXX";
    if (::mkdtemp(copyFolder.data()) == nullptr) Fail(file, ErrnoText(errno));

    std::string name = ExtractFileName(file);
    if (name.empty() || name == "." || name == "..") name = "attachment";
    const std::string copy = copyFolder + "/" + name;
    try {
        detail::UniqueFd out(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.Valid()) Fail(file, ErrnoText(errno));
        std::vector<char> buffer(std::size_t{1} << 16);
        for (;;) {
            const ssize_t n = ::read(in.Get(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Fail(file, ErrnoText(errno));
            if (n == 0) break;
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(out.Get(), buffer.data() + done, static_cast<std::size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) Fail(file, ErrnoText(w < 0 ? errno : ENOSPC));
                done += w;
            }
        }
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(copyFolder, ignored);  // never half a copy
        throw;
    }
    return copy;
}

}  // namespace sg
