#include "base/files/TFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"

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
};

Registry& Locks() {
    static Registry registry;
    return registry;
}

int OpenLockFile(const std::string& name) {
    int fd;
    // The lock file is empty; it is readable by all so that a program saving the same settings
    // under another user (an elevated setup) cannot lock the owner out.
    do fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    while (fd < 0 && errno == EINTR);
    // A lock file made by another user can still be locked through a read-only descriptor.
    if (fd < 0 && errno == EACCES) fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd;
}

}  // namespace

std::filesystem::path TFileLock::LockFileName(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    if (ec || full.empty()) full = file;
    full += ".lock";
    return full;
}

TFileLock::TFileLock(const std::filesystem::path& file) : key_(LockFileName(file).string()) {
    Registry& reg = Locks();
    const std::thread::id self = std::this_thread::get_id();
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
    }

    int error = 0;
    int fd = OpenLockFile(key_);
    if (fd < 0) {
        error = errno;
    } else {
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            error = errno;
            ::close(fd);
            break;
        }
    }
    std::lock_guard lock(reg.mutex);
    if (error != 0) {
        reg.held.erase(key_);
        reg.released.notify_all();
        throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze zamknout (%s)").c_str(), Utf8ToAnsi(key_), ErrnoText(error)),
                      key_, error);
    }
    reg.held[key_].fd = fd;
}

TFileLock::~TFileLock() {
    Registry& reg = Locks();
    std::lock_guard lock(reg.mutex);
    auto it = reg.held.find(key_);
    if (it == reg.held.end() || --it->second.depth > 0) return;
    if (it->second.fd >= 0) ::close(it->second.fd);  // closing the last descriptor drops the flock
    reg.held.erase(it);
    reg.released.notify_all();
}

}  // namespace sg
