/*
 * Exercises TRawPrint, which passes bytes unchanged to a print queue as one raw job. It runs
 * against a fake printer system that records each job's queue, ticket and data, and whether the
 * job was finished or cancelled. The calls go Open, then any number of Writes, then Close. Abort,
 * a partly taken write, or destruction during an exception cancel the job instead. Plain
 * destruction of an open job finishes it.
 */
#include "platform/printing/TRawPrint.h"

#include "base/text/Ansi.h"
#include "testsupport/FakePrinterSystem.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sg {
namespace {

using test::FakePrinterSystem;

class TRawPrintTest : public ::testing::Test {
protected:
    TRawPrintTest() {
        fake.AddQueue({"Kasa", "Pokladní tiskárna", "Local Raw Printer", ""});
        fake.AddQueue({"Laser", "", "Spoolgate Office Laser", ""});
    }

    // Fails the test unless there is exactly one job. at() then throws on an empty list instead of
    // reading past it.
    const FakePrinterSystem::Job& OnlyJob() {
        EXPECT_EQ(fake.Jobs().size(), 1u);
        return *fake.Jobs().at(0);
    }

    FakePrinterSystem fake;
};

TEST_F(TRawPrintTest, OneRawJobWithTheDocumentName) {
    TRawPrint raw(fake);
    EXPECT_EQ(raw.DocName(), "Spoolgate");
    // The name is given in the ANSI code page and reaches the ticket as UTF-8.
    raw.SetDocName(Utf8ToAnsi("FAKTURA č.1.TXT"));
    // No queue has this name. It matches the first queue's description with letters in another
    // case, so the job lands on Kasa.
    ASSERT_TRUE(raw.Open(Utf8ToAnsi("pokladní TISKÁRNA")));
    // The explicit length keeps the embedded zero byte, and the data must pass through with it and
    // with the 0xFF byte.
    EXPECT_TRUE(
        raw.Write(std::string("\x1B"
                              "E\0\xFF",
                              4)));
    EXPECT_TRUE(raw.Write("abc"));
    EXPECT_TRUE(raw.Close());
    const auto& job = OnlyJob();
    EXPECT_EQ(job.queue, "Kasa");
    EXPECT_EQ(job.ticket.title, "FAKTURA č.1.TXT");
    EXPECT_EQ(job.ticket.format, kRawDocument);
    // A raw job carries no job options.
    EXPECT_TRUE(job.ticket.options.empty());
    EXPECT_EQ(job.data, std::string("\x1B"
                                    "E\0\xFF"
                                    "abc",
                                    7));
    EXPECT_TRUE(job.finished);
    EXPECT_EQ(raw.BytesWritten(), 7u);
}

TEST_F(TRawPrintTest, AnEmptyDocumentNameBecomesTheProducts) {
    TRawPrint raw(fake);
    raw.SetDocName("");
    ASSERT_TRUE(raw.Open("Kasa"));
    EXPECT_TRUE(raw.Close());
    EXPECT_EQ(OnlyJob().ticket.title, "Spoolgate");
}

TEST_F(TRawPrintTest, OpeningTwiceKeepsTheFirstJob) {
    TRawPrint raw(fake);
    ASSERT_TRUE(raw.Open("Kasa"));
    // A second Open fails and leaves the first job open, still taking data.
    EXPECT_FALSE(raw.Open("Laser"));
    EXPECT_TRUE(raw.IsOpen());
    EXPECT_TRUE(raw.Write("x"));
    EXPECT_TRUE(raw.Close());
    EXPECT_EQ(OnlyJob().data, "x");
    EXPECT_TRUE(OnlyJob().finished);
}

TEST_F(TRawPrintTest, NoPrinterNamedTouchesNoScheduler) {
    TRawPrint raw(fake);
    // With no name given now or before, Open fails before any queue call the fake counts. The
    // object stays closed, so Write and Close fail too.
    EXPECT_FALSE(raw.Open(""));
    EXPECT_FALSE(raw.ErrorMessage().empty());
    EXPECT_EQ(fake.QueueCalls(), 0);
    EXPECT_FALSE(raw.Write("x"));
    EXPECT_FALSE(raw.Close());

    // A name given once serves the next jobs of the object.
    ASSERT_TRUE(raw.Open("Kasa"));
    EXPECT_TRUE(raw.Close());
    // Open without a name reuses Kasa from the previous Open.
    ASSERT_TRUE(raw.Open());
    EXPECT_TRUE(raw.Close());
    EXPECT_EQ(fake.Jobs().size(), 2u);
}

TEST_F(TRawPrintTest, JobsThatCannotStart) {
    // The test covers three failures: a queue that does not exist, whose name appears in the
    // message; a queue that refuses jobs; and a scheduler that cannot be reached.
    fake.RefuseJobs("Laser");
    TRawPrint raw(fake);
    EXPECT_FALSE(raw.Open("Jehlickova"));
    EXPECT_NE(raw.ErrorMessage().find("Jehlickova"), std::string::npos);
    EXPECT_FALSE(raw.Open("Laser"));
    fake.SetReachable(false);
    EXPECT_FALSE(raw.Open("Kasa"));
    EXPECT_FALSE(raw.IsOpen());
}

TEST_F(TRawPrintTest, APartlyTakenWriteWithdrawsTheJob) {
    // The fake takes 1500 bytes on this queue, so the second 1024-byte block is only partly taken.
    // The job is then cancelled rather than printed short, and BytesWritten counts only the
    // accepted 1024.
    fake.LimitData("Kasa", 1500);
    TRawPrint raw(fake);
    ASSERT_TRUE(raw.Open("Kasa"));
    const std::string block(1024, 'x');
    EXPECT_TRUE(raw.Write(block));
    EXPECT_FALSE(raw.Write(block));
    EXPECT_FALSE(raw.ErrorMessage().empty());
    EXPECT_FALSE(raw.Write("y"));  // the rest would print with a hole in it
    EXPECT_FALSE(raw.Close());
    EXPECT_TRUE(OnlyJob().cancelled);
    EXPECT_FALSE(OnlyJob().finished);
    EXPECT_EQ(raw.BytesWritten(), 1024u);
}

TEST_F(TRawPrintTest, DestructionEndsAnOpenJobOnce) {
    {
        TRawPrint raw(fake);
        ASSERT_TRUE(raw.Open("Kasa"));
        EXPECT_TRUE(raw.Write("a"));
        EXPECT_TRUE(raw.Close());
        // Closing a job that is already closed fails and ends nothing a second time.
        EXPECT_FALSE(raw.Close());
    }
    {
        // This job is still open when its scope ends. The destructor finishes it rather than
        // cancelling it.
        TRawPrint raw(fake);
        ASSERT_TRUE(raw.Open("Kasa"));
        EXPECT_TRUE(raw.Write("b"));
    }
    ASSERT_EQ(fake.Jobs().size(), 2u);
    for (const auto& job : fake.Jobs()) {
        EXPECT_TRUE(job->finished);
        EXPECT_FALSE(job->cancelled);
    }
}

TEST_F(TRawPrintTest, AnExceptionOnItsWayWithdrawsTheJob) {
    try {
        TRawPrint raw(fake);
        ASSERT_TRUE(raw.Open("Kasa"));
        EXPECT_TRUE(raw.Write("half of it"));
        // Destruction during stack unwinding cancels the job, where plain destruction would finish
        // it.
        throw std::runtime_error("reading the spool file failed");
    } catch (const std::runtime_error&) {}
    EXPECT_TRUE(OnlyJob().cancelled);
    EXPECT_FALSE(OnlyJob().finished);
}

TEST_F(TRawPrintTest, AbortWithdrawsTheJob) {
    TRawPrint raw(fake);
    ASSERT_TRUE(raw.Open("Kasa"));
    // Abort cancels and closes, so the later Close has nothing to end.
    raw.Abort();
    EXPECT_FALSE(raw.IsOpen());
    EXPECT_FALSE(raw.Close());
    EXPECT_TRUE(OnlyJob().cancelled);
}

}  // namespace
}  // namespace sg
