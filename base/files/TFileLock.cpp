#include "base/files/TFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/files/SessionFolders.h"
#include "base/files/UserFolders.h"
#include "base/text/Ansi.h"
#include "base/text/StableHash.h"

namespace sg {
namespace {

// flock locks belong to an open file, so two opens of the same lock file in one process would
// block each other. Locks held by this process are therefore counted here, per lock file.
struct HeldLock {
    std::thread::id owner;
    int depth = 0;
    int fd = -1;
};

struct Registry {
    std::mutex mutex;
    std::condition_variable released;
    std::map<std::string, HeldLock> held;
    // Lock files that another process held for a whole wait: tried without waiting until had.
    std::set<std::string> stuck;
};

Registry& Locks() {
    static Registry registry;
    return registry;
}

std::atomic<long long> waitLimitMs{5000};

// The messages name the file the lock guards.
[[noreturn]] void Fail(const std::string& file, int error) {
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze zamknout (%s)").c_str(), Utf8ToAnsi(file), ErrnoText(error)),
                  file, error);
}

[[noreturn]] void FailHeld(const std::string& file) {
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] drží zamčený jiný program; změna nebyla uložena a soubor zůstává, "
                                    "jak byl.")
                             .c_str(),
                         Utf8ToAnsi(file)),
                  file, EWOULDBLOCK);
}

int Open(const std::string& name, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Takes the lock file's flock within the deadline; the descriptor holding it, or -1 with error
// set (EWOULDBLOCK: still held at the deadline).
int Acquire(const std::string& name, std::chrono::steady_clock::time_point deadline, int& error) {
    for (;;) {
        const int fd = Open(name, O_RDWR | O_CREAT, 0600);
        struct stat held {};
        if (fd < 0 || ::fstat(fd, &held) != 0) {
            error = errno;
            if (fd >= 0) ::close(fd);
            return -1;
        }
        if (!S_ISREG(held.st_mode)) {
            ::close(fd);
            error = EINVAL;
            return -1;
        }
        bool locked = false;
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) {
                error = errno;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                error = EWOULDBLOCK;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!locked) {
            ::close(fd);
            return -1;
        }
        // The name must still lead to the file we locked: one that its holder let go and removed
        // meanwhile is made anew.
        struct stat named {};
        if (::lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) return fd;
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline) {
            error = EWOULDBLOCK;
            return -1;
        }
    }
}

constexpr const char* kLockRoom = "ini-locks/";

// The lock file's name in its folder: the identity of the file's folder (its links followed) and
// the file's name; where the folder is not there, the full name.
std::string LockLeaf(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    if (ec) full = file;
    full = full.lexically_normal();
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(full, ec);
    if (!ec && !resolved.empty()) full = resolved;
    struct stat folder {};
    if (full.has_filename() && ::stat(full.parent_path().c_str(), &folder) == 0)
        return Format("%llx-%llx-%016llx.lock", static_cast<unsigned long long>(folder.st_dev),
                      static_cast<unsigned long long>(folder.st_ino),
                      static_cast<unsigned long long>(StableHash64(full.filename().string())));
    return Format("path-%016llx.lock", static_cast<unsigned long long>(StableHash64(full.string())));
}

}  // namespace

std::chrono::milliseconds TFileLock::WaitLimit() { return std::chrono::milliseconds(waitLimitMs.load()); }

void TFileLock::SetWaitLimit(std::chrono::milliseconds limit) { waitLimitMs = limit.count(); }

std::filesystem::path TFileLock::LockFileName(const std::filesystem::path& file) {
    return PrivateSessionFolderName("spoolgate") + kLockRoom + LockLeaf(file);
}

TFileLock::TFileLock(const std::filesystem::path& file)
    : key_(EnsurePrivateFolder(PrivateSessionFolder("spoolgate") + kLockRoom) + LockLeaf(file)) {
    Registry& reg = Locks();
    const std::thread::id self = std::this_thread::get_id();
    bool stuck = false;
    {
        std::unique_lock lock(reg.mutex);
        for (;;) {
            auto it = reg.held.find(key_);
            if (it == reg.held.end()) break;
            if (it->second.owner == self) {
                ++it->second.depth;
                return;
            }
            reg.released.wait(lock);
        }
        reg.held[key_] = HeldLock{self, 1, -1};
        stuck = reg.stuck.count(key_) > 0;
    }

    int error = 0;
    const auto deadline = std::chrono::steady_clock::now() + (stuck ? std::chrono::milliseconds(0) : WaitLimit());
    const int fd = Acquire(key_, deadline, error);
    std::lock_guard lock(reg.mutex);
    if (fd < 0) {
        reg.held.erase(key_);
        reg.released.notify_all();
        if (error != EWOULDBLOCK) Fail(file.string(), error);
        reg.stuck.insert(key_);
        FailHeld(file.string());
    }
    reg.stuck.erase(key_);
    reg.held[key_].fd = fd;
}

TFileLock::~TFileLock() {
    Registry& reg = Locks();
    std::lock_guard lock(reg.mutex);
    auto it = reg.held.find(key_);
    if (it == reg.held.end() || --it->second.depth > 0) return;
    if (it->second.fd >= 0) {
        // Removed while held, so that the room keeps no file of each settings file ever written; a
        // program that waits on it finds the name gone once it has it, and takes a new one.
        ::unlink(key_.c_str());
        ::close(it->second.fd);  // closing the last descriptor drops the flock
    }
    reg.held.erase(it);
    reg.released.notify_all();
}

}  // namespace sg
