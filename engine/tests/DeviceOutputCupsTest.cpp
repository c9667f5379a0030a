/*
 * Runs the engine's device output against a private CUPS test server with one queue driven by a
 * PPD and one raw queue, and skips every test when that server cannot be started. SetUp builds the
 * engine, the device output and a canvas page engine in that order, each taking a reference to the
 * one before it, then gives the engine its output and page engine. Each test spools bytes to a
 * scratch file and calls PrintFile. It then fetches the captured job from the server by the
 * output's last job id and checks its data, title and options. Host errors are attached to failed
 * assertions.
 */
#include "engine/output/TDeviceOutput.h"

#include "DeviceOutputStandIns.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "engine/IPdfDelivery.h"
#include "engine/TPrintObject.h"
#include "engine/host/THeadlessEngineHost.h"
#include "platform/printing/PaperBins.h"
#include "platform/printing/PaperSizes.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/FixedTextMeasurer.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>

namespace sg {
namespace {

using test::CapturedJob;
using test::CupsTestServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The driver the printer layer's tests use.
const std::string kPpd = (std::filesystem::path(SG_SOURCE_DIR) / "platform/tests/data/office-laser.ppd").string();

// Jobs of the print engine on a private scheduler of their own.
class DeviceOutputCupsTest : public ::testing::Test {
protected:
    // The skip comes before any member is built, so a missing server leaves the pointers null and
    // no test body runs. The queues and the default are set up before the printer system and the
    // output exist.
    void SetUp() override {
        if (const std::string why = CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
        cups = std::make_unique<CupsTestServer>();
        cups->AddPpdQueue("Office_Laser", kPpd, "Kancelářská laserová");
        cups->AddRawQueue("Kasa", "Pokladní tiskárna");
        cups->SetDefaultQueue("Office_Laser");
        system = std::make_unique<TCupsPrinterSystem>();
        engine = std::make_unique<TPrintObject>(host);
        output = std::make_unique<TDeviceOutput>(*engine, *system, measurer, test::SquareConverter(),
                                                 UnavailablePdfDelivery());
        pages = std::make_unique<test::CanvasPageEngine>(*output);
        engine->SetOutput(output.get());
        engine->SetPageEngine(pages.get());
        engine->Ini.IniFileName = dir.Root() / "SPOOLGATE.INI";
        // Each test starts from these Ini values and sets the printer, paper and orientation it
        // needs itself.
        engine->Ini.PDFPrinterName = "";
        engine->Ini.DocT602 = false;
        engine->Ini.PcFand = false;
        engine->Ini.IniFontByDoc = false;
    }

    // Each call overwrites the same JOB.TXT. The returned path is what the job titles below are
    // compared with.
    std::string Spool(const std::string& data) {
        const std::string file = dir.Root() / "JOB.TXT";
        test::WriteBytes(file, data);
        return file;
    }

    std::string Errors() const { return test::HostErrors(host); }

    // Writes the captured PDF to disk and asks qpdf for its page count; std::stoi throws if qpdf
    // prints no number.
    int PageCount(const std::string& pdf) {
        test::WriteBytes(dir.Root() / "captured.pdf", pdf);
        return std::stoi(test::RunCommand("qpdf --show-npages " + (dir.Root() / "captured.pdf").string() + " 2>&1"));
    }

    // Members are destroyed in reverse order, so pages, output and engine go before the measurer,
    // host and printer system they hold references to.
    test::ScratchFolder dir;
    std::unique_ptr<CupsTestServer> cups;
    std::unique_ptr<TCupsPrinterSystem> system;
    test::ScriptedEngineHost host;
    test::FixedTextMeasurer measurer;
    std::unique_ptr<TPrintObject> engine;
    std::unique_ptr<TDeviceOutput> output;
    std::unique_ptr<test::CanvasPageEngine> pages;
};

TEST_F(DeviceOutputCupsTest, PageJobArrivesAsOnePdfWithThePageSetUp) {
    // The queue is found by its description, regardless of case, once the Czech letters are
    // converted to the Ansi code page.
    engine->Ini.PrinterName = Utf8ToAnsi("kancelářská LASEROVÁ");  // by its description
    engine->Ini.PrinterPageFormat = kPaperA5;
    engine->Ini.PrinterBin = kBinUpper;
    engine->Ini.DuplexMode = 2;
    engine->Ini.PageOrientation = 1;
    const std::string file = Spool("First page\r\nstill first\r\n\fSecond page\r\n\fThird\r\n");

    ASSERT_TRUE(engine->PrintFile(file, nullptr, false)) << Errors();
    // LastJobId ties this wait to the job PrintFile just submitted.
    const CapturedJob job = cups->WaitForJob("Office_Laser", output->LastJobId());

    EXPECT_EQ(job.data.substr(0, 5), "%PDF-");
    EXPECT_EQ(PageCount(job.data), 3);
    EXPECT_EQ(job.title, "Spoolgate: " + file);
    // A5 becomes the IPP media name, and duplex mode 2 becomes long-edge two-sided. Orientation 1
    // sends no orientation option at all.
    EXPECT_EQ(job.Option("media"), "iso_a5_148x210mm");
    EXPECT_EQ(job.Option("sides"), "two-sided-long-edge");
    EXPECT_THAT(job.options, HasSubstr("Upper")) << "the bin";
    EXPECT_FALSE(job.Option("orientation-requested").has_value());
    EXPECT_EQ(Errors(), "");
}

TEST_F(DeviceOutputCupsTest, LandscapePagesAreWiderThanTall) {
    engine->Ini.PrinterName = "Office_Laser";
    engine->Ini.PrinterPageFormat = kPaperA4;
    engine->Ini.PageOrientation = 2;
    ASSERT_TRUE(engine->PrintFile(Spool("Across\r\n"), nullptr, false)) << Errors();
    const CapturedJob job = cups->WaitForJob("Office_Laser", output->LastJobId());
    test::WriteBytes(dir.Root() / "landscape.pdf", job.data);
    // A4 turned: 842 by 595 points, width first, so the pages themselves are drawn landscape.
    EXPECT_THAT(test::RunCommand("pdfinfo " + (dir.Root() / "landscape.pdf").string()), HasSubstr("842 x 595 pts"));
}

TEST_F(DeviceOutputCupsTest, RawJobArrivesByteForByteWithoutThePrinterCommand) {
    engine->Ini.PrinterName = "Kasa";
    const std::string command = "\x1b{PRNNAME\x01Generic / Text Only}";
    // The command lies across the first 1024-byte block's end.
    std::string before = "Header line\r\n" + std::string(1000, 'A');
    before += "\r\n\x1b(s3B";  // control codes go to the printer as they are
    // The resize leaves 1014 bytes, so the 30-byte command starts 10 bytes before the 1024-byte
    // boundary and ends in the second block.
    before.resize(1024 - 10, 'B');
    const std::string after = "\r\nTotal 100 K\xe8\r\n\f" + std::string(3000, 'C');
    const std::string file = Spool(before + command + after);

    ASSERT_TRUE(engine->PrintFile(file, nullptr, false)) << Errors();
    const CapturedJob job = cups->WaitForJob("Kasa", output->LastJobId());
    // Only the command's bytes are dropped. The raw job's title is the bare path, without the page
    // job's "Spoolgate: " prefix.
    EXPECT_EQ(job.data, before + after);
    EXPECT_EQ(job.title, file) << "the spool file names the job";
    EXPECT_EQ(test::ReadBytes(file), before + command + after) << "the spool file is never rewritten";
}

TEST_F(DeviceOutputCupsTest, RawJobLetsEventsRunEvery31Blocks) {
    engine->Ini.PrinterName = "Kasa";
    ASSERT_TRUE(engine->PrintFile(Spool(std::string(64 * 1024, 'x')), nullptr, false)) << Errors();
    // 64 KiB is 64 blocks of 1024 bytes; events run once per 31 blocks, so 64 / 31 gives 2 calls.
    EXPECT_EQ(host.Count(test::ScriptedEngineHost::CallKind::ProcessEvents), 64 / 31);
}

// A queue that refuses jobs: each job fails, and its report says why in Czech and names the
// printer once, as a user reads it (the message and what the exception adds to it).
TEST_F(DeviceOutputCupsTest, QueueThatRefusesJobsFailsTheJob) {
    cups->RejectJobs("Office_Laser");
    cups->RejectJobs("Kasa");
    std::vector<std::string> reports;
    // When an exception comes with the message, its description is appended after " | ". The page
    // job's report carries both parts, while the raw job's report is the message alone.
    engine->Request.OnError = [&reports](const std::string& message, const std::exception* error) {
        const std::string detail = error != nullptr ? DescribeException(message, *error) : std::string();
        reports.push_back(AnsiToUtf8(detail.empty() ? message : message + " | " + detail));
    };
    const std::string file = Spool("Text\r\n");
    const std::string refused =
        "nepřijala tiskovou úlohu: tiskárna nepřijímá nové úlohy (příjem úloh je na ní zastaven)";
    engine->Ini.PrinterName = "Office_Laser";
    EXPECT_FALSE(engine->PrintFile(file, nullptr, false));
    engine->Ini.PrinterName = "Kasa";
    EXPECT_FALSE(engine->PrintFile(file, nullptr, false));
    EXPECT_THAT(reports, ElementsAre("Chyba při tisku souboru [" + file + "] | Tiskárna [Office_Laser] " + refused,
                                     "Tiskárna [Kasa] " + refused));
    // A refused job leaves nothing captured on either queue.
    EXPECT_TRUE(cups->CapturedJobIds("Office_Laser").empty());
    EXPECT_TRUE(cups->CapturedJobIds("Kasa").empty());
}

TEST_F(DeviceOutputCupsTest, EndOutputThrowsWhenTheSchedulerIsGone) {
    // A page has been drawn when the server stops, so ending the output must submit and fails. It
    // throws SpoolgateError and still leaves the output no longer printing.
    output->StartPrinter("Office_Laser", {kPaperA4, 0, 1, 1}, "Spoolgate: gone");
    output->Canvas()->TextOut(0, 0, "x");
    cups->Stop();
    EXPECT_THROW(output->EndOutput(), SpoolgateError);
    EXPECT_FALSE(output->IsPrinting());
}

TEST_F(DeviceOutputCupsTest, PrintersByNameAndThePdfPrinterFallback) {
    // The name is matched after trimming spaces and without regard to case, and the queue's own
    // spelling is returned.
    EXPECT_EQ(output->FindPrinter("  office_laser "), "Office_Laser");
    EXPECT_EQ(output->FindPrinter("Nobody"), std::nullopt);
    EXPECT_EQ(output->DefaultPrinter(), "Office_Laser");
    EXPECT_TRUE(output->IsTextOnlyPrinter("Kasa"));
    EXPECT_FALSE(output->IsTextOnlyPrinter("Office_Laser"));
    EXPECT_EQ(output->FindPdfPrinter("Missing PDF"), std::nullopt);
    cups->AddRawQueue("Some_PDF_Writer");
    cups->AddRawQueue("PDFCreator_2");
    // Queues added after the output was built are found, so the list is read on each call. With
    // the requested name missing, the fallback returns PDFCreator_2 rather than Some_PDF_Writer.
    EXPECT_EQ(output->FindPdfPrinter("Missing PDF"), "PDFCreator_2") << "the list is read again";
    EXPECT_EQ(output->FindPdfPrinter("some_pdf_writer"), "Some_PDF_Writer");
}

}  // namespace
}  // namespace sg
