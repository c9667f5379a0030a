#include "base/trust/TTrustedFile.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "base/trust/FileTrust.h"
#include "base/trust/PathWalk.h"
#include "base/trust/PosixAcl.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace sg {

using detail::UniqueFd;

namespace {

using TPlace = TTrustFault::TPlace;

// The access ACL of a folder the walk entered (entry): read through a descriptor of the folder
// itself where it may be read, else through /proc.
TAclState FolderAcl(const TWalkEntry& entry, TPosixAcl& acl) {
    if (entry.Folder < 0) return ReadAccessAcl(entry.Fd, true, acl);
    const UniqueFd readable(
        ::openat(entry.Folder, entry.Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat same {};
    if (readable.Valid() && ::fstat(readable.Get(), &same) == 0 && same.st_dev == entry.Stat.st_dev &&
        same.st_ino == entry.Stat.st_ino)
        return ReadAccessAcl(readable.Get(), false, acl);
    return ReadAccessAcl(entry.Fd, true, acl);
}

[[noreturn]] void CannotOpen(const std::string& path, int error) {
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze otevřít (%s)").c_str(), Utf8ToAnsi(path), ErrnoText(error)),
                  path, error);
}

[[noreturn]] void NotAFile(const std::string& path) {
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze přečíst: není to obyčejný soubor").c_str(), Utf8ToAnsi(path)),
                  path);
}

}  // namespace

// Nothing under the name: nothing is read, so nothing on its way is held against it.
TTrustedFile TTrustedFile::Gone(TTrustedFile result, const std::string& reached) {
    result.faults_.clear();
    result.resolved_ = reached;
    return result;
}

TTrustedFile TTrustedFile::Open(const std::filesystem::path& file, const std::vector<uid_t>& trustedOwners) {
    TTrustedFile result;
    result.shown_ = file.string();
    std::string path = file.string();
    if (path.empty()) return result;
    if (path.front() != '/') {
        // The folders above the working folder count as much as those below it.
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        if (ec) CannotOpen(result.shown_, ec.value());
        path = here.string() + "/" + path;
    }

    TWalkRules rules;
    rules.Folder = [&](const TWalkEntry& folder) {
        TPosixAcl acl;
        const TAclState state = FolderAcl(folder, acl);
        JudgeWriters(folder.Stat, state, acl, TPlace::Folder, folder.Path, trustedOwners, result.faults_);
    };
    // Whoever owns a link may point it anywhere; its folder was judged already.
    rules.Link = [&](const TWalkEntry& link) {
        JudgeWriters(link.Stat, TAclState::None, {}, TPlace::Link, link.Path, trustedOwners, result.faults_);
    };
    const TWalkEnd end = WalkPath(path, rules);
    if (end.State == TWalkEnd::TState::Missing) return Gone(std::move(result), end.Path);
    if (end.State != TWalkEnd::TState::Reached) CannotOpen(result.shown_, end.Error);
    // Nothing but a regular file is opened at all: the open of some devices acts on them.
    if (!S_ISREG(end.Stat.st_mode) || !end.Holder.Valid()) NotAFile(result.shown_);
    UniqueFd fd;
    do
        fd.Reset(
            ::openat(end.Holder.Get(), end.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    while (!fd.Valid() && errno == EINTR);
    if (!fd.Valid()) {
        if (errno == ENOENT || errno == ENOTDIR) return Gone(std::move(result), end.Path);
        CannotOpen(result.shown_, errno);
    }
    // What is judged is the file as opened, whatever the name holds by now.
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) CannotOpen(result.shown_, errno);
    if (!S_ISREG(st.st_mode)) NotAFile(result.shown_);
    if (const int status = ::fcntl(fd.Get(), F_GETFL);
        status < 0 || ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0)
        CannotOpen(result.shown_, errno);
    TPosixAcl acl;
    const TAclState state = ReadAccessAcl(fd.Get(), false, acl);
    JudgeWriters(st, state, acl, TPlace::File, end.Path, trustedOwners, result.faults_);
    result.othersMayRead_ = sg::OthersMayRead(st, state, acl);
    result.fd_ = std::move(fd);
    result.stat_ = st;
    result.resolved_ = end.Path;
    // A folder walked twice (a link back into it) is named once.
    std::vector<TTrustFault> unique;
    for (TTrustFault& f : result.faults_) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const TTrustFault& u) {
            return u.Place == f.Place && u.Way == f.Way && u.Path == f.Path;
        });
        if (!seen) unique.push_back(std::move(f));
    }
    result.faults_ = std::move(unique);
    return result;
}

}  // namespace sg
