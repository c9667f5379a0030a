#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace sg {

// A program's claim on the spool file it prints, so that the monitor and any Jobfeed started for
// the same file never print it twice: an exclusive lock on a file in the per-user runtime folder named after the
// spool file's device and inode, held until the job is over (the spool file is gone or stays for
// a later attempt). The spool file itself is not held open, so the engine's check that nobody
// else has it open is not disturbed.
class TSpoolClaim {
public:
    // The claim on the regular file (not followed through a link), or null when another process
    // holds it or the file is gone. folder "" is the per-user runtime folder. Raises IoError when
    // no claim can be made at all (the folder cannot be had, or takes no new file: no space, no
    // inodes, read-only, no permission): then nobody could tell whether another program prints
    // the file, and it must wait.
    static std::unique_ptr<TSpoolClaim> Take(const std::string& fileName, const std::string& folder = {});
    // Whether a program holds the claim on the file of that device and inode now (the file may be
    // gone meanwhile).
    static bool Held(dev_t device, ino_t inode, const std::string& folder = {});
    ~TSpoolClaim();
    TSpoolClaim(const TSpoolClaim&) = delete;
    TSpoolClaim& operator=(const TSpoolClaim&) = delete;

private:
    TSpoolClaim(std::string lockName, int fd) : lockName_(std::move(lockName)), fd_(fd) {}
    std::string lockName_;
    int fd_;
};

}  // namespace sg
