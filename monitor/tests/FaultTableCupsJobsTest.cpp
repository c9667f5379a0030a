// Printer jobs under kills, on the real Spoolgate program and the tests' private CUPS: a monitor
// killed between two steps of a CUPS job, its copies included, and started again, prints each
// spool file exactly as often as its folder asks, and leaves no job behind in the queue. The kill
// comes where the test wants it: the monitor waits at a named point for a lock the test holds
// (SPOOLGATE_PAUSE_AT), or for the journal, which the test holds locked.
#include "platform/printing/TCupsPrinterSystem.h"
#include "platform/spool/TJobJournal.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/DroppingScheduler.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/MonitorProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SkipRules.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::HeldLock;
using test::WaitUntil;

// Generous: a loaded machine, and a pass every second.
constexpr auto kWaitLimit = 60s;
constexpr const char* kJobsQueue = "Kasa";

class FaultTableCupsJobs : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty())
            SG_SKIP_MISSING_TOOL() << why;
        cups_ = std::make_unique<test::CupsTestServer>();
        cups_->AddRawQueue(kJobsQueue);
    }
    void TearDown() override {
        monitor_.Kill();
        if (HasFailure()) scratch_.Keep();
    }

    // The print folder prints on the queue, so many copies of each file, with a pass every second.
    void Settings(int copies) const {
        const fs::path file = installation_.WriteSettings(kJobsQueue, 1);
        std::string text = test::ReadAll(file.string());
        const std::string once = "#0#0#0#0#1\r\n";
        text.replace(text.find(once), once.size(), "#0#0#0#0#" + std::to_string(copies) + "\r\n");
        std::ofstream(file, std::ios::binary) << text;
    }
    // The monitor; pausing at a point ("job-created", "document-sent") for the lock on PauseLock.
    void StartMonitor(const std::string& pauseAt = {}) {
        if (pauseAt.empty())
            monitor_.Start();
        else
            monitor_.StartPausedAt(pauseAt, PauseLock());
    }
    void StopMonitor() { EXPECT_TRUE(monitor_.Stop(kWaitLimit).has_value()) << Errors(); }

    fs::path PauseLock() const { return installation_.Root() / "pause.lock"; }
    fs::path Journal() const { return installation_.Root() / "run/spoolgate" / TJobJournal::kFileName; }
    fs::path Spool(const std::string& name) const { return installation_.Spool("prodej", name); }
    void Drop(const std::string& name) const {
        std::ofstream(Spool(name), std::ios::binary) << "Faktura " << name << " za sluzby\r\n\x0c";
    }
    // How many jobs of the file reached the queue's backend.
    std::size_t Printed(const std::string& name) {
        std::size_t count = 0;
        for (const int id : cups_->CapturedJobIds(kJobsQueue)) {
            count += cups_->WaitForJob(kJobsQueue, id).data.find("Faktura " + name) != std::string::npos;
        }
        return count;
    }
    // The file is gone and the queue holds no job.
    bool Done(const std::string& name) const {
        return !fs::exists(Spool(name)) && cups_->ActiveJobIds(kJobsQueue).empty();
    }
    std::string Errors() const { return monitor_.Errors() + cups_->LogTail(); }

    test::ScratchFolder scratch_{"cjb"};
    test::MonitorInstallation installation_{scratch_.Root(), {"prodej"}};
    test::MonitorProcess monitor_{installation_, SG_SPOOLGATE_PROGRAM};
    std::unique_ptr<test::CupsTestServer> cups_;
};

// The monitor killed at a point of its first job; the copies of the file's folder.
struct KillRow {
    const char* name;
    const char* point;
    int copies;
};

void PrintTo(const KillRow& row, std::ostream* out) { *out << row.name; }

class CupsJobKills : public FaultTableCupsJobs, public ::testing::WithParamInterface<KillRow> {};

