#include "engine/delivery/TUnsentMails.h"

#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace sg {
namespace {

namespace fs = std::filesystem;

class UnsentMails : public ::testing::Test {
protected:
    TUnsentMails::TEntry Entry(const std::string& spool, const std::string& pdf) const {
        TUnsentMails::TEntry entry;
        entry.SpoolFile = spool;
        entry.Read = TFileIdentity::Of(spool);
        entry.Pdf = pdf;
        entry.Stored = TFileIdentity::Of(pdf);
        entry.Recipient = "a@x.test;b@y.test";
        entry.Subject = "Faktura\r\n7";  // any byte may stand in a field
        entry.Body = "Dobr\xFD den,\r\n\r\nfaktura v p\xF8\xEDloze.\n";
        return entry;
    }

    test::ScratchFolder dir{"unsent"};
    std::string folder = dir.MakeDir("records");
};

// What one program remembered, another (a monitor started anew, a Jobfeed) finds as it was, as
// long as both the spool file and the stored PDF are the ones it was about.
TEST_F(UnsentMails, AnEntryServesOnlyItsUnchangedSpoolFileAndItsOwnPdf) {
    const std::string spool = dir.Write("FAKTURA.TXT", "report"), pdf = dir.Write("Dok1.PDF", "%PDF-1.4");
    ASSERT_TRUE(TUnsentMails(folder).Remember(Entry(spool, pdf)));
    const std::optional<TUnsentMails::TEntry> found = TUnsentMails(folder).Find(TFileIdentity::Of(spool));
    ASSERT_TRUE(found);
    const TUnsentMails::TEntry expected = Entry(spool, pdf);
    EXPECT_EQ(found->SpoolFile, expected.SpoolFile);
    EXPECT_EQ(found->Pdf, expected.Pdf);
    EXPECT_EQ(found->Recipient, expected.Recipient);
    EXPECT_EQ(found->Subject, expected.Subject);
    EXPECT_EQ(found->Body, expected.Body);

    // The PDF replaced by another file of that name: it is not mailed, the spool file prints anew.
    fs::remove(pdf);
    dir.Write("Dok1.PDF", "%PDF-1.4 someone else's");
    EXPECT_FALSE(TUnsentMails(folder).Find(TFileIdentity::Of(spool)));
    EXPECT_TRUE(fs::is_empty(folder));

    // A spool file that changed, or went, takes its entry with it.
    const std::string other = dir.Write("DODACI.TXT", "list"), otherPdf = dir.Write("Dok2.PDF", "%PDF-1.4");
    ASSERT_TRUE(TUnsentMails(folder).Remember(Entry(spool, dir / "Dok1.PDF")));
    ASSERT_TRUE(TUnsentMails(folder).Remember(Entry(other, otherPdf)));
    const TFileIdentity before = TFileIdentity::Of(spool);
    std::ofstream(spool, std::ios::app) << " and more";
    EXPECT_FALSE(TUnsentMails(folder).Find(TFileIdentity::Of(spool)));
    EXPECT_FALSE(TUnsentMails(folder).Find(before));
    fs::remove(other);
    EXPECT_FALSE(TUnsentMails(folder).Find(TFileIdentity::Of(spool)));
    TUnsentMails(folder).ForgetStale();
    EXPECT_TRUE(fs::is_empty(folder));
}

// While the server is down, every job of a waiting spool file asks for its entry: the answer
// costs the same with thousands of entries waiting as with one.
TEST_F(UnsentMails, AnEntryIsFoundWithoutReadingTheOthers) {
    constexpr int kWaiting = 3000;
    std::vector<std::string> spools;
    for (int i = 0; i < kWaiting; ++i) spools.push_back(dir.Write("F" + std::to_string(i) + ".TXT", std::to_string(i)));
    const std::string pdf = dir.Write("Dok.PDF", "%PDF-1.4");
    ASSERT_TRUE(TUnsentMails(folder).Remember(Entry(spools.front(), pdf)));
    // The other entries as records beside it, as earlier jobs left them.
    const fs::path first = fs::directory_iterator(folder)->path();
    const std::string record = [&] {
        std::ifstream in(first, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    for (int i = 1; i < kWaiting; ++i)
        std::ofstream(fs::path(folder) / ("copy-" + std::to_string(i)), std::ios::binary) << record;

    const auto start = std::chrono::steady_clock::now();
    for (const std::string& spool : spools) {
        const bool found = TUnsentMails(folder).Find(TFileIdentity::Of(spool)).has_value();
        EXPECT_EQ(found, spool == spools.front());
    }
    // Reading every record on every look-up takes minutes here (nine million reads).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A record that is not one (damaged, cut short) is never taken for a mail to send.
TEST_F(UnsentMails, ADamagedRecordIsIgnored) {
    const std::string spool = dir.Write("FAKTURA.TXT", "report"), pdf = dir.Write("Dok1.PDF", "%PDF-1.4");
    ASSERT_TRUE(TUnsentMails(folder).Remember(Entry(spool, pdf)));
    ASSERT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    const fs::path record = fs::directory_iterator(folder)->path();
    const std::string whole = [&] {
        std::ifstream in(record, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    for (const std::string& damaged :
         {whole.substr(0, whole.size() - 3), std::string("SGMAIL1\n999999:x\n"), "X" + whole.substr(1)}) {
        std::ofstream(record, std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_FALSE(TUnsentMails(folder).Find(TFileIdentity::Of(spool)));
    }
}

}  // namespace
}  // namespace sg
