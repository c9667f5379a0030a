#include "platform/spool/TJournaledPrinterSystem.h"

#include "platform/printing/PrinterError.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::CupsTestServer;

// The scheduler as seen through a connection that loses answers: to the making of a job (which is
// made all the same), or to the end of a document (which arrives all the same), and always to a
// cancel (which never arrives), or only that.
class TLostAnswers final : public IPrinterSystem {
public:
    enum class TLost { JobMade, DocumentEnd, Cancel };
    TLostAnswers(IPrinterSystem& scheduler, TLost lost) : scheduler_(scheduler), lost_(lost) {}

    std::vector<TPrinterQueue> Queues() override { return scheduler_.Queues(); }
    std::string DefaultQueue() override { return scheduler_.DefaultQueue(); }
    TQueueAttributes Attributes(const std::string& queue) override { return scheduler_.Attributes(queue); }
    std::string Scheduler() override { return scheduler_.Scheduler(); }
    TJobFate AskJob(const std::string& scheduler, const std::string& queue, int id, const std::string& title) override {
        return scheduler_.AskJob(scheduler, queue, id, title);
    }
    int FindJob(const std::string& scheduler, const std::string& queue, const std::string& uuid) override {
        return scheduler_.FindJob(scheduler, queue, uuid);
    }
    std::unique_ptr<IPrintJob> StartJob(const std::string& queue, const TJobTicket& ticket) override {
        class TJob final : public IPrintJob {
        public:
            explicit TJob(std::unique_ptr<IPrintJob> job) : job_(std::move(job)) {}
            int Id() const override { return job_->Id(); }
            void Write(std::string_view data) override { job_->Write(data); }
            void Finish() override {
                job_->Finish();
                throw PrinterError("no answer", "Kasa", true);
            }
            bool Cancel() noexcept override { return false; }

        private:
            std::unique_ptr<IPrintJob> job_;
        };
        std::unique_ptr<IPrintJob> job = scheduler_.StartJob(queue, ticket);
        if (lost_ == TLost::Cancel) return job;
        if (lost_ == TLost::JobMade) {
            made.push_back(job->Id());
            held_.push_back(std::move(job));
            throw PrinterError("no answer", queue, true);  // leaves the job held, empty
        }
        return std::make_unique<TJob>(std::move(job));
    }

    std::vector<int> made;  // jobs made whose answer was lost

private:
    IPrinterSystem& scheduler_;
    TLost lost_;
    std::vector<std::unique_ptr<IPrintJob>> held_;
};

class JournaledPrinterSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
        cups = std::make_unique<CupsTestServer>();
        cups->AddRawQueue("Kasa");
        fs::create_directories(folder / "run");
        folder.Write("A.TXT", "Faktura\r\n");
    }

    // One job of the file, as the engine sends it.
    int Send(const std::string& text) {
        return SubmitDocument(printers, "Kasa", {"Spoolgate: A.TXT", std::string(kRawDocument), {}}, text);
    }
    TFileIdentity Read() const { return TFileIdentity::Of(folder / "A.TXT"); }
    // The ticket of a job made with the mark, as the journal's own jobs are.
    static TJobTicket Marked(TJobTicket ticket, const std::string& mark) {
        ticket.options.push_back({"job-uuid", mark});
        return ticket;
    }
    // The documents that reached the backend, in the order of their jobs.
    std::vector<std::string> Captured() {
        std::vector<std::string> documents;
        for (const int id : cups->CapturedJobIds("Kasa")) documents.push_back(cups->WaitForJob("Kasa", id).data);
        return documents;
    }

    test::ScratchFolder folder{"journaled"};
    std::unique_ptr<CupsTestServer> cups;
    TCupsPrinterSystem system;
    TJournaledPrinterSystem printers{system, folder / "run"};
};

