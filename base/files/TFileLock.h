#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace sg {

// An advisory lock for one read-modify-write of a file that several programs of the user write:
// an exclusive flock on a lock file, held from construction until destruction. A thread that
// already holds the lock of a file may take it again (nested saves do not deadlock).
//
// Only the file's owner writes it (a settings file several users share included), so the lock
// lives where only he can make files: "ini-locks/" of his runtime folder (PrivateSessionFolder
// "spoolgate"), named after the file's identity, the device and inode of its folder with its
// links followed and its name, so that every way of reaching the file takes the one lock. Nobody
// else can make, open or hold it. The lock file goes when the lock is let go.
//
// The wait is bounded (WaitLimit): a lock still held then (a program of the user that hangs)
// raises IoError, which says that the file stays as it was; after such a wait the same lock is
// tried without waiting until it is had again, so that a program is held up once, not at every
// save. Raises IoError also when the lock file cannot be made.
class TFileLock {
public:
    explicit TFileLock(const std::filesystem::path& file);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // The lock file that guards the file (nothing is made).
    static std::filesystem::path LockFileName(const std::filesystem::path& file);

    // How long a lock held by another process is waited for (5 s unless set).
    static std::chrono::milliseconds WaitLimit();
    static void SetWaitLimit(std::chrono::milliseconds limit);

private:
    std::string key_;
};

}  // namespace sg
