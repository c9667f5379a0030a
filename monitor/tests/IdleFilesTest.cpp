#include "monitor/TIdleFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <optional>

namespace sg {
namespace {

using namespace std::chrono_literals;
using TClock = TIdleFiles::TClock;

struct stat FolderAt(long changeTime, long writeTime, mode_t mode = 01777) {
    struct stat folder {};
    folder.st_mode = S_IFDIR | mode;
    folder.st_ctim.tv_sec = changeTime;
    folder.st_mtim.tv_sec = writeTime;
    return folder;
}

// One listing: the files (inode, stamp; no stamp: not compared) left out of it.
std::vector<bool> List(TIdleFiles& idle, TClock::time_point now, bool changed, const struct stat& folder,
                       const std::vector<std::pair<ino_t, std::optional<std::uint64_t>>>& files, bool whole = true) {
    idle.BeginListing(now, changed, folder);
    std::vector<bool> out;
    for (const auto& [inode, stamp] : files) out.push_back(idle.LeftAlone(inode, stamp, now).has_value());
    idle.EndListing(whole);
    return out;
}

TEST(IdleFiles, AFileIsLeftAloneWhileItStaysAsItWasAndItsTimeHasNotCome) {
    TIdleFiles idle;
    const auto t0 = TClock::time_point{} + 1h;
    const struct stat folder = FolderAt(1, 1);
    List(idle, t0, true, folder, {});
    idle.LeaveAlone(10, 100);
    idle.LeaveAlone(11, 110, t0 + 5s);
    idle.LeaveAlone(12, 120);
    idle.LeaveAlone(12, 121);  // the latest word on a file counts
    EXPECT_EQ(List(idle, t0 + 1s, true, folder, {{10, 100}, {11, 110}, {12, 121}, {13, 130}}),
              (std::vector<bool>{true, true, true, false}));
    // Changed (another stamp), or its time come: looked at, and forgotten.
    EXPECT_EQ(List(idle, t0 + 6s, true, folder, {{10, 101}, {11, 110}, {12, 121}}),
              (std::vector<bool>{false, false, true}));
    EXPECT_EQ(idle.Size(), 1u);
    // A listing cut short forgets nothing; a whole one forgets what it did not find.
    List(idle, t0 + 7s, true, folder, {}, false);
    EXPECT_EQ(idle.Size(), 1u);
    List(idle, t0 + 8s, true, folder, {});
    EXPECT_EQ(idle.Size(), 0u);
}

// While the folder's watch reports nothing, the inode tells and the stamps wait a minute.
TEST(IdleFiles, StampsAreComparedWhenTheFolderChangedOrOnceAMinute) {
    TIdleFiles idle;
    const auto t0 = TClock::time_point{} + 1h;
    const struct stat folder = FolderAt(1, 1);
    EXPECT_TRUE(idle.BeginListing(t0, false, folder));  // the first listing compares
    idle.EndListing(true);
    EXPECT_FALSE(idle.BeginListing(t0 + 30s, false, folder));
    idle.EndListing(true);
    EXPECT_TRUE(idle.BeginListing(t0 + 31s, true, folder));
    idle.EndListing(true);
    EXPECT_FALSE(idle.BeginListing(t0 + 60s, false, folder));
    idle.EndListing(true);
    EXPECT_TRUE(idle.BeginListing(t0 + 92s, false, folder));
    idle.EndListing(true);
}

// A file that could not be deleted is looked at again once the folder's mode, owner or
// attributes change (a change of its entries alone moves its write time too).
TEST(IdleFiles, FilesNotDeletedWaitForTheFoldersAttributes) {
    TIdleFiles idle;
    const auto t0 = TClock::time_point{} + 1h;
    List(idle, t0, true, FolderAt(1, 1), {});
    idle.LeaveAlone(10, 100, TIdleFiles::kUntilChanged, true);
    idle.LeaveAlone(11, 110);
    EXPECT_EQ(List(idle, t0, true, FolderAt(5, 5), {{10, 100}, {11, 110}}), (std::vector<bool>{true, true}));
    EXPECT_EQ(List(idle, t0, true, FolderAt(6, 5), {{10, 100}, {11, 110}}), (std::vector<bool>{false, true}));
    idle.LeaveAlone(10, 100, TIdleFiles::kUntilChanged, true);
    EXPECT_EQ(List(idle, t0, true, FolderAt(6, 5, 0755), {{10, 100}, {11, 110}}), (std::vector<bool>{false, true}));
}

TEST(IdleFiles, TheStampTellsEveryChangeStatSees) {
    struct stat st {};
    st.st_dev = 1;
    st.st_ino = 2;
    st.st_size = 3;
    st.st_mode = S_IFREG | 0644;
    const std::uint64_t base = TIdleFiles::Stamp(st);
    for (const auto& change : std::vector<void (*)(struct stat&)>{
             [](struct stat& s) { ++s.st_ino; }, [](struct stat& s) { ++s.st_size; },
             [](struct stat& s) { ++s.st_mtim.tv_nsec; }, [](struct stat& s) { ++s.st_ctim.tv_sec; },
             [](struct stat& s) { s.st_mode = S_IFREG | 0600; }, [](struct stat& s) { ++s.st_uid; }}) {
        struct stat changed = st;
        change(changed);
        EXPECT_NE(TIdleFiles::Stamp(changed), base);
    }
}

}  // namespace
}  // namespace sg