// What the scheduler says of a job, by the state the job is in.
TEST_F(JournaledPrinterSystemTest, TheSchedulerTellsWhetherAJobHasItsDocument) {
    const std::string title = "Spoolgate: A.TXT";
    const TJobTicket ticket{title, std::string(kRawDocument), {}};
    const std::string here = system.Scheduler();
    const auto ask = [&](int id) { return system.AskJob(here, "Kasa", id, title); };

    const std::unique_ptr<IPrintJob> empty = system.StartJob("Kasa", ticket);
    EXPECT_EQ(ask(empty->Id()), TJobFate::Empty);
    EXPECT_TRUE(system.CancelJob(here, "Kasa", empty->Id()));
    EXPECT_EQ(ask(empty->Id()), TJobFate::Ended);
    EXPECT_FALSE(system.CancelJob(here, "Kasa", empty->Id()));  // already withdrawn
    EXPECT_TRUE(cups->ActiveJobIds("Kasa").empty());

    const int printed = SubmitDocument(system, "Kasa", ticket, "Faktura\r\n");
    cups->WaitForJob("Kasa", printed);
    EXPECT_EQ(ask(printed), TJobFate::Received);
    // Its number is another job's now: ours left the history, printed or not.
    EXPECT_EQ(system.AskJob(here, "Kasa", printed, "Spoolgate: B.TXT"), TJobFate::Unknown);
    cups->DisableQueue("Kasa");
    EXPECT_EQ(ask(SubmitDocument(system, "Kasa", ticket, "Faktura\r\n")), TJobFate::Received);  // waits to print
    EXPECT_EQ(ask(printed + 1000), TJobFate::Unknown);  // gone from the history: printed or cancelled
    const std::unique_ptr<IPrintJob> last = system.StartJob("Kasa", ticket);
    cups->Stop();
    EXPECT_THROW(ask(printed), PrinterError);
    EXPECT_FALSE(last->Cancel());  // the cancel never reached it
}

// The second of three copies refused: printed again, the file sends the second and third only.
TEST_F(JournaledPrinterSystemTest, AFileSentAgainSkipsTheJobsAlreadyTaken) {
    int first = 0;
    {
        const TJournaledPrinterSystem::TFileScope scope(&printers, folder / "A.TXT", Read());
        first = Send("copy 1");
        cups->RejectJobs("Kasa");
        try {
            Send("copy 2");
            ADD_FAILURE() << "a refusing queue took the job";
        } catch (const PrinterError& error) {
            EXPECT_FALSE(error.Unanswered());  // refused: nothing to ask after
        }
    }
    cups->AcceptJobs("Kasa");
    {
        const TJournaledPrinterSystem::TFileScope scope(&printers, folder / "A.TXT", Read());
        EXPECT_EQ(Send("copy 1"), first);
        Send("copy 2");
        Send("copy 3");
    }
    // Outside a file, every job goes.
    cups->WaitForJob("Kasa", Send("other"));
    EXPECT_EQ(Captured(), (std::vector<std::string>{"copy 1", "copy 2", "copy 3", "other"}));
}

// Jobs left by programs that ended: one whose number was not noted yet (found by its mark) and one
// that waits empty are cancelled and sent again; one that has its document counts. Another
// program's job of the same title, still waiting for the document it is sending, is not theirs:
// it stays, and prints.
TEST_F(JournaledPrinterSystemTest, JobsLeftOpenAreAskedAfter) {
    using TJobState = TJobJournal::TJobState;
    const TJobTicket ticket{"Spoolgate: A.TXT", std::string(kRawDocument), {}};
    const std::string mark = NewJobUuid();
    const std::unique_ptr<IPrintJob> unnumbered = system.StartJob("Kasa", Marked(ticket, mark));
    const std::unique_ptr<IPrintJob> streaming = system.StartJob("Kasa", ticket);
    const std::unique_ptr<IPrintJob> empty = system.StartJob("Kasa", ticket);
    const int sent = SubmitDocument(system, "Kasa", ticket, "copy 3");
    TJobJournal journal(folder / "run");
    const auto note = [&](int ordinal, int id, TJobState state, const std::string& uuid) {
        journal.PrinterJob(folder / "A.TXT", Read(),
                           {ordinal, id, state, system.Scheduler(), "Kasa", ticket.title, uuid});
    };
    note(1, 0, TJobState::Creating, mark);
    note(2, empty->Id(), TJobState::Created, NewJobUuid());
    note(3, sent, TJobState::Created, NewJobUuid());
    {
        const TJournaledPrinterSystem::TFileScope scope(&printers, folder / "A.TXT", Read());
        Send("copy 1");
        const int again = Send("copy 2");
        EXPECT_EQ(Send("copy 3"), sent);
        cups->WaitForJob("Kasa", again);
    }
    EXPECT_EQ(cups->JobState(unnumbered->Id()), "canceled");
    EXPECT_EQ(cups->JobState(empty->Id()), "canceled");
    streaming->Write("other");
    streaming->Finish();
    cups->WaitForJob("Kasa", streaming->Id());
    EXPECT_EQ(Captured(), (std::vector<std::string>{"other", "copy 3", "copy 1", "copy 2"}));  // in the order made
    EXPECT_TRUE(cups->WaitUntilIdle("Kasa"));
}

