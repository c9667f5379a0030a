#include "monitor/TQueueFaults.h"

#include "testsupport/FakePrinterSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace sg {
namespace {

using namespace std::chrono_literals;

class QueueFaults : public ::testing::Test {
protected:
    QueueFaults() {
        for (const char* name : {"Kasa", "Archiv"}) cups.AddQueue({name, name, "Local Raw Printer", ""});
        faults.Now = [this] { return now; };
    }

    // A job of one page on the queue through the faults; the error when it failed.
    std::optional<PrinterError> Print(const std::string& queue) {
        faults.StartFile();
        TJobTicket ticket;
        ticket.title = "Spoolgate: A.TXT";
        try {
            SubmitDocument(faults, queue, ticket, "stranka");
        } catch (const PrinterError& error) { return error; }
        return std::nullopt;
    }

    test::FakePrinterSystem cups;
    TQueueFaults faults{cups};
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1h;
};

// However many files wait for a queue that refuses jobs, it is asked once per pause: the jobs for
// it meanwhile fail at once with what it said, and another queue is not held up. Once it takes a
// job again, its fault is over.
TEST_F(QueueFaults, ARefusingQueueIsAskedOncePerPause) {
    cups.RefuseJobs("Kasa");
    const std::optional<PrinterError> refused = Print("Kasa");
    ASSERT_TRUE(refused);
    EXPECT_EQ(cups.JobCalls(), 1);
    EXPECT_EQ(faults.LastFault(), "Kasa");
    EXPECT_EQ(faults.WaitLeft("Kasa"), 2000ms);

    for (int file = 0; file < 3; ++file) {
        const std::optional<PrinterError> again = Print("Kasa");
        ASSERT_TRUE(again);
        EXPECT_STREQ(again->Message(), refused->Message());
        EXPECT_EQ(again->Printer(), refused->Printer());
        EXPECT_EQ(faults.LastFault(), "Kasa");
    }
    EXPECT_EQ(cups.JobCalls(), 1);
    EXPECT_FALSE(Print("Archiv"));
    EXPECT_FALSE(faults.LastFault());
    EXPECT_EQ(cups.JobCalls(), 2);

    now += 2s;  // the pause is over: asked again, and refused again, the next pause is longer
    EXPECT_FALSE(faults.WaitLeft("Kasa"));
    EXPECT_TRUE(Print("Kasa"));
    EXPECT_EQ(cups.JobCalls(), 3);
    EXPECT_EQ(faults.WaitLeft("Kasa"), 4000ms);

    cups.AcceptJobs("Kasa");
    EXPECT_TRUE(Print("Kasa"));  // not asked before its pause is over
    EXPECT_EQ(cups.JobCalls(), 3);
    now += 4s;
    EXPECT_FALSE(Print("Kasa"));
    EXPECT_FALSE(Print("Kasa"));
    EXPECT_EQ(cups.JobCalls(), 5);
    EXPECT_FALSE(faults.WaitLeft("Kasa"));

    cups.RefuseJobs("Kasa");  // refused anew: a first failure again
    EXPECT_TRUE(Print("Kasa"));
    EXPECT_EQ(faults.WaitLeft("Kasa"), 2000ms);
    faults.Clear();  // new settings: asked again at once
    EXPECT_TRUE(Print("Kasa"));
    EXPECT_EQ(cups.JobCalls(), 7);
}

// A scheduler that cannot be reached is the fault of every queue: while it waits out its pause
// nothing is asked of it, not even for a queue that never failed.
TEST_F(QueueFaults, AnUnreachableSchedulerHoldsEveryQueue) {
    cups.SetReachable(false);
    EXPECT_THROW(faults.Queues(), PrinterError);
    EXPECT_EQ(faults.LastFault(), "");
    EXPECT_EQ(cups.QueueCalls(), 1);
    EXPECT_EQ(faults.WaitLeft("Archiv"), 2000ms);
    EXPECT_THROW(faults.Queues(), PrinterError);
    EXPECT_TRUE(Print("Archiv"));
    EXPECT_EQ(faults.LastFault(), "");
    EXPECT_EQ(cups.QueueCalls(), 1);
    EXPECT_EQ(cups.JobCalls(), 0);

    cups.SetReachable(true);
    now += 2s;
    EXPECT_EQ(faults.Queues().size(), 2u);
    EXPECT_FALSE(faults.WaitLeft("Archiv"));
    EXPECT_FALSE(Print("Archiv"));
}

// A queue that took the job and then would not take all of its data has answered: that is the
// matter of the one document, and the next job asks the queue again.
TEST_F(QueueFaults, AJobTheQueueTookAndThatFailedIsNoFaultOfTheQueue) {
    cups.LimitData("Kasa", 3);
    EXPECT_TRUE(Print("Kasa"));
    EXPECT_FALSE(faults.LastFault());
    EXPECT_FALSE(faults.WaitLeft("Kasa"));
    EXPECT_TRUE(Print("Kasa"));
    EXPECT_EQ(cups.JobCalls(), 2);
}

// A call that its caller left to go on by itself (the scheduler did not answer within the monitor's
// patience) holds its queue until it ends, without a pause of its own and without being the cause:
// the job's failure is not to be told, the files that wait are looked at again soon, and nothing
// is asked meanwhile. Its end is taken by the next call: unanswered, it is told once and the
// queue's pause begins; answered, the queue is asked again at once.
TEST_F(QueueFaults, ACallThatGoesOnByItselfHoldsItsQueueUntilItEnds) {
    const auto later = std::chrono::steady_clock::now() + 1h;
    const auto silent = std::make_shared<TAwaitedCall>(later, PrinterError("bez odpovedi", "Kasa", true));
    cups.LeaveCallsTo(silent);
    for (int file = 0; file < 2; ++file) {
        const std::optional<PrinterError> waiting = Print("Kasa");
        ASSERT_TRUE(waiting);
        EXPECT_EQ(waiting->Awaited(), silent);
        EXPECT_TRUE(faults.Awaiting());
        EXPECT_EQ(faults.LastFault(), "Kasa");
        EXPECT_EQ(faults.WaitLeft("Kasa"), TQueueFaults::kAwaitedLook);
    }
    EXPECT_EQ(cups.JobCalls(), 1);

    silent->Returned(PrinterError("planovac neodpovedel do 15 s", "Kasa", true));
    EXPECT_FALSE(faults.WaitLeft("Kasa"));  // its end is to be told now
    const std::optional<PrinterError> told = Print("Kasa");
    ASSERT_TRUE(told);
    EXPECT_STREQ(told->Message(), "planovac neodpovedel do 15 s");
    EXPECT_FALSE(told->Awaited());
    EXPECT_FALSE(faults.Awaiting());
    EXPECT_EQ(faults.LastFault(), "Kasa");
    EXPECT_EQ(faults.WaitLeft("Kasa"), 2000ms);
    EXPECT_EQ(cups.JobCalls(), 1);

    now += 2s;
    const auto answered = std::make_shared<TAwaitedCall>(later, PrinterError("bez odpovedi", "Kasa", true));
    cups.LeaveCallsTo(answered);
    ASSERT_TRUE(Print("Kasa"));
    EXPECT_TRUE(faults.Awaiting());
    EXPECT_EQ(cups.JobCalls(), 2);
    answered->Returned(std::nullopt);
    cups.LeaveCallsTo(nullptr);
    EXPECT_FALSE(faults.WaitLeft("Kasa"));
    EXPECT_FALSE(Print("Kasa"));
    EXPECT_FALSE(faults.Awaiting());
    EXPECT_EQ(cups.JobCalls(), 3);
}

}  // namespace
}  // namespace sg
