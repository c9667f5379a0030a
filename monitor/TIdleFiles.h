#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace sg {

// The spool files of one print folder that a pass looked at and that need nothing until they
// change: files no one may print (links, pipes, files the user may not read), files printed that
// cannot be deleted, files that asked to be looked at again only at a later time (still settling,
// waiting out a pause or kept after printing). Whoever may write a print folder can fill it with
// such files by the hundred thousand; each then costs a pass one stat() while it stays as it was,
// never a second look.
//
// A file is remembered by its inode and a stamp of what stat() says of it (device, inode, size,
// times of last write and of last change): a write, a chmod, a new file under the name each make
// it a file to look at again. A file left alone need not even be stamped while the folder's watch
// runs and reports no change: the inode the folder lists tells, and the stamps are compared once a
// minute all the same (a change the watch cannot see, made from another machine, is found so). A file printed that could not be deleted is looked at again also once the folder's own
// mode, owner or attributes change (a deletion allowed again). 32 bytes a file, and only for
// files the last listing of the folder found.
class TIdleFiles {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr TClock::time_point kUntilChanged = TClock::time_point::max();

    // What stat() says of a file, in one number.
    static std::uint64_t Stamp(const struct stat& st);

    // The file (as stamped) needs nothing until it changes, or until `until` has come; with
    // folderBound, also until the folder's mode, owner or attributes change.
    void LeaveAlone(ino_t inode, std::uint64_t stamp, TClock::time_point until = kUntilChanged,
                    bool folderBound = false);

    // A listing of the folder (folder: what fstat() says of it now) begins at now: what the passes
    // added since counts from now on. changed: the folder's watch reported a change since the
    // last listing, or no watch runs that would tell. Answers whether the listing must compare the
    // stamps of the files left alone.
    bool BeginListing(TClock::time_point now, bool changed, const struct stat& folder);
    // Whether the listing leaves out the file found with this stamp (none: not compared) at now:
    // the time it is left alone until (kUntilChanged for good), nullopt when it is to be looked at.
    std::optional<TClock::time_point> LeftAlone(ino_t inode, std::optional<std::uint64_t> stamp,
                                                TClock::time_point now);
    // The listing found every file of the folder (whole): the files it did not leave out are
    // forgotten. A listing cut short forgets nothing.
    void EndListing(bool whole);

    void Clear();
    std::size_t Size() const { return entries_.size() + added_.size(); }

private:
    struct TEntry {
        ino_t Inode;
        std::uint64_t Stamp;
        TClock::time_point Until;
        bool FolderBound;
    };
    // Whether the folder's own mode, owner or attributes changed since the last listing.
    bool FolderChanged(const struct stat& folder);
    std::vector<TEntry> entries_;                 // by inode
    std::vector<bool> found_;                     // entries_ that the listing running leaves out
    std::vector<TEntry> added_;                   // since the last listing began, in the order added
    std::optional<TClock::time_point> compared_;  // when a listing last compared the stamps
    std::optional<struct stat> folder_;           // the folder as the last listing found it
};

}  // namespace sg