// A job left before its number was known, found waiting empty, counts as withdrawn only once the
// scheduler confirmed its cancel: until then the file stops with the reason at each try and sends
// nothing beside it; once the cancel goes through, the file is sent once.
TEST_F(JournaledPrinterSystemTest, ALeftJobCountsWithdrawnOnlyOnceItsCancelWentThrough) {
    using TJobState = TJobJournal::TJobState;
    const TJobTicket ticket{"Spoolgate: A.TXT", std::string(kRawDocument), {}};
    const std::string mark = NewJobUuid();
    const std::unique_ptr<IPrintJob> left = system.StartJob("Kasa", Marked(ticket, mark));
    TJobJournal journal(folder / "run");
    journal.PrinterJob(folder / "A.TXT", Read(),
                       {1, 0, TJobState::Creating, system.Scheduler(), "Kasa", ticket.title, mark});
    TLostAnswers lost(system, TLostAnswers::TLost::Cancel);
    TJournaledPrinterSystem deaf(lost, folder / "run");
    for (int tries = 0; tries < 2; ++tries) {
        const TJournaledPrinterSystem::TFileScope scope(&deaf, folder / "A.TXT", Read());
        EXPECT_THROW(SubmitDocument(deaf, "Kasa", ticket, "copy 1"), PrinterError);
    }
    EXPECT_EQ(journal.Find(Read())->Jobs.at(1).State, TJobState::Created);
    EXPECT_EQ(journal.Find(Read())->Jobs.at(1).Id, left->Id());
    EXPECT_EQ(cups->ActiveJobIds("Kasa"), std::vector<int>{left->Id()});
    {
        const TJournaledPrinterSystem::TFileScope scope(&printers, folder / "A.TXT", Read());
        cups->WaitForJob("Kasa", Send("copy 1"));
    }
    EXPECT_EQ(cups->JobState(left->Id()), "canceled");
    EXPECT_EQ(Captured(), std::vector<std::string>{"copy 1"});
}

// A job whose end went unanswered and whose cancel never arrived may print: it is asked after, not
// sent again (here it had its document, so the file's copy counts).
TEST_F(JournaledPrinterSystemTest, AFailedJobWhoseCancelWasNotConfirmedIsAskedAfter) {
    TLostAnswers lost(system, TLostAnswers::TLost::DocumentEnd);
    TJournaledPrinterSystem lossy(lost, folder / "run");
    const TJobTicket ticket{"Spoolgate: A.TXT", std::string(kRawDocument), {}};
    int first = 0;
    {
        const TJournaledPrinterSystem::TFileScope scope(&lossy, folder / "A.TXT", Read());
        std::unique_ptr<IPrintJob> job = lossy.StartJob("Kasa", ticket);
        first = job->Id();
        job->Write("copy 1");
        EXPECT_THROW(job->Finish(), PrinterError);
    }
    {
        const TJournaledPrinterSystem::TFileScope scope(&printers, folder / "A.TXT", Read());
        EXPECT_EQ(Send("copy 1"), first);
    }
    cups->WaitForJob("Kasa", first);
    EXPECT_EQ(Captured(), std::vector<std::string>{"copy 1"});
}

// Create-Job went unanswered (the scheduler was silent for a while), but the scheduler made the job:
// the file's next try finds it by its mark, cancels it, and sends the file once.
TEST_F(JournaledPrinterSystemTest, AJobMadeWithoutAnAnswerIsCancelledAtTheNextTry) {
    TLostAnswers lost(system, TLostAnswers::TLost::JobMade);
    TJournaledPrinterSystem silent(lost, folder / "run");
    {
        const TJournaledPrinterSystem::TFileScope scope(&silent, folder / "A.TXT", Read());
        EXPECT_THROW(SubmitDocument(silent, "Kasa", {"Spoolgate: A.TXT", std::string(kRawDocument), {}}, "copy 1"),
                     PrinterError);
    }
    ASSERT_EQ(lost.made.size(), 1u);
    EXPECT_EQ(cups->ActiveJobIds("Kasa"), lost.made);  // held, empty
    {
        const TJournaledPrinterSystem::TFileScope scope(&printers, folder / "A.TXT", Read());
        cups->WaitForJob("Kasa", Send("copy 1"));
    }
    EXPECT_EQ(cups->JobState(lost.made.front()), "canceled");
    EXPECT_EQ(Captured(), std::vector<std::string>{"copy 1"});
    EXPECT_TRUE(cups->WaitUntilIdle("Kasa"));
}

