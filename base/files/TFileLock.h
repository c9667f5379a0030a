#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace sg {

// An advisory lock for one read-modify-write of a file shared by several programs: an exclusive
// flock on "<file>.lock" in the same folder, held from construction until destruction. A thread
// that already holds the lock of a file may take it again (nested saves do not deadlock).
//
// Only the user's own programs may hold it: the lock file is made with mode 0600, and one that
// another user could open (his own, or one open to others, as earlier versions made them) is
// replaced at once by a private one, so that nobody else can keep it locked; where the folder
// does not let us replace it, it is waited for like our own. The wait is
// bounded (WaitLimit): a lock still held then raises IoError, which says that the file stays as
// it was; after such a wait the same lock is tried without waiting until it is had again, so that
// a program is held up once, not at every save. Raises IoError also when the lock file cannot be
// opened or made.
class TFileLock {
public:
    explicit TFileLock(const std::filesystem::path& file);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // The lock file that guards the file.
    static std::filesystem::path LockFileName(const std::filesystem::path& file);

    // How long a lock held by another process is waited for (5 s unless set).
    static std::chrono::milliseconds WaitLimit();
    static void SetWaitLimit(std::chrono::milliseconds limit);

private:
    std::string key_;
};

}  // namespace sg
