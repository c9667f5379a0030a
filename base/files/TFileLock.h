#pragma once

#include <filesystem>
#include <string>

namespace sg {

// An advisory lock for one read-modify-write of a file shared by several programs: an exclusive
// flock on "<file>.lock" in the same folder, held from construction until destruction. The
// constructor blocks while another process or another thread holds the lock. A thread that
// already holds the lock of a file may take it again (nested saves do not deadlock).
// Raises IoError when the lock file cannot be opened or locked.
class TFileLock {
public:
    explicit TFileLock(const std::filesystem::path& file);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // The lock file that guards the file.
    static std::filesystem::path LockFileName(const std::filesystem::path& file);

private:
    std::string key_;
};

}  // namespace sg