TEST_P(CupsJobKills, PrintedAsOftenAsAskedNoJobLeft) {
    if (const std::string why = test::PausePointsUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
    const KillRow& row = GetParam();
    Settings(row.copies);
    {
        const HeldLock pause(PauseLock());
        StartMonitor(row.point);
        Drop("A.TXT");
        const bool paused = WaitUntil([&] { return test::FileLockListed(PauseLock().string(), true); }, kWaitLimit);
        monitor_.Kill();
        ASSERT_TRUE(paused) << "the monitor never reached " << row.point << "\n" << Errors();
    }
    StartMonitor();
    EXPECT_TRUE(WaitUntil([&] { return Done("A.TXT"); }, 3 * kWaitLimit)) << Errors();
    StopMonitor();
    EXPECT_EQ(Printed("A.TXT"), static_cast<std::size_t>(row.copies)) << Errors();
    EXPECT_TRUE(cups_->ActiveJobIds(kJobsQueue).empty()) << Errors();
}

const KillRow kKillRows[] = {
    // The job exists, empty: it is cancelled and the file sent again.
    {"JobCreated", "job-created", 1},
    // The scheduler has the document: the file is deleted, not sent again.
    {"DocumentSent", "document-sent", 1},
    // The first copy's job exists, empty: all three copies are sent.
    {"JobCreatedThreeCopies", "job-created", 3},
    // The first copy is printed: the other two follow, not three more.
    {"DocumentSentThreeCopies", "document-sent", 3},
};

INSTANTIATE_TEST_SUITE_P(FaultTable, CupsJobKills, ::testing::ValuesIn(kKillRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Killed while it waits to note its job (the journal is locked): its copies are sent once in all.
TEST_F(FaultTableCupsJobs, KilledWhileItWaitsForTheJournalItSendsTheCopiesOnce) {
    Settings(3);
    StartMonitor();
    // A first file: the monitor's start and its first job are over, its journals open.
    Drop("A.TXT");
    ASSERT_TRUE(WaitUntil([&] { return Done("A.TXT") && Printed("A.TXT") == 3; }, kWaitLimit)) << Errors();
    {
        const HeldLock journal(Journal());
        Drop("B.TXT");
        const bool waiting = WaitUntil([&] { return test::FileLockListed(Journal().string(), true); }, kWaitLimit);
        monitor_.Kill();
        ASSERT_TRUE(waiting) << Errors();
    }
    StartMonitor();
    EXPECT_TRUE(WaitUntil([&] { return Done("B.TXT"); }, 3 * kWaitLimit)) << Errors();
    StopMonitor();
    EXPECT_EQ(Printed("B.TXT"), 3u) << Errors();
}

// Jobs that killed programs left waiting empty for files that are gone since: the monitor's start
// cancels them, whether their number was noted or not. Each job has a title of its own, so that
// the job with a number is cancelled by its number and the other by the number its mark finds,
// neither by the other's way.
TEST_F(FaultTableCupsJobs, EmptyJobsLeftForGoneFilesAreCancelledAtTheStart) {
    Settings(1);
    TCupsPrinterSystem system;
    const std::string mark = NewJobUuid();
    const TJobTicket numberedTicket{"Spoolgate: GONE.TXT (1)", std::string(kRawDocument), {}};
    const TJobTicket unnumberedTicket{"Spoolgate: GONE.TXT (2)", std::string(kRawDocument), {{"job-uuid", mark}}};
    const std::unique_ptr<IPrintJob> numbered = system.StartJob(kJobsQueue, numberedTicket);
    const std::unique_ptr<IPrintJob> unnumbered = system.StartJob(kJobsQueue, unnumberedTicket);
    const fs::path room = installation_.MonitorRoom();
    TJobJournal journal(room.string());
    const TFileIdentity gone{.Device = 1, .Inode = 4242, .Size = 40};  // a file no longer there
    using TJobState = TJobJournal::TJobState;
    for (const auto& [ordinal, id, state, title, uuid] :
         {std::tuple{1, numbered->Id(), TJobState::Created, numberedTicket.title, NewJobUuid()},
          std::tuple{2, 0, TJobState::Creating, unnumberedTicket.title, mark}}) {
        journal.PrinterJob(Spool("GONE.TXT"), gone, {ordinal, id, state, system.Scheduler(), kJobsQueue, title, uuid});
    }
    ASSERT_EQ(cups_->ActiveJobIds(kJobsQueue).size(), 2u);

    StartMonitor();
    EXPECT_TRUE(WaitUntil([&] { return cups_->ActiveJobIds(kJobsQueue).empty(); }, kWaitLimit)) << Errors();
    StopMonitor();
    EXPECT_EQ(cups_->JobState(numbered->Id()), "canceled");
    EXPECT_EQ(cups_->JobState(unnumbered->Id()), "canceled");
}

// Jobs left for gone files on a scheduler host that drops every packet: the monitor's start asks
// about them, each connect waiting for an answer that never comes. -U ends the monitor within a
// second or two, not the ten seconds of a connect for each job, and the jobs stay noted as they
// were, to be asked about at the next start.
TEST_F(FaultTableCupsJobs, EndsAtOnceWhileItsLeftJobsWaitForAHostThatDropsPackets) {
    Settings(1);
    const test::DroppingScheduler dropping;
    const fs::path room = installation_.MonitorRoom();
    TJobJournal journal(room.string());
    TFileIdentity gone{.Device = 1, .Inode = 0, .Size = 40};
    for (int inode : {4242, 4243, 4244}) {
        gone.Inode = static_cast<ino_t>(inode);
        journal.PrinterJob(
            Spool("GONE.TXT"), gone,
            {1, inode, TJobJournal::TJobState::Created, dropping.Address(), kJobsQueue, "Spoolgate: GONE.TXT"});
    }

    StartMonitor();
    ASSERT_TRUE(WaitUntil([&] { return dropping.Connecting(monitor_->Pid()); }, kWaitLimit)) << Errors();
    const auto asked = std::chrono::steady_clock::now();
    StopMonitor();
    // Loosely: far above the second it takes, far below a connect of ten seconds for each job.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 8s) << Errors();
    for (int inode : {4242, 4243, 4244}) {
        gone.Inode = static_cast<ino_t>(inode);
        EXPECT_EQ(journal.Find(gone)->Jobs.at(1).State, TJobJournal::TJobState::Created);
    }
}

// A file whose job the scheduler no longer knows (gone from its history): it may have printed, so
// the file is neither printed again nor deleted, and the error list says so once, however many
// tries meet it.
TEST_F(FaultTableCupsJobs, AFileWhoseJobTheSchedulerForgotStaysAndIsSaidOnce) {
    Settings(1);
    Drop("A.TXT");
    TCupsPrinterSystem system;
    const fs::path room = installation_.MonitorRoom();
    TJobJournal(room.string())
        .PrinterJob(Spool("A.TXT"), TFileIdentity::Of(Spool("A.TXT")),
                    {1, 4242, TJobJournal::TJobState::Created, system.Scheduler(), kJobsQueue, "Spoolgate: A.TXT", ""});

    StartMonitor();
    const std::string said = "Nelze zjistit, zda se tisková úloha 4242";
    const auto times = [&] {
        const std::string errors = Errors();
        std::size_t count = 0;
        for (std::size_t at = errors.find(said); at != std::string::npos; at = errors.find(said, at + 1)) ++count;
        return count;
    };
    ASSERT_TRUE(WaitUntil([&] { return times() > 0; }, kWaitLimit)) << Errors();
    std::this_thread::sleep_for(8s);  // the tries after 2, 4 and 8 s
    StopMonitor();
    EXPECT_EQ(times(), 1u) << Errors();
    EXPECT_TRUE(fs::exists(Spool("A.TXT")));
    EXPECT_EQ(Printed("A.TXT"), 0u);
    EXPECT_TRUE(cups_->ActiveJobIds(kJobsQueue).empty());
}

// A queue that refuses the second copy's job: once it takes jobs again, the copies not yet printed
// follow, and only those.
TEST_F(FaultTableCupsJobs, CopiesGoOnAfterARefusedJobWithoutStartingAgain) {
    if (const std::string why = test::PausePointsUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
    Settings(3);
    {
        const HeldLock pause(PauseLock());
        StartMonitor("document-sent");
        Drop("A.TXT");
        ASSERT_TRUE(WaitUntil([&] { return test::FileLockListed(PauseLock().string(), true); }, kWaitLimit))
            << Errors();
        cups_->RejectJobs(kJobsQueue);
    }
    ASSERT_TRUE(WaitUntil([&] { return Errors().find("nepřijala tiskovou úlohu") != std::string::npos; }, kWaitLimit))
        << Errors();
    cups_->AcceptJobs(kJobsQueue);
    EXPECT_TRUE(WaitUntil([&] { return Done("A.TXT"); }, 3 * kWaitLimit)) << Errors();
    StopMonitor();
    EXPECT_EQ(Printed("A.TXT"), 3u) << Errors();
}

}  // namespace
}  // namespace sg
