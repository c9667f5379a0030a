#include "base/trust/TTrustedFile.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "base/trust/FileTrust.h"
#include "base/trust/PosixAcl.h"
#include "base/trust/TrustedLinks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <system_error>

namespace sg {

using detail::UniqueFd;

namespace {

using TPlace = TTrustFault::TPlace;

constexpr int kMaxLinks = 40;  // as the kernel counts them before it answers ELOOP

// The names of a path in order, without empty ones and ".".
std::deque<std::string> Names(const std::string& path) {
    std::deque<std::string> names;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(at, end - at);
        if (!name.empty() && name != ".") names.push_back(std::move(name));
        at = end + 1;
    }
    return names;
}

// The access ACL of a folder reached as name in the folder `in`, whose O_PATH descriptor is
// `entry`: read through a descriptor of the folder itself where it may be read, else through
// /proc.
TAclState FolderAcl(int in, const std::string& name, int entry, const struct stat& st, TPosixAcl& acl) {
    const UniqueFd readable(::openat(in, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat same {};
    if (readable.Valid() && ::fstat(readable.Get(), &same) == 0 && same.st_dev == st.st_dev && same.st_ino == st.st_ino)
        return ReadAccessAcl(readable.Get(), false, acl);
    return ReadAccessAcl(entry, true, acl);
}

}  // namespace

// Nothing under the name: nothing is read, so nothing on its way is held against it.
TTrustedFile TTrustedFile::Gone(TTrustedFile result, const std::string& reached) {
    result.faults_.clear();
    result.resolved_ = reached;
    return result;
}

namespace {

[[noreturn]] void CannotOpen(const std::string& path, int error) {
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze otevřít (%s)").c_str(), Utf8ToAnsi(path), ErrnoText(error)),
                  path, error);
}

[[noreturn]] void NotAFile(const std::string& path) {
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze přečíst: není to obyčejný soubor").c_str(), Utf8ToAnsi(path)),
                  path);
}

}  // namespace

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

    struct TFolder {
        UniqueFd Fd;       // O_PATH
        std::string Path;  // "" for the root
    };
    std::vector<TFolder> folders;
    folders.push_back({UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)), ""});
    struct stat st {};
    if (!folders.back().Fd.Valid() || ::fstat(folders.back().Fd.Get(), &st) != 0) CannotOpen(result.shown_, errno);
    {
        TPosixAcl acl;
        const TAclState state = ReadAccessAcl(folders.back().Fd.Get(), true, acl);
        JudgeWriters(st, state, acl, TPlace::Folder, "/", trustedOwners, result.faults_);
    }

    std::deque<std::string> names = Names(path);
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == "..") {
            // The folders kept are the ones walked, so this is the real parent, as the kernel takes it.
            if (folders.size() > 1) folders.pop_back();
            continue;
        }
        const TFolder& in = folders.back();
        const std::string reached = in.Path + "/" + name;
        UniqueFd entry(::openat(in.Fd.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.Valid()) {
            if (errno == ENOENT || errno == ENOTDIR) return Gone(std::move(result), reached);
            CannotOpen(result.shown_, errno);
        }
        if (::fstat(entry.Get(), &st) != 0) CannotOpen(result.shown_, errno);
        if (S_ISLNK(st.st_mode)) {
            // Whoever owns the link may point it anywhere; its folder was judged already.
            JudgeWriters(st, TAclState::None, {}, TPlace::Link, reached, trustedOwners, result.faults_);
            if (++links > kMaxLinks) CannotOpen(result.shown_, ELOOP);
            const std::string text = LinkText(entry.Get());
            if (text.empty()) CannotOpen(result.shown_, errno);
            std::deque<std::string> target = Names(text);
            names.insert(names.begin(), target.begin(), target.end());
            if (text.front() == '/') folders.resize(1);
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (names.empty()) NotAFile(result.shown_);
            TPosixAcl acl;
            const TAclState state = FolderAcl(in.Fd.Get(), name, entry.Get(), st, acl);
            JudgeWriters(st, state, acl, TPlace::Folder, reached, trustedOwners, result.faults_);
            folders.push_back({std::move(entry), reached});
            continue;
        }
        // A file where a folder should be: nothing under the name, as the system says.
        if (!names.empty()) return Gone(std::move(result), reached);
        // Nothing but a regular file is opened at all: the open of some devices acts on them.
        if (!S_ISREG(st.st_mode)) NotAFile(result.shown_);
        UniqueFd fd;
        do fd.Reset(::openat(in.Fd.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        while (!fd.Valid() && errno == EINTR);
        if (!fd.Valid()) {
            if (errno == ENOENT || errno == ENOTDIR) return Gone(std::move(result), reached);
            CannotOpen(result.shown_, errno);
        }
        // What is judged is the file as opened, whatever the name holds by now.
        if (::fstat(fd.Get(), &st) != 0) CannotOpen(result.shown_, errno);
        if (!S_ISREG(st.st_mode)) NotAFile(result.shown_);
        if (const int status = ::fcntl(fd.Get(), F_GETFL);
            status < 0 || ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0)
            CannotOpen(result.shown_, errno);
        TPosixAcl acl;
        const TAclState state = ReadAccessAcl(fd.Get(), false, acl);
        JudgeWriters(st, state, acl, TPlace::File, reached, trustedOwners, result.faults_);
        result.othersMayRead_ = sg::OthersMayRead(st, state, acl);
        result.fd_ = std::move(fd);
        result.stat_ = st;
        result.resolved_ = reached;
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
    NotAFile(result.shown_);  // the root itself, or a name that ends in a folder
}

}  // namespace sg
