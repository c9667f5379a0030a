#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace sg {

// What a folder watch knows about who is writing a file.
enum class TWriteState {
    Unknown,  // nothing seen: the file was there before the watch, or the watch lost track
    Writing,  // seen written (or made and opened) by a writer that has not closed it yet
    Closed,   // its last writer closed it
};

// The writers a folder watch has seen, per file: written to (IN_MODIFY), or made and opened by its
// maker (IN_CREATE, then IN_OPEN), and not yet closed from writing (IN_CLOSE_WRITE). The kernel
// reports every writer this way, whoever it is, while a lease shows only the openers of our own
// files; with this a paused writer of another user's file is told from one that is done.
//
// Only a file somebody may hold open takes a place. A file made by mknod or a link is opened by
// nobody: it waits aside, among the files made a moment ago, for the opening that an open with
// O_CREAT reports right after the making, and takes a place only then. A file made and closed
// again without a write (made read-only, or its maker is done) leaves its place; a file written
// keeps it until a writer closes it. A reader closing a file made a moment ago and not yet
// written looks the same as its maker doing so: the file then counts as Unknown, which the
// callers treat as a file nobody watched, never as Closed.
//
// Watch threads report; the readiness check asks. Whatever the watch could have missed (before it
// started, after it ended, after the kernel dropped events) is Unknown, never Writing or Closed:
// the callers then fall back to their rule for files nobody watched. The table is bounded: when
// full it lets go of the closed files first. Full of open files, it is shared fairly among the
// owners of those files: each may keep the table divided by the number of owners holding places
// (Share). A file of an owner below his share then takes the place of a file of the owner holding
// the most, who is above his; a file of an owner at his share is not taken. Whatever is not taken
// or let go stays Unknown, and the report of it names the owner whose files crowd the table. So a
// user who holds thousands of files open (read-only, even) crowds out only his own files, never
// the writers of others.
//
// Paths are file-system names; "//" and a trailing "/" do not count. Safe to use from any thread.
class TFileWriters {
public:
    static constexpr std::size_t kDefaultLimit = 4096;
    explicit TFileWriters(std::size_t limit = kDefaultLimit);

    struct TEntry {
        bool Open = false;     // a writer (or the maker) has not closed it yet
        bool Written = false;  // written to since it was made (else only made and opened)
        uid_t Owner = 0;       // the file's owner, whose share of the table it takes while open
    };

    // What became of a file that asked for a place: whether it got one, and when a full table
    // refused it or let another file go for it, the owner whose files crowd the table (the one at
    // or above his share).
    struct TPlace {
        bool Taken = true;
        std::optional<uid_t> Crowding;
        explicit operator bool() const { return Taken; }
    };

    // path, a file of owner, was made (IN_CREATE): it waits aside for its maker's opening.
    void Created(const std::string& path, uid_t owner);
    // path was opened (IN_OPEN): one made a moment ago now has its maker holding it.
    TPlace Opened(const std::string& path);
    // path was written to (IN_MODIFY); owner is the file's, where the table may not know it.
    TPlace Modified(const std::string& path, std::optional<uid_t> owner = std::nullopt);
    // A writer closed path (IN_CLOSE_WRITE).
    void Closed(const std::string& path);
    // A reader closed path (IN_CLOSE_NOWRITE): one made and never written is held by nobody seen.
    void ClosedReading(const std::string& path);
    // path is gone (IN_DELETE), or another file took its name unseen.
    void Removed(const std::string& path);
    // path was renamed (IN_MOVED_FROM): its state, to be put under the new name.
    std::optional<TEntry> Take(const std::string& path);
    // The renamed file arrived under path (IN_MOVED_TO with the cookie of its Take).
    TPlace Put(const std::string& path, TEntry entry);
    // Everything in folder and below it becomes Unknown: the watch starts, ends or lost events.
    void ForgetFolder(const std::string& folder);

    // What the table holds of path (nothing: Unknown).
    std::optional<TEntry> Find(const std::string& path) const;
    // What is known of a file with that entry, whose size is size now. A file made but never
    // seen written that has content came in by other means (a link): Unknown.
    static TWriteState StateOf(const std::optional<TEntry>& entry, off_t size);
    TWriteState State(const std::string& path, off_t size) const { return StateOf(Find(path), size); }
    // Whether the table holds path.
    bool Known(const std::string& path) const { return Find(path).has_value(); }
    // The files that take a place, and how many may.
    std::size_t Size() const;
    std::size_t Limit() const { return limit_; }
    // How many places each owner holding open files may keep in a full table: the table divided
    // by the number of such owners (the asking owner counted when he holds none), at least one.
    std::size_t Share(uid_t asking) const;
    // Whether any file made a moment ago waits for its maker's opening, and whether any file
    // made and opened is not yet written: without, an opening or a closing after reading can
    // change nothing, and a watch need not pass it on.
    bool AnyMade() const { return madeCount_ != 0; }
    bool AnyUnwritten() const { return unwritten_ != 0; }

private:
    using TEntries = std::map<std::string, TEntry>;
    static std::string Key(const std::string& path);
    TPlace Store(std::string key, TEntry entry);
    // Makes room in a full table for entry; false (place says why) when it cannot have one.
    bool MakeRoom(const TEntry& entry, TPlace& place);
    std::size_t ShareLocked(uid_t asking) const;
    void Count(const TEntry& entry, int change);
    void Erase(TEntries::iterator it);
    // The owner the made file key waits for (forgets it); nullopt when it is not among them.
    std::optional<uid_t> Unmade(const std::string& key);

    std::size_t limit_;
    mutable std::mutex mutex_;
    TEntries entries_;
    std::size_t open_ = 0;                           // the entries whose writer has not closed them
    std::unordered_map<uid_t, std::size_t> openBy_;  // the open entries of each owner holding any
    // Files made and not yet opened (with their owners), oldest first, at most limit_ of them: the
    // oldest go first.
    using TMade = std::list<std::pair<std::string, uid_t>>;
    TMade made_;
    std::unordered_map<std::string, TMade::iterator> madeAt_;
    // Read without the lock: the entries made and opened but not yet written, and the files made.
    std::atomic<std::size_t> unwritten_ = 0;
    std::atomic<std::size_t> madeCount_ = 0;
};

}  // namespace sg
