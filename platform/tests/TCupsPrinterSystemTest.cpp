/*
 * Tests the CUPS printer system against a CupsTestServer holding a driver queue, a raw queue and a
 * text-only driver queue. SetUp skips each test when the test server cannot run, then creates the
 * queues and makes the driver queue the default. The tests drive TCupsPrinterSystem directly or
 * through TPrinter, TRawPrint and the settings functions. They then read back what the scheduler
 * captured: job options, titles and bytes. The last tests cover failures (a missing queue, a queue
 * refusing jobs, a cancelled job and the scheduler stopped mid-job) and expect a PrinterError or a
 * false return with a message for the user.
 */
#include "platform/printing/TCupsPrinterSystem.h"

#include "base/text/Ansi.h"
#include "platform/printing/CupsWaiting.h"
#include "platform/printing/PaperBins.h"
#include "platform/printing/PaperSizes.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/PrinterSettings.h"
#include "platform/printing/TRawPrint.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

namespace sg {
namespace {

using test::CapturedJob;
using test::CupsTestServer;

// Folder of the PPD files the queues are built from, defined at build time.
const std::string kDataDir = SG_TEST_DATA_DIR;

// A one-page document; the test queues pass documents to their backend unchanged.
const std::string kPdf =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";

class CupsPrinterSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server is only created after the check, so a missing tool skips the test instead of
        // failing it. The system member already exists at this point, so its construction needs no
        // running scheduler.
        if (const std::string why = CupsTestServer::UnavailableReason(); !why.empty()) {
            SG_SKIP_MISSING_TOOL() << why;
        }
        cups = std::make_unique<CupsTestServer>();
        // The third argument is the queue description; Text_Only is added without one.
        cups->AddPpdQueue("Office_Laser", kDataDir + "/office-laser.ppd", "Kancelářská laserová");
        cups->AddRawQueue("Kasa", "Pokladní tiskárna");
        cups->AddPpdQueue("Text_Only", kDataDir + "/text-only.ppd");
        cups->SetDefaultQueue("Office_Laser");
    }

    std::unique_ptr<CupsTestServer> cups;
    TCupsPrinterSystem system;
};

TEST_F(CupsPrinterSystemTest, QueuesAndTheDefault) {
    const std::vector<TPrinterQueue> queues = system.Queues();
    // Queues come back sorted by name, not in the order they were added. The raw queue reports
    // "Local Raw Printer" as its make-and-model.
    ASSERT_EQ(queues.size(), 3u);
    EXPECT_EQ(queues[0].name, "Kasa");
    EXPECT_EQ(queues[0].description, "Pokladní tiskárna");
    EXPECT_EQ(queues[0].makeAndModel, "Local Raw Printer");
    EXPECT_EQ(queues[1].name, "Office_Laser");
    EXPECT_EQ(queues[1].makeAndModel, "Spoolgate Office Laser");
    EXPECT_EQ(queues[2].name, "Text_Only");
    EXPECT_EQ(system.DefaultQueue(), "Office_Laser");

    TPrinter printer(system);
    EXPECT_EQ(printer.Printers(), (std::vector<std::string>{"Kasa", "Office_Laser", "Text_Only"}));
    // Until a queue is chosen the index stays kDefaultPrinter, and the name is the scheduler's
    // default.
    EXPECT_EQ(printer.PrinterIndex(), TPrinter::kDefaultPrinter);
    EXPECT_EQ(printer.PrinterName(), "Office_Laser");
    // The description is matched ignoring case, in ANSI form.
    EXPECT_EQ(printer.IndexOf(Utf8ToAnsi("pokladní tiskárna")), 0);
    EXPECT_EQ(printer.IndexOf("office laser"), 1);
}

