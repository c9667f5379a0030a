#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace sg {

// What a folder watch knows about who is writing a file.
enum class TWriteState {
    Unknown,  // nothing seen: the file was there before the watch, or the watch lost track
    Writing,  // seen written (or made) by a writer that has not closed it yet
    Closed,   // its last writer closed it
};

// The writers a folder watch has seen, per file: written to (IN_MODIFY, or made: IN_CREATE) and
// not yet closed from writing (IN_CLOSE_WRITE). The kernel reports every writer this way, whoever
// it is, while a lease shows only the openers of our own files; with this a paused writer of
// another user's file is told from one that is done. Reads (ours among them) close without
// writing and change nothing.
//
// Watch threads report; the readiness check asks. Whatever the watch could have missed (before it
// started, after it ended, after the kernel dropped events) is Unknown, never Writing or Closed:
// the callers then fall back to their rule for files nobody watched. The table is bounded: when
// full it lets go of the closed files; full of writers, it takes no new file (which stays
// Unknown), and never lets a writer it saw go for room.
//
// Paths are file-system names; "//" and a trailing "/" do not count. Safe to use from any thread.
class TFileWriters {
public:
    static constexpr std::size_t kDefaultLimit = 4096;
    explicit TFileWriters(std::size_t limit = kDefaultLimit);

    // path was made (IN_CREATE): its maker usually goes on writing.
    void Created(const std::string& path);
    // path was written to (IN_MODIFY).
    void Modified(const std::string& path);
    // A writer closed path (IN_CLOSE_WRITE).
    void Closed(const std::string& path);
    // path is gone (IN_DELETE), or another file took its name unseen.
    void Removed(const std::string& path);
    // path was renamed (IN_MOVED_FROM): its state, to be put under the new name.
    struct TEntry {
        bool Open = false;     // a writer has not closed it yet
        bool Written = false;  // written to since it was made (else only made)
    };
    std::optional<TEntry> Take(const std::string& path);
    // The renamed file arrived under path (IN_MOVED_TO with the cookie of its Take).
    void Put(const std::string& path, TEntry entry);
    // Everything in folder and below it becomes Unknown: the watch starts, ends or lost events.
    void ForgetFolder(const std::string& folder);

    // What is known of path, whose size is size now. A file made but never seen written that has
    // content came in by other means (a link): Unknown.
    TWriteState State(const std::string& path, off_t size) const;
    // Whether the table holds path.
    bool Known(const std::string& path) const;
    std::size_t Size() const;

private:
    static std::string Key(const std::string& path);
    void Store(std::string key, TEntry entry);

    std::size_t limit_;
    mutable std::mutex mutex_;
    std::map<std::string, TEntry> entries_;
};

}  // namespace sg
