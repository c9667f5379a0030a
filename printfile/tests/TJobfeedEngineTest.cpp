#include "printfile/TJobfeedEngine.h"

#include "base/text/Ansi.h"
#include "engine/input/ReservedPrinterNames.h"
#include "testsupport/FakeJobOutput.h"
#include "testsupport/FakePageEngine.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ScriptedEngineHost.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace sg {
namespace {

using namespace std::chrono_literals;

class JobfeedEngine : public ::testing::Test {
protected:
    JobfeedEngine() : engine(host), jobfeed(engine, &output) {
        engine.SetOutput(&output);
        engine.SetPageEngine(&pages);
        options.IniFile = dir.Write("s.ini", "[System]\r\nPrinterName=laser\r\nPcFand=0\r\n");
        jobfeed.Show = [this](const std::string&, const std::string& text) { shown.push_back(text); };
        jobfeed.PrinterByPort = [](const std::string& port) { return port == "LPT1" ? "Matrix" : ""; };
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count_if(output.events.begin(), output.events.end(),
                                              [&](const std::string& e) { return e.rfind(event, 0) == 0; }));
    }

    test::ScratchFolder dir;
    test::ScriptedEngineHost host;
    test::FakeJobOutput output;
    test::FakePageEngine pages;
    TPrintObject engine;
    TJobfeedEngine jobfeed;
    TJobfeedOptions options;
    std::vector<std::string> shown;
};

TEST_F(JobfeedEngine, PrintsEveryCopyOnTheSettingsPrinter) {
    options.Copies = 2;
    options.PageFormat = 9;
    options.OrientationLetter = "L";
    EXPECT_EQ(jobfeed.PrintFile(dir.Write("a.txt", "text\r\n"), options, {}), TPrintResult::Printed);
    EXPECT_EQ(Count("printer Laser"), 2);
    EXPECT_EQ(Count("end"), 2);
    EXPECT_EQ(output.setup.PageFormat, 9);
    EXPECT_EQ(output.setup.PageOrientation, 2);
    EXPECT_TRUE(engine.Request.ToolMode);
}

TEST_F(JobfeedEngine, PrinterByNameOrPortAndAnUnknownNameSaysSo) {
    options.Port = "LPT1";
    EXPECT_EQ(jobfeed.PrintFile(dir.Write("a.txt", "text\r\n"), options, {}), TPrintResult::Printed);
    EXPECT_EQ(Count("raw Matrix"), 1);  // the text-only printer on that port gets the bytes

    options.Port.clear();
    options.PrinterName = "Nikde";
    output.events.clear();
    EXPECT_EQ(jobfeed.PrintFile(dir.Write("b.txt", "text\r\n"), options, {}), TPrintResult::Printed);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Utf8ToAnsi("Neexistující tiskárna [Nikde]. Tisk přesměrován na výchozí."));
    EXPECT_EQ(Count("raw Matrix"), 1);  // the printer chosen before stays
}

TEST_F(JobfeedEngine, ThePasswordReachesEveryJobAsTheDatasOwn) {
    options.Password = "tajne";
    EXPECT_EQ(jobfeed.PrintFile(dir.Write("a.txt", "text\r\n"), options, {}), TPrintResult::Printed);
    EXPECT_EQ(engine.State.PdfPassword, "tajne");
    EXPECT_EQ(engine.State.PasswordSource, TPrintObject::TPasswordSource::FromData);
    EXPECT_TRUE(shown.empty());
}

TEST_F(JobfeedEngine, SettingsWithoutAPrinterTakeTheDefaultPrinter) {
    options.IniFile = dir.Write("s.ini", "[System]\r\nPcFand=0\r\n");
    EXPECT_TRUE(jobfeed.CanPrint(options));
    EXPECT_EQ(jobfeed.PrintFile(dir.Write("a.txt", "text\r\n"), options, {}), TPrintResult::Printed);
    EXPECT_EQ(Count("printer Laser"), 1);
}

// The printer list comes from the scheduler, whose client library is loaded on the first question:
// a job for the internal PDF writer asks none, from the settings' defaults to the stored PDF.
TEST_F(JobfeedEngine, AJobForThePdfWriterAsksNothingOfThePrinters) {
    struct CountingOutput : test::FakeJobOutput {
        int questions = 0;
        std::optional<std::string> FindPrinter(const std::string& name) override {
            ++questions;
            return FakeJobOutput::FindPrinter(name);
        }
        bool AnyPrinterInstalled() override {
            ++questions;
            return FakeJobOutput::AnyPrinterInstalled();
        }
        std::string DefaultPrinter() override {
            ++questions;
            return FakeJobOutput::DefaultPrinter();
        }
    } counting;
    engine.SetOutput(&counting);
    TJobfeedEngine pdfJob(engine, &counting);
    options.IniFile = dir.Write("pdf.ini", "[System]\r\nPrinterName=" + InternalPdfPrinterName() + "\r\n");
    EXPECT_TRUE(pdfJob.CanPrint(options));
    EXPECT_EQ(pdfJob.PrintFile(dir.Write("a.txt", "text\r\n"), options, {}), TPrintResult::Printed);
    EXPECT_EQ(counting.events, std::vector<std::string>({"pdf", "end"}));
    EXPECT_EQ(counting.questions, 0);
}

