/*
 * Tests TSpoolFileReadiness, which judges from a spool file's path whether it can be printed now.
 * A file is InUse while another process has it open for writing. It is Settling while it changed
 * within the settle time, with RetryIn saying when to look again. It is Refused if it is not a
 * regular file, and Gone if it is missing. A forked child holds the file open, with or without a
 * flock, while the parent checks with the chosen TOpenerCheck. Write times are shifted either to
 * take the settle time out of a test or to put the file ahead of the clock.
 */
#include "platform/spool/TSpoolFileReadiness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/tests/ForkedChild.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

namespace sg {
namespace {

namespace fs = std::filesystem;
using test::ForkedChild;
using namespace std::chrono_literals;

using test::WriteFile;

// Sets the time of last write seconds away from now (negative: in the past).
void ShiftLastWrite(const fs::path& file, int seconds) {
    // Index 0 is the access time and index 1 the modification time. Both get the same shifted
    // wall-clock time, and with flags 0 a symbolic link is followed.
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec += seconds;
    times[0] = times[1];
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class SpoolFileReadinessTest : public ::testing::Test {
protected:
    fs::path Spool(const std::string& name) const { return folder_.Root() / name; }

    test::ScratchFolder folder_{"platform"};
};

// A writer holds a file back, whether a lease or a lock tells of it; a reader never does.
TEST_F(SpoolFileReadinessTest, AFileIsHeldBackByItsWritersNotItsReaders) {
    const fs::path file = Spool("JOB.TXT");
    WriteFile(file);
    // A minute in the past puts the file beyond any settle time, so only the opener decides.
    ShiftLastWrite(file, -60);
    struct Case {
        const char* what;
        int flags;
        int lock;  // 0, LOCK_SH or LOCK_EX
        TOpenerCheck check;
        TSpoolFileState state;
    };
    const Case cases[] = {
        {"writer, lease", O_WRONLY | O_APPEND, 0, TOpenerCheck::LeaseOrLock, TSpoolFileState::InUse},
        {"reader and writer, lease", O_RDWR, 0, TOpenerCheck::LeaseOrLock, TSpoolFileState::InUse},
        {"locking writer, lock", O_WRONLY | O_APPEND, LOCK_EX, TOpenerCheck::LockOnly, TSpoolFileState::InUse},
        {"reader, lease", O_RDONLY, 0, TOpenerCheck::LeaseOrLock, TSpoolFileState::Ready},
        {"reader that locks, lease", O_RDONLY, LOCK_SH, TOpenerCheck::LeaseOrLock, TSpoolFileState::Ready},
        {"reader that locks, lock", O_RDONLY, LOCK_SH, TOpenerCheck::LockOnly, TSpoolFileState::Ready},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file.string();
        // The child opens the file, locks it if asked, then signals and waits, so it holds the
        // file exactly while the parent checks. It exits with 1 if it cannot open or lock.
        ForkedChild opener([&c, path](const ForkedChild::Channel& channel) {
            const int fd = ::open(path.c_str(), c.flags);
            if (fd < 0 || (c.lock != 0 && ::flock(fd, c.lock) != 0)) return 1;
            channel.Ready();
            channel.WaitRelease();
            return 0;
        });
        ASSERT_EQ(opener.WaitReady(), 'R');
        // A zero settle time leaves the opener as the only reason to hold the file back.
        TSpoolFileReadiness readiness(0ms, c.check);
        EXPECT_EQ(readiness.Check(path).State, c.state);
        opener.Release();
        ASSERT_EQ(opener.Wait(), 0);
        // After the child has exited, the same object reports Ready, so the earlier InUse does not
        // stick.
        EXPECT_EQ(readiness.Check(path).State, TSpoolFileState::Ready);
    }
}

TEST_F(SpoolFileReadinessTest, OnlyARegularFileOfItsOwnIsPrinted) {
    WriteFile(Spool("DONE.TXT"));
    ShiftLastWrite(Spool("DONE.TXT"), -60);
    // The link's target is ready, yet the link itself is refused.
    fs::create_symlink(Spool("DONE.TXT"), Spool("LINK.TXT"));
    fs::create_symlink(Spool("NOWHERE.TXT"), Spool("DANGLING.TXT"));
    fs::create_directory(Spool("FOLDER.TXT"));
    ASSERT_EQ(::mkfifo(Spool("PIPE.TXT").c_str(), 0600), 0);  // opening it must not wait for a writer

    const std::pair<const char*, TSpoolFileState> cases[] = {
        {"DONE.TXT", TSpoolFileState::Ready},       {"LINK.TXT", TSpoolFileState::Refused},
        {"DANGLING.TXT", TSpoolFileState::Refused}, {"FOLDER.TXT", TSpoolFileState::Refused},
        {"PIPE.TXT", TSpoolFileState::Refused},     {"MISSING.TXT", TSpoolFileState::Gone},
    };
    TSpoolFileReadiness readiness;
    // MISSING.TXT never existed and is reported as Gone, not Refused.
    for (const auto& [name, state] : cases) EXPECT_EQ(readiness.Check(Spool(name).string()).State, state) << name;
    EXPECT_TRUE(fs::exists(Spool("DONE.TXT")));  // looking never removes anything
}

TEST_F(SpoolFileReadinessTest, FreshFileSettlesBeforeItIsReady) {
    const std::string file = Spool("JOB.TXT").string();
    WriteFile(file);
    // With a 300 ms settle time, a file written just now waits at most that long.
    TSpoolFileReadiness readiness(300ms);
    TSpoolFileStatus status = readiness.Check(file);
    ASSERT_EQ(status.State, TSpoolFileState::Settling);
    EXPECT_GT(status.RetryIn, 0ms);
    EXPECT_LE(status.RetryIn, 300ms);

    std::this_thread::sleep_for(status.RetryIn);
    EXPECT_EQ(readiness.Check(file).State, TSpoolFileState::Ready);

    // A new write restarts the settle time even though the file was already Ready.
    WriteFile(file, "written again");
    EXPECT_EQ(readiness.Check(file).State, TSpoolFileState::Settling);
}

TEST_F(SpoolFileReadinessTest, FileWrittenAheadOfOurClockIsWatchedForTheSettleTime) {
    const std::string file = Spool("JOB.TXT").string();
    WriteFile(file);
    // An hour ahead, the write time cannot tell how long ago the change was. The file is watched
    // for the settle time instead.
    ShiftLastWrite(file, 3600);
    TSpoolFileReadiness readiness(100ms);
    TSpoolFileStatus status = readiness.Check(file);
    ASSERT_EQ(status.State, TSpoolFileState::Settling);

    std::this_thread::sleep_for(status.RetryIn);
    WriteFile(file, "grown meanwhile");  // a change starts the watch over
    ShiftLastWrite(file, 3600);
    status = readiness.Check(file);
    ASSERT_EQ(status.State, TSpoolFileState::Settling);
    // After a change, the full 100 ms settle time starts again.
    EXPECT_EQ(status.RetryIn, 100ms);

    std::this_thread::sleep_for(status.RetryIn);
    EXPECT_EQ(readiness.Check(file).State, TSpoolFileState::Ready);
}

}  // namespace
}  // namespace sg
