#include "platform/mail/PrivateAttachmentCopy.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/UniqueFd.h"
#include "base/files/InputFile.h"
#include "base/files/PathNames.h"
#include "base/files/TReplacementFile.h"
#include "base/files/UserFolders.h"
#include "base/text/Ansi.h"
#include "platform/mail/MailError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace sg {

namespace {

constexpr std::time_t kKeepSeconds = 24 * 60 * 60;

[[noreturn]] void Fail(const std::string& file, const std::string& reason) {
    throw MailError(Format(Utf8ToAnsi("Soubor přílohy [%s] nelze připravit pro poštovní program. %s").c_str(),
                           Utf8ToAnsi(file), reason));
}

// The copies a mail client had a day to take. A folder that cannot be read on the way is left
// for the next time.
void RemoveOldCopies(const std::string& folder) {
    std::error_code error;
    const std::time_t now = std::time(nullptr);
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || now - st.st_mtime < kKeepSeconds) continue;
        std::error_code ignored;
        std::filesystem::remove_all(it->path(), ignored);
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

    std::string folder;
    try {
        // In the user's own runtime folder: a folder of ours that others may enter is made
        // private again, one that is not ours (a link, another user's) is refused.
        folder = EnsurePrivateFolder(copies);
    } catch (const IoError& error) { Fail(file, error.Message()); }
    RemoveOldCopies(folder);
    std::string copyFolder = folder + "XXXXXX";
    if (::mkdtemp(copyFolder.data()) == nullptr) Fail(file, ErrnoText(errno));

    std::string name = ExtractFileName(file);
    if (name.empty() || name == "." || name == "..") name = "attachment";
    const std::string copy = copyFolder + "/" + name;
    try {
        // Named only when whole: never half a copy.
        TReplacementFile out(copy, 0600);
        if (!out.WriteFrom(in.Get())) Fail(file, ErrnoText(errno));
        out.Commit();
    } catch (const IoError& error) {
        ::rmdir(copyFolder.c_str());
        Fail(file, error.Message());
    } catch (...) {
        ::rmdir(copyFolder.c_str());
        throw;
    }
    return copy;
}

}  // namespace sg
