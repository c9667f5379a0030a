#include "base/files/TReplacementFile.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/UniqueFd.h"
#include "base/files/FileErrors.h"
#include "base/files/InputFile.h"
#include "base/files/PathNames.h"
#include "base/files/TSyncBatch.h"
#include "base/text/Ansi.h"
#include "base/trust/PosixAcl.h"
#include "base/trust/TrustedLinks.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace sg {
namespace {

bool OwnedByUs(const struct stat& st) { return st.st_uid == ::geteuid(); }

constexpr std::size_t kHostDigits = 8;
constexpr time_t kAbandonedAfterSeconds = 24 * 60 * 60;

// This machine among those that may write into one shared folder (NFS, CIFS): a hash of its
// machine id and its name, as 8 hexadecimal digits. A process id means something only on its own
// host.
const std::string& HostTag() {
    static const std::string tag = [] {
        std::string seed;
        if (FILE* id = std::fopen("/etc/machine-id", "re")) {
            char buffer[64] = {};
            if (std::fgets(buffer, sizeof buffer, id) != nullptr) seed = buffer;
            std::fclose(id);
        }
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) == 0) seed += host;
        std::uint32_t hash = 2166136261u;
        for (const char c : seed) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        char text[kHostDigits + 1];
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
        return std::string(text);
    }();
    return tag;
}

// Who left a temporary name ".<name>.~<host>-<pid>-<n>": the host's tag and the process id; the
// names of earlier versions, ".<name>.~<pid>-<n>", have no host. Pid 0 for any other name.
struct TWriter {
    std::string Host;
    pid_t Pid = 0;
};

TWriter WriterOf(std::string_view name) {
    const std::size_t dash = name.rfind('-');
    const std::size_t tilde = name.rfind(".~", dash);
    if (name.size() < 2 || name.front() != '.' || dash == std::string_view::npos || tilde == std::string_view::npos ||
        tilde < 2 || dash + 1 == name.size() || dash == tilde + 2)
        return {};
    const auto digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::string_view writer = name.substr(tilde + 2, dash - tilde - 2);
    TWriter found;
    if (writer.size() > kHostDigits + 1 && writer[kHostDigits] == '-') {
        found.Host = writer.substr(0, kHostDigits);
        if (!std::all_of(found.Host.begin(), found.Host.end(),
                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
            return {};
        writer.remove_prefix(kHostDigits + 1);
    }
    if (!digits(writer) || !digits(name.substr(dash + 1)) || writer.size() > 9) return {};
    found.Pid = static_cast<pid_t>(std::stol(std::string(writer)));
    return found;
}

bool Running(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

[[noreturn]] void RefuseFolderLink(const std::string& file, const std::string& link) {
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze uložit: cesta k němu vede přes symbolický odkaz [%s] jiného "
                                    "uživatele.")
                             .c_str(),
                         Utf8ToAnsi(file), Utf8ToAnsi(link)),
                  file, EPERM);
}

[[noreturn]] void RefuseForeignFile(const std::string& file) {
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze uložit: soubor toho jména patří jinému uživateli.").c_str(),
                         Utf8ToAnsi(file)),
                  file, EPERM);
}

[[noreturn]] void RefuseLink(const std::string& file) {
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze uložit: je to symbolický odkaz na cizí soubor nebo do cizí "
                                    "složky.")
                             .c_str(),
                         Utf8ToAnsi(file)),
                  file, EPERM);
}

}  // namespace

