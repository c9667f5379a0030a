#include "platform/messages/TInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "platform/messages/WindowFiles.h"

namespace sg {
namespace {

// flock belongs to an open file, so a second open in this process would not see our own lock as
// ours; the lock files held here are counted instead.
std::mutex heldMutex;
std::set<std::string>& HeldHere() {
    static std::set<std::string> held;
    return held;
}

int OpenLockFile(const std::string& name) {
    int fd;
    do fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool TryLock(int fd) {
    int result;
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace

std::string TInstanceLock::LockFileName(std::string_view applicationTitle, const std::string& folder) {
    std::string name = AnsiToUtf8(applicationTitle);
    std::replace(name.begin(), name.end(), '/', '_');
    return detail::MessageFolder(folder) + name + ".lock";
}

TInstanceLock::TInstanceLock(std::string_view applicationTitle, const std::string& folder) {
    if (applicationTitle.empty()) return;
    try {
        name_ = LockFileName(applicationTitle, folder);
    } catch (const SpoolgateError&) { return; }
    std::lock_guard guard(heldMutex);
    if (HeldHere().count(name_)) return;
    detail::UniqueFd fd(OpenLockFile(name_));
    if (!fd.Valid() || !TryLock(fd.Get())) return;
    fd_ = std::move(fd);
    HeldHere().insert(name_);
}

TInstanceLock::~TInstanceLock() {
    if (!fd_.Valid()) return;
    std::lock_guard guard(heldMutex);
    HeldHere().erase(name_);
    fd_.Reset();  // the lock file stays: removing it could let two instances lock two files
}

void TInstanceLock::SetNote(std::string_view note) {
    if (!fd_.Valid()) return;
    // An earlier instance's note goes first, whether this one can be written or not.
    if (::ftruncate(fd_.Get(), 0) != 0 || note.size() > kMaxNote) return;
    ssize_t written;
    do written = ::pwrite(fd_.Get(), note.data(), note.size(), 0);
    while (written < 0 && errno == EINTR);
}

std::string TInstanceLock::NoteOf(std::string_view applicationTitle, const std::string& folder) {
    std::string name;
    try {
        name = LockFileName(applicationTitle, folder);
    } catch (const SpoolgateError&) { return {}; }
    const detail::UniqueFd fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return {};
    std::string note(kMaxNote, '\0');
    ssize_t got;
    do got = ::pread(fd.Get(), note.data(), note.size(), 0);
    while (got < 0 && errno == EINTR);
    note.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return note;
}

bool TInstanceLock::IsAnotherInstanceRunning(std::string_view applicationTitle, const std::string& folder) {
    std::string name;
    try {
        name = LockFileName(applicationTitle, folder);
    } catch (const SpoolgateError&) { return true; }
    std::lock_guard guard(heldMutex);
    if (HeldHere().count(name)) return false;
    detail::UniqueFd fd(OpenLockFile(name));
    if (!fd.Valid()) return true;
    return !TryLock(fd.Get());  // closing fd drops a lock taken only to look
}

}  // namespace sg
