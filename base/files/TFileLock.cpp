#include "base/files/TFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/files/TReplacementFile.h"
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
    // Lock files that another process held for a whole wait: tried without waiting until had.
    std::set<std::string> stuck;
};

Registry& Locks() {
    static Registry registry;
    return registry;
}

std::atomic<long long> waitLimitMs{5000};

[[noreturn]] void Fail(const std::string& key, int error) {
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze zamknout (%s)").c_str(), Utf8ToAnsi(key), ErrnoText(error)), key,
                  error);
}

[[noreturn]] void FailHeld(const std::string& key) {
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] drží zamčený jiný program; změna nebyla uložena a soubor zůstává, "
                                    "jak byl.")
                             .c_str(),
                         Utf8ToAnsi(key)),
                  key, EWOULDBLOCK);
}

// Only the user's own programs can open a lock file of his with mode 0600.
bool Private(const struct stat& st) { return st.st_uid == ::geteuid() && (st.st_mode & 077) == 0; }

int Open(const std::string& name, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// What ReplaceWithPrivate returns when the name no longer leads to the file judged.
constexpr int kReplacedMeanwhile = -2;

// A new private lock file, locked, put in place of the name, which led to the file judged; -1
// (errno set) when it cannot be, kReplacedMeanwhile when another program put a file there first.
int ReplaceWithPrivate(const std::string& name, const struct stat& judged) {
    const std::filesystem::path path(name);
    static std::atomic<unsigned> counter{0};
    // Named as a replacement file is, so that the sweep of abandoned ones knows a leftover of ours.
    const std::string temp =
        (path.parent_path() / TReplacementFile::TemporaryName(path.filename().string(), ::getpid(), counter++))
            .string();
    const int fd = Open(temp, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return -1;
    const auto drop = [&](int error) {
        ::unlink(temp.c_str());
        ::close(fd);
        errno = error;
    };
    if (::fchmod(fd, 0600) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        drop(errno);
        return -1;
    }
    // Two of our programs may both have judged the same file; the one that comes second must not
    // put its own file over the first one's, which that one holds by now.
    struct stat now {};
    if (::lstat(name.c_str(), &now) != 0 || now.st_dev != judged.st_dev || now.st_ino != judged.st_ino) {
        drop(0);
        return kReplacedMeanwhile;
    }
    if (::rename(temp.c_str(), name.c_str()) != 0) {
        drop(errno);
        return -1;
    }
    return fd;
}

// Takes the lock file's flock within the deadline; the descriptor holding it, or -1 with error
// set (EWOULDBLOCK: still held at the deadline).
int Acquire(const std::string& name, std::chrono::steady_clock::time_point deadline, int& error) {
    for (;;) {
        int fd = Open(name, O_RDWR | O_CREAT, 0600);
        const int openError = fd < 0 ? errno : 0;
        struct stat held {};
        if (fd >= 0 && ::fstat(fd, &held) != 0) {
            error = errno;
            ::close(fd);
            return -1;
        }
        // EACCES means a lock file of another that we may not open only where one is there; where
        // none is, the folder does not let us make one, and that is what the user is told.
        if (openError == EACCES && ::lstat(name.c_str(), &held) != 0) {
            error = EACCES;
            return -1;
        }
        if (fd < 0 ? openError == EACCES : S_ISREG(held.st_mode) && !Private(held)) {
            // A lock file that others can open (and hold) does not hold up our programs: a private
            // one takes its place at once. Only where the folder does not let us is it waited for.
            const int replaced = ReplaceWithPrivate(name, held);
            if (replaced >= 0 || replaced == kReplacedMeanwhile) {
                if (fd >= 0) ::close(fd);
                if (replaced == kReplacedMeanwhile) continue;  // taken anew, as it is now
                return replaced;
            }
            if (fd < 0) {
                error = errno == EACCES || errno == EPERM ? EWOULDBLOCK : errno;
                return -1;
            }
        }
        if (fd < 0) {
            error = openError;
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
        // The name must still lead to the file we locked: one replaced meanwhile is taken anew.
        struct stat named {};
        if (::lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) return fd;
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline) {
            error = EWOULDBLOCK;
            return -1;
        }
    }
}

}  // namespace

std::chrono::milliseconds TFileLock::WaitLimit() { return std::chrono::milliseconds(waitLimitMs.load()); }

void TFileLock::SetWaitLimit(std::chrono::milliseconds limit) { waitLimitMs = limit.count(); }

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
        if (error != EWOULDBLOCK) Fail(key_, error);
        reg.stuck.insert(key_);
        FailHeld(key_);
    }
    reg.stuck.erase(key_);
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