std::string WriteTarget(const std::string& file, TLinkPolicy links) {
    struct stat link {};
    if (links == TLinkPolicy::ReplaceName || ::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return file;
    // A link somebody else planted, or one that leads where another user decides what the name
    // means, would let that user choose which file we overwrite.
    if (!OwnedByUs(link)) RefuseLink(file);
    char buffer[PATH_MAX];
    std::string target;
    if (::realpath(file.c_str(), buffer) != nullptr) {
        target = buffer;
    } else {
        // A link to a file that is not there yet: its folder must exist and be ours.
        const std::string dir = ExtractFilePath(file);
        char linkText[PATH_MAX];
        const ssize_t n = ::readlink(file.c_str(), linkText, sizeof linkText - 1);
        if (n <= 0) RefuseLink(file);
        std::string to(linkText, static_cast<std::size_t>(n));
        if (to.front() != '/') to = dir + to;
        const std::string toDir = ExtractFilePath(to);
        if (::realpath(toDir.empty() ? "." : toDir.c_str(), buffer) == nullptr) RefuseLink(file);
        target = std::string(buffer) + "/" + ExtractFileName(to);
        struct stat again {};
        if (::lstat(target.c_str(), &again) == 0) RefuseLink(file);  // appeared meanwhile, or a link
    }
    struct stat folder {};
    const std::string targetDir = ExtractFilePath(target);
    if (::stat(targetDir.empty() ? "." : targetDir.c_str(), &folder) != 0 || !OwnedByUs(folder)) RefuseLink(file);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !OwnedByUs(st)) RefuseLink(file);
    return target;
}

