#pragma once

// Small looks at files for tests: content, existence and mode.

#include "platform/spool/PausePoints.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace sg::test {

// Writes a small file whole (a spool file's text by default).
inline void WriteFile(const std::filesystem::path& file, const std::string& data = "TEXT\r\n") {
    std::ofstream(file, std::ios::binary) << data;
}

inline std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A folder text without its trailing "/".
inline std::string WithoutSlash(std::string path) {
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Gives the file, folder or link (the link itself, which keeps its mode) to the user and group
// of that number, with that mode; false when it cannot be done (for another user, as root only).
inline bool GiveTo(const std::string& path, uid_t owner, mode_t mode) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || ::lchown(path.c_str(), owner, owner) != 0) return false;
    return S_ISLNK(st.st_mode) || ::chmod(path.c_str(), mode) == 0;
}

// Sets the file's time of last write (and of last access) ms milliseconds before now; false when
// that cannot be done.
inline bool AgeLastWrite(const std::string& file, std::chrono::milliseconds ms) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    const auto ns = std::chrono::nanoseconds(times[1].tv_nsec) - ms;
    times[1].tv_sec += std::chrono::floor<std::chrono::seconds>(ns).count();
    times[1].tv_nsec = (ns - std::chrono::floor<std::chrono::seconds>(ns)).count();
    times[0] = times[1];
    return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

inline unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Whether a process holds a lock on the file (waiting: waits for one), as the kernel's list of
// locks tells: each line names the file by its device and inode, and a waiter, marked "->",
// follows the lock it waits for.
inline bool FileLockListed(const std::string& file, bool waiting) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    char id[64];
    std::snprintf(id, sizeof id, " %02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        if ((line.find("->") != std::string::npos) == waiting && (line + " ").find(id) != std::string::npos)
            return true;
    }
    return false;
}

// Why a test cannot stop a program at a pause point (SPOOLGATE_PAUSE_AT): the programs were built
// without them. "" when they have them.
inline std::string PausePointsUnavailableReason() {
    return PausePointsBuiltIn() ? std::string()
                                : "the programs have no pause points: configure with -DSPOOLGATE_TEST_SEAMS=ON "
                                  "(scripts/test does)";
}

// A file the test holds locked (exclusively, made if missing) for as long as it lives: a program
// that waits for the lock stops there until the test lets go.
class HeldLock {
public:
    explicit HeldLock(const std::string& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) {
            if (fd_ >= 0) ::close(fd_);
            throw std::runtime_error("cannot lock " + file);
        }
    }
    ~HeldLock() { ::close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_;
};

}  // namespace sg::test
