#include "platform/spool/TJobJournal.h"

#include "testsupport/FileSizeLimit.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace sg {
namespace {

namespace fs = std::filesystem;
using TOutput = TJobJournal::TOutput;

class TJobJournalTest : public ::testing::Test {
protected:
    // A spool file, and its identity as a job reads it.
    TFileIdentity Spool(const std::string& name, const std::string& content = "data\r\n") {
        folder_.Write(name, content);
        return TFileIdentity::Of(folder_ / name);
    }
    std::string Room() const { return folder_ / "run/"; }
    off_t JournalSize() const { return static_cast<off_t>(fs::file_size(Room() + TJobJournal::kFileName)); }

    void SetUp() override { fs::create_directories(Room()); }

    test::ScratchFolder folder_{"journal"};
};

TEST_F(TJobJournalTest, AFinishedJobIsSeenByEveryProgramUntilItIsDropped) {
    const TFileIdentity a = Spool("A.TXT");
    const TFileIdentity b = Spool("B.TXT");
    TJobJournal monitor(Room());
    TJobJournal jobfeed(Room());  // another program on the same journal
    EXPECT_FALSE(jobfeed.Find(a));

    ASSERT_TRUE(monitor.Finished(folder_ / "A.TXT", a, TOutput::Pending));
    ASSERT_TRUE(jobfeed.Finished(folder_ / "B.TXT", b, TOutput::Durable));
    const auto found = jobfeed.Find(a);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->File, folder_ / "A.TXT");
    EXPECT_EQ(found->Output, TOutput::Pending);
    EXPECT_EQ(monitor.Find(b)->Output, TOutput::Durable);

    ASSERT_TRUE(monitor.Drop({a}));
    EXPECT_FALSE(jobfeed.Find(a));
    EXPECT_TRUE(TJobJournal(Room()).Find(b));  // a program started later reads it too
}

TEST_F(TJobJournalTest, AFileChangedOrReplacedAfterItsJobIsNotTheFileThatWasPrinted) {
    const TFileIdentity printed = Spool("A.TXT");
    TJobJournal journal(Room());
    journal.Finished(folder_ / "A.TXT", printed, TOutput::Durable);

    std::ofstream(folder_ / "A.TXT", std::ios::app) << "another report\r\n";
    EXPECT_FALSE(journal.Find(TFileIdentity::Of(folder_ / "A.TXT")));
    fs::remove(folder_ / "A.TXT");
    EXPECT_FALSE(journal.Find(Spool("A.TXT")));
}

// A job killed between its note that the PDF is about to take its name and its record that it
// finished: finished when that PDF stands under the name, else not.
TEST_F(TJobJournalTest, AJobCutShortAtItsRenameIsJudgedByTheNamedFile) {
    const TFileIdentity a = Spool("A.TXT");
    const TFileIdentity b = Spool("B.TXT");
    folder_.Write("A.PDF", "%PDF-");  // already renamed into place
    const TFileIdentity pdf = TFileIdentity::Of(folder_ / "A.PDF");
    TJobJournal journal(Room());
    journal.Naming(folder_ / "A.TXT", a, folder_ / "A.PDF", pdf);
    journal.Naming(folder_ / "B.TXT", b, folder_ / "B.PDF", pdf);  // its rename never came

    const auto named = TJobJournal(Room()).Find(a);
    ASSERT_TRUE(named);
    EXPECT_TRUE(TJobJournal::JobFinished(*named));
    const auto cut = TJobJournal(Room()).Find(b);
    ASSERT_TRUE(cut);
    EXPECT_FALSE(TJobJournal::JobFinished(*cut));

    journal.Compact();  // both survive a rewrite as they were
    EXPECT_TRUE(TJobJournal::JobFinished(*TJobJournal(Room()).Find(a)));
    journal.Finished(folder_ / "B.TXT", b, TOutput::Pending);
    EXPECT_TRUE(TJobJournal::JobFinished(*TJobJournal(Room()).Find(b)));
}