TReplacementFile::TReplacementFile(const std::string& file, std::optional<unsigned> mode, TLinkPolicy links)
    : file_(file), target_(WriteTarget(file, links)) {
    name_ = ExtractFileName(target_);
    if (name_.empty()) Fail(EINVAL);
    // The folder is held open once its links were checked: every later step happens in it, so a
    // link planted on the way meanwhile changes nothing.
    const std::string dir = ExtractFilePath(target_);
    std::string refused;
    dir_ = OpenTrustedFolder(dir.empty() ? "." : dir, refused);
    if (!dir_.Valid()) {
        if (!refused.empty()) RefuseFolderLink(file, refused);
        Fail(errno);
    }
    struct stat old {};
    const bool exists = ::fstatat(dir_.Get(), name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    const bool replacing = exists && S_ISREG(old.st_mode);
    // A document in a folder that others write to replaces only a file of ours, never one that
    // another user left under the name.
    if (links == TLinkPolicy::ReplaceName && replacing && !OwnedByUs(old)) RefuseForeignFile(file);
    // A dot name in the same folder, so that the rename stays within one file system. Created
    // with 0666 so that the umask applies to a new file, as to any document the user saves.
    head_ = TemporaryName(name_, ::getpid(), 0);
    head_.pop_back();
    // Where the file system allows, the new file has no name until Commit: a process killed while
    // it writes leaves nothing behind.
    if (::access("/proc/self/fd", F_OK) == 0) fd_ = ::openat(dir_.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    for (unsigned n = 0; fd_ < 0; ++n) {
        tempName_ = head_ + std::to_string(n);
        fd_ = ::openat(dir_.Get(), tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ < 0 && (errno != EEXIST || n >= 1000)) {
            tempName_.clear();
            Fail(errno);
        }
    }
    // The grants of the file it replaces stay (a settings file that a group reads by its ACL); the
    // mode set next limits them by its group bits, the ACL's mask. Where they cannot be copied the
    // new file grants less, never more.
    if (replacing) (void)CopyAccessAcl(dir_.Get(), name_.c_str(), fd_);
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
    if (!committed_ && !tempName_.empty()) ::unlinkat(dir_.Get(), tempName_.c_str(), 0);
}

void TReplacementFile::Fail(int errorNumber) const {
    throw detail::FileError("Soubor [%s] nelze uložit", file_, errorNumber);
}

std::string TReplacementFile::TemporaryName(const std::string& name, pid_t writer, unsigned n) {
    return "." + name + ".~" + HostTag() + "-" + std::to_string(writer) + "-" + std::to_string(n);
}

int TReplacementFile::RemoveAbandoned(const std::string& folder) {
    // The folder as the writers reach it, links on the way followed only where they may be
    // trusted: a link another user planted under a shared folder's name never leads the sweep
    // into a folder of the user's own.
    std::string refused;
    const detail::UniqueFd folderFd = OpenTrustedFolder(folder.empty() ? "." : folder, refused);
    if (!folderFd.Valid()) return 0;
    const int listFd = ::openat(folderFd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0) ::close(listFd);
        return 0;
    }
    int removed = 0;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const TWriter writer = WriterOf(entry->d_name);
        if (writer.Pid <= 0) continue;
        struct stat st {};
        if (::fstatat(folderFd.Get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            !OwnedByUs(st))
            continue;
        // A writer of this host is asked whether it still runs; one of another host (the folder
        // shared over the network), or of a name that does not say, may still be writing: its file
        // goes only once nobody has touched it for a day.
        const bool ours = writer.Host == HostTag();
        const bool abandoned =
            ours ? writer.Pid != ::getpid() && !Running(writer.Pid) : now - st.st_mtime >= kAbandonedAfterSeconds;
        if (abandoned && ::unlinkat(folderFd.Get(), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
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

bool TReplacementFile::WriteFrom(int sourceFd) {
    // In the kernel the bytes go once, without a trip through a buffer of ours; a file system or
    // a pair of files that cannot do it falls back to reading and writing.
    for (;;) {
        const ssize_t n = ::copy_file_range(sourceFd, nullptr, fd_, nullptr, std::size_t{1} << 30, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF ||
            errno == EISDIR)
            break;
        Fail(errno);
    }
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
        const ssize_t n = ::read(sourceFd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        Write(buffer.data(), static_cast<std::size_t>(n));
    }
}

bool TReplacementFile::WriteFromFile(const std::string& sourceFile) {
    const detail::UniqueFd in = OpenInputFile(sourceFile);
    return in.Valid() && WriteFrom(in.Get());
}

void TReplacementFile::NameTemporaryFile() {
    if (!tempName_.empty()) return;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (unsigned n = 0;; ++n) {
        const std::string name = head_ + std::to_string(n);
        if (::linkat(AT_FDCWD, self.c_str(), dir_.Get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            tempName_ = name;
            return;
        }
        if (errno != EEXIST || n >= 1000) Fail(errno);
    }
}

void TReplacementFile::Name(const TSyncBatch* batch) {
    if (tempName_.empty()) {
        // Nothing under the name yet: the finished file takes it at once, so that a kill leaves
        // either no name or the whole file, never a temporary one.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), dir_.Get(), name_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
        if (errno != EEXIST) Fail(errno);
        NameTemporaryFile();
    }
    if (batch != nullptr && batch->OnRenaming) batch->OnRenaming();
    if (::renameat(dir_.Get(), tempName_.c_str(), dir_.Get(), name_.c_str()) != 0) Fail(errno);
}

void TReplacementFile::NoteWritten() {
    struct stat written {};
    if (::fstat(fd_, &written) != 0) Fail(errno);
    written_ = TFileIdentity::From(written);
}

void TReplacementFile::CommitUnsynced() {
    if (committed_) return;
    NoteWritten();
    Name(nullptr);
    committed_ = true;
    ::close(fd_);
    fd_ = -1;
}

void TReplacementFile::Commit(TSyncBatch* batch) {
    if (committed_) return;
    const std::string dir = ExtractFilePath(target_);
    NoteWritten();
    if (batch != nullptr) {
        // Told before the file has any name in the folder, so that whatever the note says, a
        // kill between the two leaves nothing named.
        if (batch->OnNaming) batch->OnNaming(target_, fd_);
        Name(batch);
        committed_ = true;
        batch->Add(fd_, dir);
        fd_ = -1;
        return;
    }
    if (::fsync(fd_) != 0) Fail(errno);
    Name(nullptr);
    committed_ = true;
    // The data reached the disk with the fsync; the file stays open until it has its name.
    ::close(fd_);
    fd_ = -1;
    // Make the name itself durable; the file is in place already, so this is best effort.
    const int dirFd = ::openat(dir_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace sg
