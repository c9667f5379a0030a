// A writer of another user's spool file, which no lease covers, that pauses in the middle of its
// report: the folder watch must keep the file from being printed until the writer closes it, and
// wherever the watch cannot know (before it started, after the kernel dropped events) the longer
// settle time must hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/UniqueFd.h"
#include "base/text/Ansi.h"
#include "base/trust/Accounts.h"
#include "platform/spool/TFileWriters.h"
#include "platform/spool/TJvDirectorySpy.h"
#include "platform/spool/TJvDirectoryThread.h"
#include "platform/spool/TSpoolFileReadiness.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

namespace sg {
namespace {

using namespace std::chrono_literals;
using test::WaitUntil;

void Append(int fd, const std::string& text) {
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

std::string Content(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class FaultTableWriter : public ::testing::Test {
protected:
    FaultTableWriter() {
        folder.MakeDir("KTISKU");
        spy.SetDirectory(folder.Path());
        spy.SetSubFolder("KTISKU");
        spy.SetWriters(writers);
    }
    // A readiness check that cannot ask a lease, as for a file of another user.
    TSpoolFileReadiness OthersFiles(std::chrono::milliseconds unchecked = 2s) {
        TSpoolFileReadiness readiness(50ms, TOpenerCheck::LockOnly);
        readiness.SetUncheckedSettle(unchecked);
        readiness.SetWriters(writers);
        return readiness;
    }
    bool WaitForState(const std::string& file, TWriteState state) {
        return WaitUntil([&] { return writers->State(file, 1) == state; }, 60s, 5ms);
    }
    // A watch of the folder's "KTISKU/" that tells table, its reports kept for Reports().
    std::unique_ptr<TJvDirectoryThread> WatchInto(std::shared_ptr<TFileWriters> table) {
        return std::make_unique<TJvDirectoryThread>(
            TJvDirectoryThread::TSettings{folder.Path(), DirMasks({dmLastWriteChange}), false, "KTISKU",
                                          std::move(table)},
            nullptr, [this](const std::string& text) {
                std::lock_guard lock(reportsMutex_);
                reports_.push_back(text);
            });
    }
    std::vector<std::string> Reports() {
        std::lock_guard lock(reportsMutex_);
        return reports_;
    }

    test::ScratchFolder folder{"writers"};
    std::shared_ptr<TFileWriters> writers = std::make_shared<TFileWriters>();
    TJvDirectorySpy spy;

private:
    std::mutex reportsMutex_;
    std::vector<std::string> reports_;
};

TEST_F(FaultTableWriter, AWriterThatPausesIsNotPrintedInPart) {
    spy.SetActive(true);
    TSpoolFileReadiness readiness = OthersFiles(100ms);
    const std::string file = folder / "KTISKU/SESTAVA.TXT";
    detail::UniqueFd writer(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(writer.Valid());
    Append(writer.Get(), "first half\r\n");
    ASSERT_TRUE(WaitForState(file, TWriteState::Writing));

    // The writer pauses far longer than any settle time: nobody but the watch can tell.
    ASSERT_TRUE(test::AgeLastWrite(file, 60s));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(readiness.Check(file).State, TSpoolFileState::InUse);

    Append(writer.Get(), "second half\r\n");
    writer.Reset();
    ASSERT_TRUE(WaitForState(file, TWriteState::Closed));
    // Closed, it settles as usual; our own reads (the checks) leave it closed.
    EXPECT_TRUE(WaitUntil([&] { return readiness.Check(file).State == TSpoolFileState::Ready; }, 60s));
    EXPECT_EQ(writers->State(file, 1), TWriteState::Closed);
    EXPECT_EQ(Content(file), "first half\r\nsecond half\r\n");
}

TEST_F(FaultTableWriter, AWriterIsFollowedThroughARenameAndForgottenWithItsFile) {
    spy.SetActive(true);
    const std::string before = folder / "KTISKU/a.txt";
    const std::string after = folder / "KTISKU/___1.TXT";
    detail::UniqueFd writer(::open(before.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(writer.Valid());
    Append(writer.Get(), "data");
    ASSERT_TRUE(WaitForState(before, TWriteState::Writing));

    ASSERT_EQ(::rename(before.c_str(), after.c_str()), 0);
    ASSERT_TRUE(WaitForState(after, TWriteState::Writing));
    EXPECT_EQ(writers->State(before, 1), TWriteState::Unknown);
    writer.Reset();
    ASSERT_TRUE(WaitForState(after, TWriteState::Closed));

    ASSERT_EQ(::unlink(after.c_str()), 0);
    EXPECT_TRUE(WaitForState(after, TWriteState::Unknown));
}

// A file of another user that was there before the watch began: nothing tells whether its writer
// is done, so only the longer settle time protects it. Our own file answers a lease at once.
// The settle times are long beside what a loaded machine may take between two steps here.
TEST_F(FaultTableWriter, AFileOfAnotherOwnerPresentAtStartWaitsTheLongerSettle) {
    const std::string file = folder.Write("KTISKU/STARA.TXT", "report\r\n");
    ASSERT_TRUE(test::AgeLastWrite(file, 500ms));
    spy.SetActive(true);
    TSpoolFileReadiness others = OthersFiles(60s);
    const TSpoolFileStatus waiting = others.Check(file);
    EXPECT_EQ(waiting.State, TSpoolFileState::Settling);
    EXPECT_GT(waiting.RetryIn, 30s);
    EXPECT_LE(waiting.RetryIn, 59500ms);

    TSpoolFileReadiness ours(50ms);
    ours.SetUncheckedSettle(60s);
    EXPECT_EQ(ours.Check(file).State, TSpoolFileState::Ready);

    ASSERT_TRUE(test::AgeLastWrite(file, 61s));
    EXPECT_EQ(others.Check(file).State, TSpoolFileState::Ready);
}

// The kernel drops events when its queue overflows: what the watch knew of the writers is then
// out of date, and every file falls back to the settle rule (a paused writer seen before no
// longer counts, rather than a closed one being waited for forever).
TEST_F(FaultTableWriter, AnOverflowFallsBackToTheSettleRule) {
    int maxQueued = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> maxQueued;
    if (maxQueued <= 0 || maxQueued > 200000) GTEST_SKIP() << "inotify queue of " << maxQueued << " events";

    // The watch thread is held in its change report while the queue fills.
    std::mutex mutex;
    std::condition_variable cv;
    bool hold = false, held = false;
    std::vector<std::string> reports;
    TJvDirectoryThread thread(
        {folder.Path(), DirMasks({dmLastWriteChange}), false, "KTISKU", writers},
        [&] {
            std::unique_lock lock(mutex);
            held = hold;
            cv.notify_all();
            cv.wait(lock, [&] { return !hold; });
        },
        [&](const std::string& text) {
            std::lock_guard lock(mutex);
            reports.push_back(text);
        });
    const std::string file = folder / "KTISKU/PAUZA.TXT";
    detail::UniqueFd writer(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(writer.Valid());
    Append(writer.Get(), "half");
    ASSERT_TRUE(WaitForState(file, TWriteState::Writing));

    {
        std::unique_lock lock(mutex);
        hold = true;
    }
    folder.Write("KTISKU/spust.txt", "x");
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, 60s, [&] { return held; }));
    }
    // Two files written in turn: no two events in a row are alike, so the kernel merges none.
    detail::UniqueFd a(::open(folder.Write("KTISKU/a.txt").c_str(), O_WRONLY | O_CLOEXEC));
    detail::UniqueFd b(::open(folder.Write("KTISKU/b.txt").c_str(), O_WRONLY | O_CLOEXEC));
    for (int i = 0; i <= maxQueued / 2 + 8; ++i) {
        Append(a.Get(), "a");
        Append(b.Get(), "b");
    }
    {
        std::unique_lock lock(mutex);
        hold = false;
        cv.notify_all();
    }
    ASSERT_TRUE(WaitForState(file, TWriteState::Unknown));

    ASSERT_TRUE(test::AgeLastWrite(file, 500ms));
    TSpoolFileReadiness readiness = OthersFiles(60s);
    const TSpoolFileStatus status = readiness.Check(file);
    EXPECT_EQ(status.State, TSpoolFileState::Settling);
    EXPECT_GT(status.RetryIn, 30s);
    // The user hears that the watch lost sight, and why: the watch says so right after it forgot
    // the writers, so the word may come a moment after the state the test waited for.
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::lock_guard lock(mutex);
            return !reports.empty();
        },
        60s));
    std::lock_guard lock(mutex);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(Utf8ToAnsi("zahodil")), std::string::npos) << reports[0];
}

// Whoever may write the print folder may rename its KTISKU away and back while another user's
// writer pauses: the watch then cannot vouch for what happened meanwhile, so the paused file falls
// to the settle rule for files nobody watched, never counts as closed, and a writer that goes on
// is seen again.
TEST_F(FaultTableWriter, AFolderSwappedAwayAndBackFallsBackToTheSettleRule) {
    std::vector<std::string> reports;
    spy.OnError = [&](TJvDirectorySpy&, const EJvDirectoryError& e) { reports.push_back(e.what()); };
    // Once the watch let go of the folder (what it knew is forgotten), a new file made there again
    // and again until the watch, back on the folder, sees it.
    int markers = 0;
    const auto watchedAgain = [&] {
        const std::string marker = "KTISKU/znacka" + std::to_string(++markers) + ".txt";
        return WaitUntil([&] { return writers->State(folder.Write(marker, "x"), 1) == TWriteState::Closed; }, 60s,
                         20ms);
    };
    spy.SetActive(true);
    const std::string file = folder / "KTISKU/PAUZA.TXT";
    detail::UniqueFd writer(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(writer.Valid());
    Append(writer.Get(), "two of nine lines\r\n");
    ASSERT_TRUE(WaitForState(file, TWriteState::Writing));

    ASSERT_EQ(::rename((folder / "KTISKU").c_str(), (folder / "JINAM").c_str()), 0);
    ASSERT_EQ(::rename((folder / "JINAM").c_str(), (folder / "KTISKU").c_str()), 0);
    ASSERT_TRUE(WaitForState(file, TWriteState::Unknown));

    ASSERT_TRUE(test::AgeLastWrite(file, 500ms));
    TSpoolFileReadiness readiness = OthersFiles(60s);
    const TSpoolFileStatus status = readiness.Check(file);
    EXPECT_EQ(status.State, TSpoolFileState::Settling);
    EXPECT_GT(status.RetryIn, 30s);
    // Quiet long enough, it is ready as one only its quiet time speaks for: the monitor keeps it
    // after printing until it stayed as printed.
    ASSERT_TRUE(test::AgeLastWrite(file, 61s));
    const TSpoolFileStatus quiet = readiness.Check(file);
    EXPECT_EQ(quiet.State, TSpoolFileState::Ready);
    EXPECT_TRUE(quiet.Unwatched);

    // The folder is watched again: the writer's next line is seen, and so is its close.
    ASSERT_TRUE(watchedAgain());
    Append(writer.Get(), "the rest\r\n");
    ASSERT_TRUE(WaitForState(file, TWriteState::Writing));
    writer.Reset();
    EXPECT_TRUE(WaitForState(file, TWriteState::Closed));
    // Said once, naming the folder that was away; a second swap adds nothing.
    ASSERT_EQ(::rename((folder / "KTISKU").c_str(), (folder / "JINAM").c_str()), 0);
    ASSERT_EQ(::rename((folder / "JINAM").c_str(), (folder / "KTISKU").c_str()), 0);
    ASSERT_TRUE(WaitForState(file, TWriteState::Unknown));
    ASSERT_TRUE(watchedAgain());
    spy.DispatchChanges();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(test::WithoutSlash(folder / "KTISKU") + "]"), std::string::npos) << reports[0];
}

// Whoever may write into a print folder can make thousands of files in a moment and keep none
// open (made read-only, or by mknod): none takes a place among the writers, so a third user's
// report that comes after them is still followed, and the files themselves count as ones nobody
// watched (never as written), to be printed after the longer settle time.
TEST_F(FaultTableWriter, FilesNobodyHoldsOpenTakeNoPlace) {
    spy.SetActive(true);
    constexpr int kFlood = 4100;
    for (int i = 0; i < kFlood; ++i) {
        const std::string name = folder / ("KTISKU/F" + std::to_string(i) + ".DAT");
        if (i % 2 == 0) {
            ASSERT_EQ(::mknod(name.c_str(), S_IFREG | 0644, 0), 0);
        } else {
            ASSERT_TRUE(detail::UniqueFd(::open(name.c_str(), O_CREAT | O_RDONLY | O_CLOEXEC, 0644)).Valid());
        }
    }
    const std::string report = folder / "KTISKU/SESTAVA.TXT";
    detail::UniqueFd writer(::open(report.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(writer.Valid());
    Append(writer.Get(), "line 1 of 9\r\n");
    ASSERT_TRUE(WaitUntil([&] { return writers->State(report, 1) == TWriteState::Writing; }, 20s));
    EXPECT_EQ(writers->Size(), 1u);
    for (int i : {0, 1, kFlood - 2, kFlood - 1})
        EXPECT_EQ(writers->State(folder / ("KTISKU/F" + std::to_string(i) + ".DAT"), 0), TWriteState::Unknown) << i;
}

// A maker that opened its new file and has not written yet holds it as a writer does: the
// readiness check's own looks at it do not count as its maker closing it. A reader closing it
// meanwhile cannot be told from the maker: the file is then one nobody watched, never a closed one.
TEST_F(FaultTableWriter, AFileMadeAndNotYetWrittenStaysItsMakers) {
    spy.SetActive(true);
    TSpoolFileReadiness readiness = OthersFiles(60s);
    const std::string file = folder / "KTISKU/NOVA.TXT";
    detail::UniqueFd maker(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(maker.Valid());
    ASSERT_TRUE(WaitUntil([&] { return writers->State(file, 0) == TWriteState::Writing; }, 60s));
    ASSERT_TRUE(test::AgeLastWrite(file, 61s));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(readiness.Check(file).State, TSpoolFileState::InUse);
    // The watch has seen whatever the checks did: a file made since is seen after them.
    ASSERT_TRUE(WaitForState(folder.Write("KTISKU/znacka.txt", "x"), TWriteState::Closed));
    EXPECT_EQ(writers->State(file, 0), TWriteState::Writing);

    ASSERT_TRUE(detail::UniqueFd(::open(file.c_str(), O_RDONLY | O_CLOEXEC)).Valid());
    ASSERT_TRUE(WaitUntil([&] { return writers->State(file, 0) == TWriteState::Unknown; }, 60s));
    Append(maker.Get(), "report\r\n");
    ASSERT_TRUE(WaitForState(file, TWriteState::Writing));
    maker.Reset();
    ASSERT_TRUE(WaitForState(file, TWriteState::Closed));
    EXPECT_TRUE(WaitUntil([&] { return readiness.Check(file).State == TSpoolFileState::Ready; }, 60s));
}

// One user may keep more files open than the table holds: those that come then are not followed
// (they count as ones nobody watched), and the user hears it once for the folder, naming whose
// files fill the table.
TEST_F(FaultTableWriter, AFullTableIsSaidOnceNamingWhoseFilesFillIt) {
    auto small = std::make_shared<TFileWriters>(4);
    const auto thread = WatchInto(small);
    std::vector<detail::UniqueFd> held;
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        files.push_back(folder / ("KTISKU/W" + std::to_string(i) + ".TXT"));
        held.emplace_back(::open(files.back().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_TRUE(held.back().Valid());
        Append(held.back().Get(), "line\r\n");
    }
    // The first one closed: once the watch saw that, it has seen all the others.
    held.front().Reset();
    ASSERT_TRUE(WaitUntil([&] { return small->State(files[0], 1) == TWriteState::Closed; }, 60s));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(small->State(files[i], 1), TWriteState::Writing) << i;
    for (int i = 4; i < 6; ++i) EXPECT_EQ(small->State(files[i], 1), TWriteState::Unknown) << i;

    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("[" + test::WithoutSlash(folder.Path()) + "]"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(Utf8ToAnsi("souborů uživatele " + UserName(::geteuid()) + ":")), std::string::npos)
        << reports[0];
    EXPECT_NE(reports[0].find(UnwatchedHoldText()), std::string::npos) << reports[0];
}

// A colleague who may write into a shared print folder makes more files there than the watch's
// table holds and keeps them all open, for reading only; then a third user's report comes. The
// colleague crowds out only his own files: the report is followed while its writer holds it, and
// the user hears once whose files fill the table, never that they are open for writing.
TEST_F(FaultTableWriter, AUserHoldingFilesOpenCrowdsOutOnlyHisOwn) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    constexpr int kTable = 16;
    auto small = std::make_shared<TFileWriters>(kTable);
    const auto thread = WatchInto(small);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((folder / "KTISKU").c_str(), 01777), 0);
    const auto flood = [&](int i) { return folder / ("KTISKU/C" + std::to_string(i) + ".TXT"); };
    test::HoldingAsUser colleague(test::kOtherUser, [&] {
        for (int i = 0; i < kTable + 4; ++i) {
            if (::open(flood(i).c_str(), O_CREAT | O_RDONLY, 0644) < 0) return 2;  // held until released
        }
        return 0;
    });
    ASSERT_TRUE(WaitUntil([&] { return small->Size() == kTable || colleague.Failed(); }, 60s));
    ASSERT_FALSE(colleague.Failed());

    const std::string report = folder / "KTISKU/SESTAVA.TXT";
    test::HoldingAsUser writer(test::kFileOwner, [&] {
        const int fd = ::open(report.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);  // held until released
        return fd >= 0 && ::write(fd, "radek 1\r\n", 9) == 9 ? 0 : 2;
    });
    EXPECT_TRUE(WaitUntil([&] { return small->State(report, 9) == TWriteState::Writing || writer.Failed(); }, 20s));
    EXPECT_EQ(small->State(report, 9), TWriteState::Writing);
    EXPECT_EQ(small->Size(), static_cast<std::size_t>(kTable));
    EXPECT_EQ(writer.Release(), 0);
    EXPECT_TRUE(WaitUntil([&] { return small->State(report, 9) == TWriteState::Closed; }, 60s));
    EXPECT_EQ(colleague.Release(), 0);

    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(Utf8ToAnsi("souborů uživatele " + UserName(test::kOtherUser) + ":")), std::string::npos)
        << reports[0];
    EXPECT_EQ(reports[0].find(Utf8ToAnsi("pro zápis")), std::string::npos) << reports[0];
}

// Full of open files, the table is shared among their owners: a newcomer below his share takes
// the place of a file of the owner holding the most (one never written first); one at his share
// gets none. Each refusal or let-go names the owner who crowds the table.
TEST_F(FaultTableWriter, AFullTableIsSharedAmongTheOwnersOfOpenFiles) {
    TFileWriters table(4);
    const auto made = [&](const std::string& path, uid_t owner) {
        table.Created(path, owner);
        return table.Opened(path);
    };
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(made("/s/c" + std::to_string(i), 7));
    EXPECT_TRUE(table.Modified("/s/written", 7));  // his only file written to
    EXPECT_EQ(table.Share(7), 4u);
    const TFileWriters::TPlace refused = made("/s/c9", 7);
    EXPECT_FALSE(refused.Taken);
    EXPECT_EQ(refused.Crowding, 7u);

    const TFileWriters::TPlace first = made("/s/report1", 9);
    EXPECT_TRUE(first.Taken);
    EXPECT_EQ(first.Crowding, 7u);
    EXPECT_EQ(table.Share(9), 2u);
    EXPECT_TRUE(table.Modified("/s/report2", 9));
    const TFileWriters::TPlace third = table.Modified("/s/report3", 9);  // at his share now
    EXPECT_FALSE(third.Taken);
    EXPECT_EQ(third.Crowding, 9u);

    EXPECT_EQ(table.Size(), 4u);
    EXPECT_EQ(table.State("/s/written", 1), TWriteState::Writing);
    EXPECT_EQ(table.State("/s/report1", 0), TWriteState::Writing);
    EXPECT_EQ(table.State("/s/report2", 1), TWriteState::Writing);
    EXPECT_EQ(table.State("/s/report3", 1), TWriteState::Unknown);
    // A renamed file keeps its owner: his share stays full.
    const std::optional<TFileWriters::TEntry> moved = table.Take("/s/report2");
    ASSERT_TRUE(moved);
    EXPECT_TRUE(table.Put("/s/renamed", *moved));
    EXPECT_FALSE(table.Modified("/s/report4", 9).Taken);
}

// Anyone who may write into a print folder may fill it with links (or pipes): none takes a place
// in the writers table, which is kept for files.
TEST_F(FaultTableWriter, LinksAndPipesTakeNoPlaceInTheWriterTable) {
    TJvDirectoryThread thread({folder.Path(), DirMasks({dmLastWriteChange}), false, "KTISKU", writers}, nullptr,
                              nullptr);
    for (int i = 0; i < 50; ++i) {
        const std::string link = folder / ("KTISKU/L" + std::to_string(i) + ".TXT");
        ASSERT_EQ(::symlink(i % 2 ? "/etc/hostname" : "nowhere", link.c_str()), 0);
    }
    ASSERT_EQ(::mkfifo((folder / "KTISKU/ROURA.TXT").c_str(), 0666), 0);
    const std::string file = folder.Write("KTISKU/SESTAVA.TXT", "radek");
    ASSERT_TRUE(WaitForState(file, TWriteState::Closed));
    EXPECT_EQ(writers->Size(), 1u);
}

TEST_F(FaultTableWriter, TheWriterTableStaysBoundedClosedFilesGoingFirst) {
    TFileWriters table(3);
    table.Modified("/s/writing");
    table.Closed("/s/one");
    table.Closed("/s/two");
    table.Modified("/s/another");  // full: the closed files make room
    EXPECT_EQ(table.State("/s/writing", 1), TWriteState::Writing);
    EXPECT_EQ(table.State("/s/one", 1), TWriteState::Unknown);
    EXPECT_EQ(table.State("/s//another/", 1), TWriteState::Writing);
    table.Created("/s/made", 0);
    EXPECT_TRUE(table.Opened("/s/made"));
    EXPECT_FALSE(table.Modified("/s/third"));  // full of writers: the new file is not taken, no writer goes
    EXPECT_EQ(table.Size(), 3u);
    EXPECT_EQ(table.State("/s/writing", 1), TWriteState::Writing);
    EXPECT_EQ(table.State("/s/third", 1), TWriteState::Unknown);
    // Made and still empty counts as written; made with content came by a link.
    table.Removed("/s/another");
    EXPECT_EQ(table.State("/s/made", 0), TWriteState::Writing);
    EXPECT_EQ(table.State("/s/made", 10), TWriteState::Unknown);
    table.ForgetFolder("/s/");
    EXPECT_EQ(table.Size(), 0u);
}

TEST_F(FaultTableWriter, TheUncheckedSettleSettingIsClampedToSaneTimes) {
    EXPECT_EQ(UncheckedSpoolSettle(1000.0), 1000ms);
    EXPECT_EQ(UncheckedSpoolSettle(0.0), kDefaultSpoolSettle);
    EXPECT_EQ(UncheckedSpoolSettle(-5.0), kDefaultSpoolSettle);
    EXPECT_EQ(UncheckedSpoolSettle(1e12), 60000ms);
    EXPECT_EQ(UncheckedSpoolSettle(std::nan("")), kDefaultUncheckedSettle);
}

}  // namespace
}  // namespace sg
