#include "printfile/TJobfeedEngine.h"

#include "base/Ansi.h"
#include "engine/ReservedPrinterNames.h"
#include "testsupport/FakeJobParts.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ScriptedEngineHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sg {
namespace {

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
    EXPECT_TRUE(jobfeed.PrintFile(dir.Write("a.txt", "text\r\n"), options));
    EXPECT_EQ(Count("printer Laser"), 2);
    EXPECT_EQ(Count("end"), 2);
    EXPECT_EQ(output.setup.PageFormat, 9);
    EXPECT_EQ(output.setup.PageOrientation, 2);
    EXPECT_TRUE(engine.Request.ToolMode);
}

TEST_F(JobfeedEngine, PrinterByNameOrPortAndAnUnknownNameSaysSo) {
    options.Port = "LPT1";
    EXPECT_TRUE(jobfeed.PrintFile(dir.Write("a.txt", "text\r\n"), options));
    EXPECT_EQ(Count("raw Matrix"), 1);  // the text-only printer on that port gets the bytes

    options.Port.clear();
    options.PrinterName = "Nikde";
    output.events.clear();
    EXPECT_TRUE(jobfeed.PrintFile(dir.Write("b.txt", "text\r\n"), options));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Utf8ToAnsi("Neexistující tiskárna [Nikde]. Tisk přesměrován na výchozí."));
    EXPECT_EQ(Count("raw Matrix"), 1);  // the printer chosen before stays
}

TEST_F(JobfeedEngine, ThePasswordReachesEveryJobAsTheDatasOwn) {
    options.Password = "tajne";
    EXPECT_TRUE(jobfeed.PrintFile(dir.Write("a.txt", "text\r\n"), options));
    EXPECT_EQ(engine.State.PdfPassword, "tajne");
    EXPECT_EQ(engine.State.PasswordSource, TPrintObject::TPasswordSource::FromData);
    EXPECT_TRUE(shown.empty());
}

TEST_F(JobfeedEngine, SettingsWithoutAPrinterTakeTheDefaultPrinter) {
    options.IniFile = dir.Write("s.ini", "[System]\r\nPcFand=0\r\n");
    EXPECT_TRUE(jobfeed.CanPrint(options));
    EXPECT_EQ(engine.Ini.PrinterName, "Laser");
}

TEST_F(JobfeedEngine, AnUnreadableStoredPasswordIsShown) {
    options.IniFile = dir.Write("s.ini", "[System]\r\nPrinterName=laser\r\nPDFPassword=nenicitelne\r\n");
    EXPECT_TRUE(jobfeed.PrintFile(dir.Write("a.txt", "text\r\n"), options));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Decryption error: ", 0), 0u);
}

TEST_F(JobfeedEngine, NoPrinterIsNeededForTheInternalPdfWriter) {
    output.printers.clear();
    EXPECT_FALSE(jobfeed.CanPrint(options));
    options.PrinterName = InternalPdfPrinterName();
    EXPECT_TRUE(jobfeed.CanPrint(options));
}

}  // namespace
}  // namespace sg
