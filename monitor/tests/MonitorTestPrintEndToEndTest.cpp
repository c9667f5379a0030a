// The real Spoolgate program asked for test prints over the message layer, printing on a queue of
// the tests' private CUPS: each kind's shipped test file reaches the printer, read back with
// outside tools, and the settings file is untouched.
#include "base/text/Ansi.h"
#include "platform/messages/WindowMessages.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/MonitorProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::RunCommand;
using ::testing::HasSubstr;

// The shell's command -v prints the tool's path when it finds the tool, so an answer without the
// name means the tool is missing.
bool Have(const char* tool) { return RunCommand(std::string("command -v ") + tool).find(tool) != std::string::npos; }

class MonitorTestPrint : public ::testing::Test {
protected:
    void SetUp() override {
        // The test is skipped, not failed, when the private CUPS or the poppler and zbar tools
        // cannot be had.
        if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty())
            SG_SKIP_MISSING_TOOL() << why;
        if (!Have("pdftotext") || !Have("pdftoppm") || !Have("zbarimg"))
            SG_SKIP_MISSING_TOOL() << "poppler-utils or zbar missing";
        // No print folders and nothing to ask: the monitor only waits for messages.
        std::ofstream(root_ / "SPOOLGATE.INI", std::ios::binary)
            << "[System]\r\nPrinterName=Office_Laser\r\nNoPaths=1\r\nIniFontByDoc=1\r\nPDFAutoSave=1\r\nDelay=60\r\n";
    }
    // The monitor is killed first, and on a failure the scratch folder is kept to be looked at.
    void TearDown() override {
        monitor_.Kill();
        if (HasFailure()) scratch_.Keep();
    }

    // Empty when the monitor never started, so failure messages can always append it.
    std::string Errors() const { return monitor_.Started() ? monitor_->Stderr() : std::string(); }
    std::string Rooms() const { return (root_ / "run" / "spoolgate").string() + "/"; }

    // The PDF of the next job that reaches the queue after the message.
    fs::path PrintTest(test::CupsTestServer& cups, long long kind, long long codePage = 0) {
        // Jobs already captured are counted first, so the wait below sees only the job this
        // message makes.
        const size_t before = cups.CapturedJobIds("Office_Laser").size();
        const HWND window = FindWindow("TfrmSpoolgateMainForm", "", Rooms());
        EXPECT_NE(window, 0u);
        EXPECT_TRUE(PostMessage(window, WM_TESTPRINT, kind, codePage, Rooms()));
        if (!test::WaitUntil([&] { return cups.CapturedJobIds("Office_Laser").size() > before; }, 60s)) {
            ADD_FAILURE() << "no job for kind " << kind << "\n" << Errors() << cups.LogTail();
            // Returns an empty path on timeout, so Text and Codes then fail to match rather than
            // the test stopping here.
            return {};
        }
        // The newest captured job is taken as the test print of this kind.
        const test::CapturedJob job = cups.WaitForJob("Office_Laser", cups.CapturedJobIds("Office_Laser").back());
        const fs::path pdf = root_ / ("kind" + std::to_string(kind) + ".pdf");
        std::ofstream(pdf, std::ios::binary) << job.data;
        return pdf;
    }
    std::string Text(const fs::path& pdf) { return RunCommand("pdftotext -layout '" + pdf.string() + "' - 2>&1"); }
    std::string Codes(const fs::path& pdf) {
        const std::string stem = (root_ / "page").string();
        // Only page 1 is rendered, at 200 dpi in grey, as page-1.png for zbarimg to read its
        // codes.
        RunCommand("pdftoppm -r 200 -gray -png -f 1 -l 1 '" + pdf.string() + "' '" + stem + "'");
        return RunCommand("zbarimg -q --raw --nodbus '" + stem + "-1.png' 2>/dev/null");
    }

    // Declared in this order because each initializer uses the member before it: the installation
    // lives in the scratch folder, and the monitor process runs that installation.
    test::ScratchFolder scratch_{"tpr"};
    test::MonitorInstallation installation_{scratch_.Root(), {}};
    const fs::path root_ = installation_.Root();
    test::MonitorProcess monitor_{installation_, SG_SPOOLGATE_PROGRAM};
};

TEST_F(MonitorTestPrint, EachKindPrintsItsTestFileAndTheSettingsStayAsTheyWere) {
    test::CupsTestServer cups;
    cups.AddPpdQueue("Office_Laser", fs::path(SG_SOURCE_DIR) / "platform/tests/data/office-laser.ppd");
    // Taken before the monitor starts, so the check at the end catches any rewrite made during the
    // test prints.
    const std::string settingsBefore = test::ReadAll((root_ / "SPOOLGATE.INI").string());
    monitor_.Start();
    ASSERT_TRUE(test::WaitUntil([&] { return FindWindow("TfrmSpoolgateMainForm", "", Rooms()) != 0; }, 20s))
        << Errors();

    EXPECT_THAT(Text(PrintTest(cups, 1)), HasSubstr("rozměry stránky a písmo"));
    EXPECT_THAT(Text(PrintTest(cups, 9)), HasSubstr("rozměry stránky a písmo"));
    const fs::path pictures = PrintTest(cups, 2);
    EXPECT_THAT(Text(pictures), HasSubstr("obrázky"));
    // The PNG and the BMP beside the program, both on the page.
    EXPECT_EQ(RunCommand("pdfimages -list '" + pictures.string() + "' 2>/dev/null | tail -n +3 | wc -l"), "2\n")
        << Errors();
    const fs::path barcodes = PrintTest(cups, 3);
    EXPECT_THAT(Text(barcodes), HasSubstr("čárové kódy"));
    EXPECT_THAT(Codes(barcodes), HasSubstr("4006381333931"));
    EXPECT_THAT(Codes(PrintTest(cups, 4)), HasSubstr("0123456789"));
    // Kind 5 with code page 852 prints its text in that code page.
    EXPECT_THAT(Text(PrintTest(cups, 5, 852)), HasSubstr("kodove stranky 852 Latin II"));

    EXPECT_EQ(test::ReadAll((root_ / "SPOOLGATE.INI").string()), settingsBefore);
    EXPECT_TRUE(monitor_->Running()) << Errors();
    // Standard error must be empty and the monitor still running, so no kind may have logged a
    // fault.
    EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace sg