// The journal cannot take the record of a job about to be made (the disk just filled): nothing
// reaches the scheduler, the file's print stops with the reason, and the next try sends it once.
TEST_F(JournaledPrinterSystemTest, AJobThatCannotBeJournaledIsNotSent) {
    const fs::path journal = fs::path(folder / "run") / TJobJournal::kFileName;
    TJobJournal(folder / "run");
    {
        const TJournaledPrinterSystem::TFileScope scope(&printers, folder / "A.TXT", Read());
        const test::FileSizeLimit full(static_cast<off_t>(fs::file_size(journal)) + 20);
        EXPECT_THROW(Send("copy 1"), IoError);
    }
    EXPECT_TRUE(cups->ActiveJobIds("Kasa").empty());
    {
        const TJournaledPrinterSystem::TFileScope scope(&printers, folder / "A.TXT", Read());
        cups->WaitForJob("Kasa", Send("copy 1"));
    }
    EXPECT_EQ(Captured(), std::vector<std::string>{"copy 1"});
}

// A job the scheduler no longer knows (purged from its history) may have printed or not: the file is
// neither sent again nor counted printed, and asked after again at its next try. At the start, such
// a job of a gone file is settled (its record then goes), and neither it nor a scheduler that cannot
// be asked stops the settling of the others.
TEST_F(JournaledPrinterSystemTest, AJobTheSchedulerNoLongerKnowsKeepsTheFileUnprinted) {
    using TJobState = TJobJournal::TJobState;
    const TJobTicket ticket{"Spoolgate: A.TXT", std::string(kRawDocument), {}};
    const int byHand = SubmitDocument(system, "Kasa", ticket, "copy 1");
    cups->WaitForJob("Kasa", byHand);
    const int purged = byHand + 1000;
    TJobJournal journal(folder / "run");
    journal.PrinterJob(folder / "A.TXT", Read(),
                       {1, purged, TJobState::Created, system.Scheduler(), "Kasa", ticket.title, ""});
    for (int tries = 0; tries < 2; ++tries) {
        const TJournaledPrinterSystem::TFileScope scope(&printers, folder / "A.TXT", Read());
        EXPECT_THROW(Send("copy 1"), PrinterError);
    }
    EXPECT_EQ(journal.Find(Read())->Jobs.at(1).State, TJobState::Created);
    EXPECT_EQ(Captured().size(), 1u);  // only the job sent by hand above

    // Files gone since: one job unknown, the other waiting empty.
    const std::unique_ptr<IPrintJob> empty = system.StartJob("Kasa", ticket);
    TFileIdentity gone;
    gone.Device = 1;
    gone.Size = 40;
    gone.Inode = 5;  // settled first: its scheduler cannot be reached
    journal.PrinterJob(folder / "GONE.TXT", gone,
                       {1, purged, TJobState::Created, folder / "no-scheduler", "Kasa", ticket.title, ""});
    for (const auto& [inode, id] : {std::pair{10, purged}, std::pair{20, empty->Id()}}) {
        gone.Inode = static_cast<ino_t>(inode);
        journal.PrinterJob(folder / "GONE.TXT", gone,
                           {1, id, TJobState::Created, system.Scheduler(), "Kasa", ticket.title, ""});
    }
    printers.SettleLeftJobs();
    EXPECT_EQ(cups->JobState(empty->Id()), "canceled");
    gone.Inode = 10;
    EXPECT_EQ(journal.Find(gone)->Jobs.at(1).State, TJobState::Withdrawn);
    gone.Inode = 5;
    EXPECT_EQ(journal.Find(gone)->Jobs.at(1).State, TJobState::Created);
}

}  // namespace
}  // namespace sg