// A file that another program still holds open is left alone, and the caller hears why; the
// same file prints once it is closed.
// A writer holds the file back; a reader does not.
TEST_F(JobfeedEngine, AFileHeldOpenForWritingIsInUseNotAFailure) {
    const std::string file = dir.Write("a.txt", "text\r\n");
    const int writer = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(jobfeed.PrintFile(file, options, {}), TPrintResult::InUse);
    EXPECT_TRUE(pages.lines.empty());
    ::close(writer);
    const int reader = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(jobfeed.PrintFile(file, options, {}), TPrintResult::Printed);
    ::close(reader);
    EXPECT_EQ(pages.lines, std::vector<std::string>{"text"});
}

// An empty file made a moment ago may get its data yet: left for later as one still written,
// not failed; once quiet it counts as printed.
TEST_F(JobfeedEngine, AnEmptyFileJustMadeIsStillWritten) {
    const std::string file = dir.Write("e.txt", "");
    EXPECT_EQ(jobfeed.PrintFile(file, options, {}), TPrintResult::StillWritten);
    const timespec quiet[2] = {{::time(nullptr) - 10, 0}, {::time(nullptr) - 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), quiet, 0), 0);
    EXPECT_EQ(jobfeed.PrintFile(file, options, {}), TPrintResult::Printed);
    EXPECT_TRUE(pages.lines.empty());
}

TEST_F(JobfeedEngine, AnUnreadableStoredPasswordIsShown) {
    options.IniFile = dir.Write("s.ini", "[System]\r\nPrinterName=laser\r\nPDFPassword=nenicitelne\r\n");
    ASSERT_EQ(::chmod(options.IniFile.c_str(), 0600), 0);  // a file with a password that only its owner reads
    EXPECT_EQ(jobfeed.PrintFile(dir.Write("a.txt", "text\r\n"), options, {}), TPrintResult::Printed);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(Utf8ToAnsi("Klíč [System] PDFPassword souboru nastavení [") + options.IniFile + "]", 0),
              0u)
        << shown[0];
}

TEST_F(JobfeedEngine, NoPrinterIsNeededForTheInternalPdfWriter) {
    output.printers.clear();
    EXPECT_FALSE(jobfeed.CanPrint(options));
    options.PrinterName = InternalPdfPrinterName();
    EXPECT_TRUE(jobfeed.CanPrint(options));
}

// Jobfeed has no folder watch: a file whose openers it cannot ask (another user's) is printed once
// it has stayed quiet for the longer settle time, so a writer that pauses gets it printed whole.
class FaultTableWriterJobfeed : public JobfeedEngine {
protected:
    FaultTableWriterJobfeed() { jobfeed.Openers = TOpenerCheck::LockOnly; }
};

TEST_F(FaultTableWriterJobfeed, AWriterThatPausesIsNotPrintedInPart) {
    // A settle time far beyond the pause, even where a loaded machine keeps the writer waiting.
    options.IniFile = dir.Write("s.ini", "[System]\r\nPrinterName=laser\r\nPcFand=0\r\nSpyTimeout=5000\r\n");
    const std::string file = dir.Write("a.txt");
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "line one\r\n", 10), 10);
    // The writer goes on after a pause well within the settle time.
    std::thread writer([fd] {
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(::write(fd, "line two\r\n", 10), 10);
        ::close(fd);
    });
    const TPrintResult printed = jobfeed.PrintFile(file, options, {});
    writer.join();
    EXPECT_EQ(printed, TPrintResult::Printed);
    EXPECT_EQ(pages.lines, (std::vector<std::string>{"line one", "line two"}));
}

TEST_F(FaultTableWriterJobfeed, AFileStillWrittenAtTheLimitIsLeftForLater) {
    options.IniFile = dir.Write("s.ini", "[System]\r\nPrinterName=laser\r\nPcFand=0\r\nSpyTimeout=60000\r\n");
    jobfeed.SettleLimit = 50ms;
    EXPECT_EQ(jobfeed.PrintFile(dir.Write("b.txt", "text\r\n"), options, {}), TPrintResult::StillWritten);
    EXPECT_TRUE(pages.lines.empty());
}

}  // namespace
}  // namespace sg