TEST_F(TJobJournalTest, RecordsOfAnEarlierBootAreVoid) {
    const TFileIdentity printed = Spool("A.TXT");
    TJobJournal(Room()).Finished(folder_ / "A.TXT", printed, TOutput::Durable);
    {
        // What a journal written before a power loss looks like: another boot's id in its header.
        std::fstream file(Room() + TJobJournal::kFileName, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(8);
        file << "00000000-0000-0000-0000-000000000000";
    }
    EXPECT_FALSE(TJobJournal(Room()).Find(printed));
}

TEST_F(TJobJournalTest, ItsSizeStaysBoundedAndLiveRecordsSurviveTheRewrite) {
    const TFileIdentity kept = Spool("KEPT.TXT");
    const TFileIdentity gone = Spool("GONE.TXT");
    TJobJournal writer(Room());
    TJobJournal reader(Room());  // holds the journal open across the rewrites
    writer.Finished(folder_ / "KEPT.TXT", kept, TOutput::Pending);
    writer.Finished(folder_ / "GONE.TXT", gone, TOutput::Pending);
    fs::remove(folder_ / "GONE.TXT");  // deleted by hand: its record is stale

    const std::string longName = folder_ / (std::string(200, 'X') + ".TXT");
    for (int i = 0; i < 3000; ++i) {
        TFileIdentity id;
        id.Inode = static_cast<ino_t>(1000000 + i);
        id.Size = i;
        ASSERT_TRUE(writer.Finished(longName, id, TOutput::Pending));
        ASSERT_TRUE(reader.Drop({id}));
        if (i == 1500) {
            // A record added by the reader, whose open file the writer has since replaced.
            const TFileIdentity late = Spool("LATE.TXT");
            reader.Finished(folder_ / "LATE.TXT", late, TOutput::Durable);
        }
    }
    EXPECT_LE(JournalSize(), TJobJournal::kCompactBytes + 1024);
    for (TJobJournal* journal : {&writer, &reader}) {
        EXPECT_TRUE(journal->Find(kept));
        EXPECT_TRUE(journal->Find(TFileIdentity::Of(folder_ / "LATE.TXT")));
        EXPECT_EQ(journal->Entries().size(), 2u);  // the stale one went with a rewrite
    }
    EXPECT_FALSE(TJobJournal(Room()).Find(gone));
}

// A record torn by a write that failed half-way, or damaged otherwise, costs that record only: the
// records before and after it count, for every program, and a rewrite leaves the damage out.
// Many live records (files waiting on a queue that refuses their jobs): the journal is rewritten
// once it has doubled what the last rewrite left, not at every record past the small size.
TEST_F(TJobJournalTest, ManyLiveRecordsAreNotRewrittenAtEveryRecord) {
    using TJobState = TJobJournal::TJobState;
    const auto inode = [&] {
        return fs::exists(Room() + TJobJournal::kFileName) ? TFileIdentity::Of(Room() + TJobJournal::kFileName).Inode
                                                           : 0;
    };
    TJobJournal journal(Room());
    const std::string title = "Spoolgate: " + std::string(100, 'T');
    int rewrites = 0;
    ino_t last = inode();
    constexpr int kFiles = 1500;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "F" + std::to_string(i) + ".TXT";
        const TFileIdentity file = Spool(name);
        for (const TJobState state : {TJobState::Creating, TJobState::Withdrawn}) {
            ASSERT_TRUE(journal.PrinterJob(folder_ / name, file, {1, 0, state, "127.0.0.1:631", "Kasa", title, ""}));
            if (inode() != last) ++rewrites;
            last = inode();
        }
    }
    EXPECT_GT(JournalSize(), 2 * TJobJournal::kCompactBytes);  // well past the small size
    EXPECT_LE(rewrites, 10);
    EXPECT_EQ(TJobJournal(Room()).Entries().size(), static_cast<std::size_t>(kFiles));
}

TEST_F(TJobJournalTest, ADamagedRecordHidesNoneOfTheRecordsAfterIt) {
    // A whole record as another journal holds it, to tear.
    fs::create_directories(folder_ / "other");
    const TFileIdentity torn = Spool("TORN.TXT");
    TJobJournal other(folder_ / "other/");
    const fs::path otherFile = fs::path(folder_ / "other") / TJobJournal::kFileName;
    const std::size_t header = fs::file_size(otherFile);
    other.Finished(folder_ / "TORN.TXT", torn, TOutput::Durable);
    const std::string whole = test::ReadAll(otherFile).substr(header);
    std::string flipped = whole;
    flipped[30] ^= 1;
    const std::string damages[] = {std::string(48, '?'), whole.substr(0, 10), whole.substr(0, whole.size() - 3),
                                   flipped};
    std::vector<TFileIdentity> kept;
    for (std::size_t i = 0; i < std::size(damages); ++i) {
        const std::string before = "A" + std::to_string(i) + ".TXT", after = "B" + std::to_string(i) + ".TXT";
        kept.push_back(Spool(before, before));
        TJobJournal(Room()).Finished(folder_ / before, kept.back(), TOutput::Durable);
        std::ofstream(Room() + TJobJournal::kFileName, std::ios::app | std::ios::binary) << damages[i];
        kept.push_back(Spool(after, after));
        TJobJournal(Room()).Finished(folder_ / after, kept.back(), TOutput::Durable);
        TJobJournal reader(Room());
        for (const TFileIdentity& file : kept) EXPECT_TRUE(reader.Find(file)) << "damage " << i;
        EXPECT_FALSE(reader.Find(torn)) << "damage " << i;
    }
    const off_t damaged = JournalSize();
    TJobJournal(Room()).Compact();
    EXPECT_LT(JournalSize(), damaged);
    TJobJournal reader(Room());
    for (const TFileIdentity& file : kept) EXPECT_TRUE(reader.Find(file));
    EXPECT_EQ(reader.Entries().size(), kept.size());
}

