/*
 * Keeps an inode-sorted list of files that a listing may skip. LeaveAlone adds to this list
 * between listings, and LeftAlone is asked once per file. BeginListing merges the new entries in
 * and drops folder-bound entries when the folder's mode, owner or attributes changed. It also says
 * whether stamps must be compared. After a whole listing, EndListing drops every entry that
 * matched no file. Calls must come in the order BeginListing, then LeftAlone for each file, then
 * EndListing, because found_ is sized at the start and indexed by LeftAlone.
 */
#include "monitor/TIdleFiles.h"

#include <algorithm>
#include <utility>

namespace sg {
namespace {

// A 64-bit mix (splitmix64's finaliser): every bit of the input moves about half of the output.
std::uint64_t Mix(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

}  // namespace

std::uint64_t TIdleFiles::Stamp(const struct stat& st) {
    std::uint64_t stamp = 0;
    for (const std::uint64_t part :
         {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_mtim.tv_sec),
          static_cast<std::uint64_t>(st.st_mtim.tv_nsec), static_cast<std::uint64_t>(st.st_ctim.tv_sec),
          static_cast<std::uint64_t>(st.st_ctim.tv_nsec), static_cast<std::uint64_t>(st.st_mode),
          static_cast<std::uint64_t>(st.st_uid), static_cast<std::uint64_t>(st.st_gid)}) {
        // Each field is XORed in before mixing, so both the value and the position of every field
        // feed into the stamp.
        stamp = Mix(stamp ^ part);
    }
    return stamp;
}

void TIdleFiles::LeaveAlone(ino_t inode, std::uint64_t stamp, TClock::time_point until, bool folderBound) {
    // The entry is appended unsorted, and repeats for one inode are allowed; the next BeginListing
    // keeps only the last one.
    added_.push_back({inode, stamp, until, folderBound});
}

bool TIdleFiles::FolderChanged(const struct stat& folder) {
    const std::optional<struct stat> before = std::exchange(folder_, folder);
    // The first listing has nothing to compare with, so it reports no change.
    if (!before) return false;
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    if (before->st_mode != folder.st_mode || before->st_uid != folder.st_uid || before->st_gid != folder.st_gid)
        return true;
    // A change of its entries moves both times; of its attributes (chattr, an ACL) the change time
    // alone.
    return !same(before->st_ctim, folder.st_ctim) && same(before->st_mtim, folder.st_mtim);
}

bool TIdleFiles::BeginListing(TClock::time_point now, bool changed, const struct stat& folder) {
    if (!added_.empty()) {
        // The latest word on a file counts: stable sorting keeps the order they were added in.
        std::stable_sort(added_.begin(), added_.end(),
                         [](const TEntry& a, const TEntry& b) { return a.Inode < b.Inode; });
        std::vector<TEntry> merged;
        merged.reserve(entries_.size() + added_.size());
        auto old = entries_.begin();
        // Both lists are sorted by inode. For example, entries {5, 9} and added {9a, 3, 9b} sort
        // to {3, 9a, 9b} and merge to {3, 5, 9b}: the old 9 and 9a are replaced.
        for (auto add = added_.begin(); add != added_.end();) {
            while (old != entries_.end() && old->Inode < add->Inode) merged.push_back(*old++);
            if (old != entries_.end() && old->Inode == add->Inode) ++old;
            auto last = add;
            while (std::next(last) != added_.end() && std::next(last)->Inode == add->Inode) ++last;
            merged.push_back(*last);
            add = std::next(last);
        }
        merged.insert(merged.end(), old, entries_.end());
        entries_ = std::move(merged);
        added_.clear();
        added_.shrink_to_fit();
    }
    // This runs after the merge, so a folder-bound entry added since the last listing is also
    // dropped when the folder changed.
    if (FolderChanged(folder)) std::erase_if(entries_, [](const TEntry& entry) { return entry.FolderBound; });
    found_.assign(entries_.size(), false);
    // Compares when the watch reported a change, when no comparison was ever made, or when a
    // minute has passed. If compared at 0 s, an unchanged listing at 30 s skips the comparison and
    // one at 61 s compares again.
    if (!changed && compared_ && now - *compared_ < std::chrono::minutes(1)) return false;
    compared_ = now;
    return true;
}

std::optional<TIdleFiles::TClock::time_point> TIdleFiles::LeftAlone(ino_t inode, std::optional<std::uint64_t> stamp,
                                                                    TClock::time_point now) {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), inode,
                                     [](const TEntry& entry, ino_t value) { return entry.Inode < value; });
    // An expired or restamped entry is not marked as found, so a whole listing forgets it. A
    // missing stamp skips the comparison.
    if (it == entries_.end() || it->Inode != inode || now >= it->Until || (stamp && it->Stamp != *stamp))
        return std::nullopt;
    found_[static_cast<std::size_t>(it - entries_.begin())] = true;
    return it->Until;
}

void TIdleFiles::EndListing(bool whole) {
    if (whole) {
        std::size_t kept = 0;
        // Copying forward keeps the inode order that LeftAlone's binary search needs.
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (found_[i]) entries_[kept++] = entries_[i];
        entries_.resize(kept);
        // Shrinking happens only once capacity exceeds twice the kept count plus 64. For example,
        // 100 kept in a capacity of 300 shrinks, because 300 > 264.
        if (entries_.capacity() > 2 * kept + 64) entries_.shrink_to_fit();
    }
    found_.clear();
}

void TIdleFiles::Clear() {
    entries_.clear();
    entries_.shrink_to_fit();
    added_.clear();
    found_.clear();
    compared_.reset();
    // With folder_ reset, the next listing's FolderChanged reports no change.
    folder_.reset();
}

}  // namespace sg
