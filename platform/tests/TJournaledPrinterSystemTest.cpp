#include "platform/spool/TJournaledPrinterSystem.h"

#include "platform/printing/PrinterError.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace sg {
namespace {

namespace fs = std::filesystem;
using test::CupsTestServer;

class JournaledPrinterSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = CupsTestServer::UnavailableReason(); !why.empty()) GTEST_SKIP() << why;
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
    system.CancelJob(here, "Kasa", empty->Id());
    EXPECT_EQ(ask(empty->Id()), TJobFate::Ended);
    EXPECT_TRUE(cups->ActiveJobIds("Kasa").empty());

    const int printed = SubmitDocument(system, "Kasa", ticket, "Faktura\r\n");
    cups->WaitForJob("Kasa", printed);
    EXPECT_EQ(ask(printed), TJobFate::Received);
    EXPECT_EQ(system.AskJob(here, "Kasa", printed, "Spoolgate: B.TXT"), TJobFate::Ended);  // not that job
    cups->DisableQueue("Kasa");
    EXPECT_EQ(ask(SubmitDocument(system, "Kasa", ticket, "Faktura\r\n")), TJobFate::Received);  // waits to print
    EXPECT_EQ(ask(printed + 1000), TJobFate::Received);  // printed and gone from the history
    cups->Stop();
    EXPECT_THROW(ask(printed), PrinterError);
}

// The second of three copies refused: printed again, the file sends the second and third only.
TEST_F(JournaledPrinterSystemTest, AFileSentAgainSkipsTheJobsAlreadyTaken) {
    int first = 0;
    {
        const TJournaledPrinterSystem::TFileScope scope(&printers, folder / "A.TXT", Read());
        first = Send("copy 1");
        cups->RejectJobs("Kasa");
        EXPECT_THROW(Send("copy 2"), PrinterError);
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

// Jobs left by programs that ended: one whose number was not noted yet and one that waits empty
// are cancelled and sent again; one that has its document counts.
TEST_F(JournaledPrinterSystemTest, JobsLeftOpenAreAskedAfter) {
    using TJobState = TJobJournal::TJobState;
    const TJobTicket ticket{"Spoolgate: A.TXT", std::string(kRawDocument), {}};
    const std::unique_ptr<IPrintJob> unnumbered = system.StartJob("Kasa", ticket);
    const std::unique_ptr<IPrintJob> empty = system.StartJob("Kasa", ticket);
    const int sent = SubmitDocument(system, "Kasa", ticket, "copy 3");
    TJobJournal journal(folder / "run");
    const auto note = [&](int ordinal, int id, TJobState state) {
        journal.PrinterJob(folder / "A.TXT", Read(), {ordinal, id, state, system.Scheduler(), "Kasa", ticket.title});
    };
    note(1, 0, TJobState::Creating);
    note(2, empty->Id(), TJobState::Created);
    note(3, sent, TJobState::Created);
    {
        const TJournaledPrinterSystem::TFileScope scope(&printers, folder / "A.TXT", Read());
        Send("copy 1");
        const int again = Send("copy 2");
        EXPECT_EQ(Send("copy 3"), sent);
        cups->WaitForJob("Kasa", again);
    }
    EXPECT_EQ(cups->JobState(unnumbered->Id()), "canceled");
    EXPECT_EQ(cups->JobState(empty->Id()), "canceled");
    EXPECT_EQ(Captured(), (std::vector<std::string>{"copy 3", "copy 1", "copy 2"}));  // in the order sent
    EXPECT_TRUE(cups->ActiveJobIds("Kasa").empty());
}

}  // namespace
}  // namespace sg