// A disk that fills in the middle of a record: the write says so, and why, and the torn record
// hides nothing written after it.
TEST_F(TJobJournalTest, ARecordCutShortByAFullDiskIsSaidAndHidesNothing) {
    const TFileIdentity a = Spool("A.TXT");
    const TFileIdentity b = Spool("B.TXT");
    const TFileIdentity c = Spool("C.TXT");
    TJobJournal journal(Room());
    ASSERT_TRUE(journal.Finished(folder_ / "A.TXT", a, TOutput::Durable));
    {
        const test::FileSizeLimit full(JournalSize() + 20);
        EXPECT_FALSE(journal.Finished(folder_ / "B.TXT", b, TOutput::Durable));
    }
    EXPECT_EQ(journal.NotWritten().ErrorNumber(), EFBIG);
    EXPECT_NE(std::string(journal.NotWritten().what()).find(TJobJournal::kFileName), std::string::npos);
    ASSERT_TRUE(journal.Finished(folder_ / "C.TXT", c, TOutput::Durable));
    TJobJournal reader(Room());
    EXPECT_TRUE(reader.Find(a));
    EXPECT_FALSE(reader.Find(b));
    EXPECT_TRUE(reader.Find(c));
}

// The printer jobs a file sent stay known when its job failed or was cut short, so that printing
// it again sends only the rest; they go with the file.
TEST_F(TJobJournalTest, APrintersJobsOutliveAFailedRunButNotTheFile) {
    using TJobState = TJobJournal::TJobState;
    const TFileIdentity a = Spool("A.TXT");
    const std::string file = folder_ / "A.TXT";
    TJobJournal monitor(Room());
    const std::string mark = "urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e";
    TJobJournal::TPrinterJob first{1,   41, TJobState::Created, "127.0.0.1:6310", "Kasa", "Spoolgate: A.TXT\nřádek",
                                   mark};
    monitor.PrinterJob(file, a, first);
    first.State = TJobState::Accepted;
    monitor.PrinterJob(file, a, first);
    monitor.PrinterJob(file, a, {2, 42, TJobState::Created, "/run/cups/cups.sock", "Kasa", "", ""});
    const auto open = TJobJournal(Room()).Find(a);
    ASSERT_TRUE(open);
    EXPECT_FALSE(TJobJournal::JobFinished(*open));  // not finished: printed, but for those jobs
    ASSERT_EQ(open->Jobs.size(), 2u);
    EXPECT_EQ(open->Jobs.at(1).State, TJobState::Accepted);
    EXPECT_EQ(open->Jobs.at(1).Id, 41);
    EXPECT_EQ(open->Jobs.at(1).Scheduler, "127.0.0.1:6310");
    EXPECT_EQ(open->Jobs.at(1).Title, "Spoolgate: A.TXT\nřádek");
    EXPECT_EQ(open->Jobs.at(1).Uuid, mark);
    EXPECT_EQ(open->Jobs.at(2).State, TJobState::Created);
    EXPECT_EQ(open->Jobs.at(2).Scheduler, "/run/cups/cups.sock");

    // Finished, then failed after all: printed again, the jobs still known, also after a rewrite.
    monitor.Finished(file, a, TOutput::Pending);
    EXPECT_TRUE(TJobJournal::JobFinished(*monitor.Find(a)));
    monitor.Reopen({a});
    monitor.Compact();
    TJobJournal jobfeed(Room());
    const auto reopened = jobfeed.Find(a);
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(TJobJournal::JobFinished(*reopened));
    EXPECT_EQ(reopened->Jobs.size(), 2u);
    EXPECT_EQ(reopened->Jobs.at(1).Title, "Spoolgate: A.TXT\nřádek");
    EXPECT_EQ(reopened->Jobs.at(1).Uuid, mark);

    jobfeed.Drop({a});  // deleted
    EXPECT_FALSE(TJobJournal(Room()).Find(a));
}

// A file that is gone keeps its record through a rewrite as long as a printer job of it was left
// open by a program that was killed: a program's start asks after that job (and cancels it when it
// waits empty), whether the rewrite came first or not. Once settled, the record goes.
TEST_F(TJobJournalTest, AGoneFilesOpenPrinterJobsSurviveTheRewriteUntilSettled) {
    using TJobState = TJobJournal::TJobState;
    const TFileIdentity gone = Spool("GONE.TXT");
    const std::string file = folder_ / "GONE.TXT";
    TJobJournal journal(Room());
    journal.PrinterJob(file, gone, {1, 41, TJobState::Accepted, "127.0.0.1:6310", "Kasa", "Spoolgate: GONE.TXT", ""});
    journal.PrinterJob(file, gone, {2, 42, TJobState::Created, "127.0.0.1:6310", "Kasa", "Spoolgate: GONE.TXT", ""});
    fs::remove(file);

    journal.Compact();
    const auto left = TJobJournal(Room()).Find(gone);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->Jobs.at(2).State, TJobState::Created);

    journal.PrinterJob(file, gone, {2, 42, TJobState::Withdrawn, "127.0.0.1:6310", "Kasa", "Spoolgate: GONE.TXT", ""});
    journal.Compact();
    EXPECT_FALSE(TJobJournal(Room()).Find(gone));
}

}  // namespace
}  // namespace sg