TEST(TCupsPrinterSystem, ASchedulerWithoutQueues) {
    if (const std::string why = CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    CupsTestServer cups;
    TCupsPrinterSystem system;
    EXPECT_TRUE(system.Queues().empty());
    EXPECT_EQ(system.DefaultQueue(), "");
    TPrinter printer(system);
    EXPECT_FALSE(printer.HasPrinter());
    // With no queue selected, printing throws a PrinterError instead of submitting anywhere.
    EXPECT_THROW(printer.PrintDocument("x", kPdfDocument, kPdf), PrinterError);
}

TEST_F(CupsPrinterSystemTest, PapersAndBinsFromTheDriver) {
    TPrinter printer(system);
    const std::string byDefault = Utf8ToAnsi("Výchozí nastavení");
    // Papers come from the PPD in its order. Envelope DL has no named constant and gets id 27.
    EXPECT_EQ(LoadPrinterPapers(printer, true), (PrinterList{{byDefault, 0},
                                                             {"A4", kPaperA4},
                                                             {"US Letter", kPaperLetter},
                                                             {"US Legal", kPaperLegal},
                                                             {"A5", kPaperA5},
                                                             {"Envelope DL", 27}}));
    const PrinterList bins = LoadPrinterBins(printer, false);
    ASSERT_EQ(bins.size(), 6u);
    // PPD trays map to the standard bin numbers; the third numbered tray becomes kBinFirstTray +
    // 3.
    EXPECT_EQ(PrinterList(bins.begin(), bins.begin() + 5), (PrinterList{{"Automatic", kBinAuto},
                                                                        {"Upper Tray", kBinUpper},
                                                                        {"Lower Tray", kBinLower},
                                                                        {"Manual Feed", kBinManual},
                                                                        {"Tray 3", kBinFirstTray + 3}}));
    // The sixth tray's name is cut to 24 characters, trailing space kept, and it gets a number
    // from kFirstQueueNumber upward since no standard bin fits.
    EXPECT_EQ(bins[5].name, "Extra Paper Drawer, 500 ");
    EXPECT_GE(bins[5].id, kFirstQueueNumber);

    const TPrinterCapabilities& caps = printer.Capabilities();
    EXPECT_TRUE(caps.duplex);
    EXPECT_EQ(caps.resolution, 600);
    // These defaults come from the PPD, which here names the lower tray, unlike the fake queue's
    // automatic source.
    EXPECT_EQ(caps.defaults, (TDevMode{kDmOrientation | kDmPaperSize | kDmDefaultSource | kDmDuplex, kDmOrientPortrait,
                                       kPaperA4, kBinLower, kDmDupSimplex}));
    const TQueueMedia& a4 = caps.papers[0].media;
    // Sizes are in hundredths of a millimetre: 210 mm gives 21000. A 12-point margin is 12/72
    // inch, which is about 4.23 mm, or 423.
    EXPECT_NEAR(a4.width, 21000, 20);
    EXPECT_NEAR(a4.length, 29700, 20);
    EXPECT_NEAR(a4.left, 423, 2);  // 12 points
    const TPageGeometry page = printer.Page();
    // At 600 dpi the same 12-point margin is 12 × 600 / 72 = 100 dots. The 297 mm height is 297 /
    // 25.4 × 600 ≈ 7016 dots.
    EXPECT_EQ(page.dpi, 600);
    EXPECT_EQ(page.printableLeft, 100);
    EXPECT_NEAR(page.paperHeight, 7016, 5);
}

TEST_F(CupsPrinterSystemTest, TheDeviceModeReachesThePrinter) {
    TPrinter printer(system);
    printer.SetPrinterIndex(printer.IndexOf("Office_Laser"));
    struct Case {
        int paper, bin, duplex, orientation;
        std::vector<std::pair<const char*, const char*>> expected;
    };
    // Each case expects both the IPP attribute and the PPD option where the driver has one. IPP
    // orientation-requested is 3 for portrait and 4 for landscape.
    const Case cases[] = {
        {kPaperA5,
         kBinFirstTray + 3,
         2,
         kPageLandscape,
         {{"media", "iso_a5_148x210mm"},
          {"PageSize", "A5"},
          {"InputSlot", "Tray3"},
          {"sides", "two-sided-long-edge"},
          {"Duplex", "DuplexNoTumble"},
          {"orientation-requested", "4"}}},
        {kPaperLetter,
         kBinManual,
         3,
         kPagePortrait,
         {{"media", "na_letter_8.5x11in"},
          {"InputSlot", "Manual"},
          {"sides", "two-sided-short-edge"},
          {"Duplex", "DuplexTumble"},
          {"orientation-requested", "3"}}},
        // Nothing asked: the driver's defaults travel with the job.
        {0,
         0,
         0,
         2,
         {{"media", "iso_a4_210x297mm"},
          {"InputSlot", "Lower"},
          {"sides", "one-sided"},
          {"orientation-requested", "3"}}},
    };
    for (const auto& c : cases) {
        // A fresh false flag makes each case start from the driver defaults, so no setting leaks
        // between cases.
        bool resetDone = false;
        SetPrinterProperties(printer, resetDone, c.paper, c.bin, c.duplex, false, c.orientation);
        const int id = printer.PrintDocument(Utf8ToAnsi("Faktura č. 1"), kPdfDocument, kPdf);
        const CapturedJob job = cups->WaitForJob("Office_Laser", id);
        SCOPED_TRACE(job.options);
        // An option the job lacks shows as "(none)", so a failure names what is missing.
        for (const auto& [name, value] : c.expected) { EXPECT_EQ(job.Option(name).value_or("(none)"), value) << name; }
        EXPECT_EQ(job.title, "Faktura č. 1");
        // The title goes in as ANSI and arrives in UTF-8, while the document bytes arrive
        // unchanged.
        EXPECT_EQ(job.data, kPdf);
    }
}

TEST_F(CupsPrinterSystemTest, ADocumentFromAFile) {
    const std::string file = cups->Root() / "page.pdf";
    std::ofstream(file, std::ios::binary) << kPdf;
    TPrinter printer(system);
    const int id = printer.PrintFile("page.pdf", kPdfDocument, file);
    EXPECT_EQ(cups->WaitForJob("Office_Laser", id).data, kPdf);
    // A file that cannot be read throws IoError, not PrinterError.
    EXPECT_THROW(printer.PrintFile("gone.pdf", kPdfDocument, cups->Root() / "gone.pdf"), IoError);
}

TEST_F(CupsPrinterSystemTest, RawBytesArriveUnchanged) {
    std::string data;
    // Every byte value 0 to 255 occurs, followed by a tail of control characters, so any change to
    // the bytes on the way shows up in the comparison.
    for (int i = 0; i < 3000; ++i) data += static_cast<char>(i % 256);
    data +=
        "\x1B{PRNNAME\x01"
        "Kasa}\r\n\x1A";
    TRawPrint raw(system);
    raw.SetDocName("FAKTURA.TXT");
    // The queue is found by its description, ignoring case.
    ASSERT_TRUE(raw.Open(Utf8ToAnsi("POKLADNÍ tiskárna"))) << raw.ErrorMessage();
    for (size_t at = 0; at < data.size(); at += 1024) {
        ASSERT_TRUE(raw.Write(std::string_view(data).substr(at, 1024))) << raw.ErrorMessage();
    }
    ASSERT_TRUE(raw.Close()) << raw.ErrorMessage();
    const CapturedJob job = cups->WaitForJob("Kasa", raw.JobId());
    EXPECT_EQ(job.data, data);
    EXPECT_EQ(job.title, "FAKTURA.TXT");
    EXPECT_EQ(raw.BytesWritten(), data.size());
}

// Each call of the printer layer runs on a thread of its own: the small blocks the engine writes go
// to the scheduler gathered, whole and once each.
TEST_F(CupsPrinterSystemTest, SmallWritesGoToTheSchedulerInFewCalls) {
    int calls = 0;
    // The waiter replaces how the printer layer waits for each scheduler call. It counts the calls
    // and waits in one-second steps until the call is done.
    SetCupsCallWaiter([&calls](const TCupsWaitFor& waitFor) {
        ++calls;
        while (!waitFor(std::chrono::seconds(1))) {}
        return true;
    });
    // The destructor removes the hook even when an ASSERT leaves the test early, so later tests
    // wait the normal way.
    struct TWaiterReset {
        ~TWaiterReset() { SetCupsCallWaiter(nullptr); }
    } reset;
    std::string data;
    for (int i = 0; i < 1024 * 1024 + 100; ++i) data += static_cast<char>(i % 251);
    TRawPrint raw(system);
    ASSERT_TRUE(raw.Open("Kasa")) << raw.ErrorMessage();
    for (size_t at = 0; at < data.size(); at += 1024) {
        ASSERT_TRUE(raw.Write(std::string_view(data).substr(at, 1024))) << raw.ErrorMessage();
    }
    ASSERT_TRUE(raw.Close()) << raw.ErrorMessage();
    // 1 MiB plus 100 bytes in 1024-byte writes is 1025 writes. Fewer than 40 calls means the
    // writes were gathered before reaching the scheduler.
    EXPECT_LT(calls, 40);
    EXPECT_EQ(cups->WaitForJob("Kasa", raw.JobId()).data, data);
    EXPECT_EQ(raw.BytesWritten(), data.size());
}

TEST_F(CupsPrinterSystemTest, ACancelledJobDoesNotPrint) {
    auto job = system.StartJob("Kasa", {"half", std::string(kRawDocument), {}});
    job->Write("the first half");
    // After Cancel the scheduler reports the job as canceled. Later writes and Finish throw, and
    // no data is captured.
    job->Cancel();
    EXPECT_EQ(cups->JobState(job->Id()), "canceled");
    EXPECT_THROW(job->Write("the second half"), PrinterError);
    EXPECT_THROW(job->Finish(), PrinterError);
    EXPECT_TRUE(cups->CapturedJobIds("Kasa").empty());
}

TEST_F(CupsPrinterSystemTest, TextOnlyPrinters) {
    TPrinter printer(system);
    // GenericTextOnlyPrinter also finds a queue by description or by a name with blanks; an
    // unknown name is false, not an error.
    EXPECT_TRUE(GenericTextOnlyPrinter(printer, "Kasa"));       // a raw queue
    EXPECT_TRUE(GenericTextOnlyPrinter(printer, "text only"));  // the generic text-only driver
    EXPECT_FALSE(GenericTextOnlyPrinter(printer, "Office_Laser"));
    EXPECT_FALSE(GenericTextOnlyPrinter(printer, "Jehlickova"));
}

TEST_F(CupsPrinterSystemTest, AMissingPrinterIsAClearError) {
    try {
        system.Attributes("Jehlickova");
        ADD_FAILURE() << "no error";
    } catch (const PrinterError& e) {
        // The message names the queue in brackets, and Printer() returns the name that was asked
        // for.
        EXPECT_EQ(std::string(e.what()), Utf8ToAnsi("Tiskárna [Jehlickova] není nainstalována"));
        EXPECT_EQ(e.Printer(), "Jehlickova");
    }
    EXPECT_THROW(SubmitDocument(system, "Jehlickova", {"x", std::string(kPdfDocument), {}}, kPdf), PrinterError);
    TRawPrint raw(system);
    // TRawPrint::Open reports the same failure by returning false and keeping the message, instead
    // of throwing.
    EXPECT_FALSE(raw.Open("Jehlickova"));
    EXPECT_EQ(raw.ErrorMessage(), Utf8ToAnsi("Tiskárna [Jehlickova] není nainstalována"));
}

TEST_F(CupsPrinterSystemTest, AQueueThatRefusesJobs) {
    // The queue exists but rejects jobs, so Open fails with the queue-level reason.
    cups->RejectJobs("Kasa");
    TRawPrint raw(system);
    EXPECT_FALSE(raw.Open("Kasa"));
    // Why, in the user's words, and the queue named once: not the scheduler's English.
    EXPECT_EQ(AnsiToUtf8(raw.ErrorMessage()),
              "Tiskárna [Kasa] nepřijala tiskovou úlohu: tiskárna nepřijímá nové úlohy (příjem úloh je na ní "
              "zastaven)");
}

TEST_F(CupsPrinterSystemTest, TheSchedulerGoneInTheMiddleOfAJob) {
    TRawPrint raw(system);
    ASSERT_TRUE(raw.Open("Kasa"));
    ASSERT_TRUE(raw.Write("first block"));
    cups->Stop();
    // Writes into a closed connection fail; they do not kill the process.
    bool written = true;
    const std::string block(64 * 1024, 'x');
    // Up to 64 blocks of 64 KiB, 4 MiB in all, are written so that buffered writes run out and the
    // broken connection surfaces. The check below accepts the failure either in a Write or in
    // Close.
    for (int i = 0; i < 64 && written; ++i) written = raw.Write(block);
    EXPECT_FALSE(written && raw.Close());

    // With the scheduler stopped, listing throws and a new Open fails with a message that names
    // the scheduler's loopback address.
    EXPECT_THROW(system.Queues(), PrinterError);
    TPrinter printer(system);
    EXPECT_THROW(printer.Printers(), PrinterError);
    TRawPrint next(system);
    EXPECT_FALSE(next.Open("Kasa"));
    EXPECT_NE(next.ErrorMessage().find(Utf8ToAnsi("Plánovač tisku CUPS (127.0.0.1:")), std::string::npos)
        << next.ErrorMessage();
}

}  // namespace
}  // namespace sg
