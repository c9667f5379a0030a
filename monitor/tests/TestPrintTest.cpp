// The test print on the monitor's logic: which file, with which settings, and that they come back.
#include "monitor/TSpoolgateMonitor.h"
#include "monitor/TestPrintFiles.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "base/text/CodePage.h"
#include "monitor/TQueueFaults.h"
#include "monitor/tests/MonitorFakes.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace sg {
namespace {

using ::testing::HasSubstr;

class TestPrint : public test::MonitorRig {
protected:
    TestPrint() {
        for (const char* name : {"Test.TXT", "TestImage.TXT", "TestBarCode.TXT", "TestQRCode.TXT"}) {
            dir.Write(name, std::string("obsah ") + name + "\r\n");
        }
        dir.Write("TestChar.TXT", "Tabulka {%s}\r\nznovu {%s}\r\n\x80\x9f\r\n");
        monitor.TempFolder = temp.Path();
        monitor.StartForm(false);
        // What the engine was given, read while it prints: the copy goes afterwards.
        engine.print = [this](const std::string& file) {
            printedText.push_back(test::ReadAll(file));
            during.push_back(engine.settings);
            return true;
        };
    }

    bool TempFolderEmpty() const { return std::filesystem::is_empty(temp.Root()); }

    test::ScratchFolder temp;
    std::vector<std::string> printedText;
    std::vector<TTestPrintSettings> during;
};

// Each kind prints its own file from a private copy, with IniFontByDoc and PDFAutoSave off for the
// job and on again after it; any unknown kind prints the basic page.
TEST_F(TestPrint, EachKindPrintsItsFileWithTheSettingsBackAfterwards) {
    const std::pair<long long, const char*> cases[] = {{1, "Test.TXT"},        {2, "TestImage.TXT"},
                                                       {3, "TestBarCode.TXT"}, {4, "TestQRCode.TXT"},
                                                       {9, "Test.TXT"},        {0, "Test.TXT"}};
    for (const auto& [kind, file] : cases) {
        SCOPED_TRACE(kind);
        printedText.clear();
        during.clear();
        monitor.TestPrint(kind, 0);
        ASSERT_EQ(printedText.size(), 1u);
        EXPECT_EQ(printedText[0], std::string("obsah ") + file + "\r\n");
        EXPECT_NE(engine.printed.back().rfind(temp.Path(), 0), std::string::npos) << "printed from the copy";
        EXPECT_EQ(engine.paths.back().CodePage, 852);
        EXPECT_EQ(engine.paths.back().Copies, 1);
        EXPECT_TRUE(engine.paths.back().Printer.empty());
        EXPECT_FALSE(during[0].IniFontByDoc);
        EXPECT_FALSE(during[0].PDFAutoSave);
        EXPECT_TRUE(engine.settings.IniFontByDoc);
        EXPECT_TRUE(engine.settings.PDFAutoSave);
        EXPECT_FALSE(monitor.Running());
        EXPECT_TRUE(TempFolderEmpty());
    }
    EXPECT_TRUE(host.errors.empty());
}

// The character table gets the code page into its first "{%s}" only, and prints in that page.
TEST_F(TestPrint, TheCharacterTableNamesItsCodePage) {
    monitor.TestPrint(tpCharTable, 895);
    ASSERT_EQ(printedText.size(), 1u);
    EXPECT_EQ(printedText[0], "Tabulka 895 " + GetNameOfCodePage(895) + "\r\nznovu {%s}\r\n\x80\x9f\r\n");
    EXPECT_EQ(engine.paths.back().CodePage, 895);
    EXPECT_TRUE(host.questions.empty()) << "the fonts' set is the page's own";
}

// Fonts of another set than the code page needs: asked first; yes changes all five for the job,
// and the sets each font had come back, also when the print fails.
TEST_F(TestPrint, FontsOfAnotherSetAreChangedForTheJobOnlyWhenTheUserAgrees) {
    engine.settings.FontCharsets = {204, 204, 0, 204, 238};
    host.answer = true;
    monitor.TestPrint(tpCharTable, 852);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0],
              Utf8ToAnsi("Fonty použité pro tisk mají kódovou stránku [1251].\r\nOčekávaná kódová stránka je "
                         "[1250].\r\nMůže se dočaseně pro zkušební tisk změnit kódová strana fontu na [1250]?"));
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0].FontCharsets, (std::vector<int>{238, 238, 238, 238, 238}));
    EXPECT_EQ(engine.settings.FontCharsets, (std::vector<int>{204, 204, 0, 204, 238}));

    host.answer = false;
    monitor.TestPrint(tpCharTable, 852);
    EXPECT_EQ(during.back().FontCharsets, (std::vector<int>{204, 204, 0, 204, 238}));

    host.answer = true;
    engine.print = [](const std::string&) -> bool { throw std::runtime_error("tiskárna odpojena"); };
    monitor.TestPrint(tpCharTable, 852);
    EXPECT_EQ(engine.settings.FontCharsets, (std::vector<int>{204, 204, 0, 204, 238}));
    EXPECT_TRUE(engine.settings.PDFAutoSave);
    ASSERT_FALSE(host.errors.empty());
    EXPECT_THAT(host.errors.back(), HasSubstr("tiskárna odpojena"));
    EXPECT_FALSE(monitor.Running());
    EXPECT_TRUE(TempFolderEmpty());
}

// While a pass or a job runs: the warning, nothing printed, no copy left behind. A missing test
// file and an unknown code page are reported and print nothing.
TEST_F(TestPrint, RefusedWhileBusyAndReportedWhenItCannotBePrepared) {
    engine.busy = true;
    monitor.TestPrint(tpBasic, 0);
    EXPECT_EQ(host.warnings, std::vector<std::string>{
                                 Utf8ToAnsi("Testovací tisk není možné nyní provést, zřejmě se tiskne jiná úloha!")});
    engine.busy = false;

    std::filesystem::remove(dir / "TestQRCode.TXT");
    monitor.TestPrint(tpQRCodes, 0);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_THAT(host.errors[0], HasSubstr("TestQRCode.TXT"));

    monitor.TestPrint(tpCharTable, 999);
    ASSERT_EQ(host.errors.size(), 2u);
    EXPECT_THAT(host.errors[1], HasSubstr(Utf8ToAnsi("Neznámý typ konverze")));

    EXPECT_TRUE(engine.printed.empty());
    EXPECT_TRUE(TempFolderEmpty());
    EXPECT_TRUE(engine.settings.IniFontByDoc);
}

// A scheduler that has not answered within the monitor's patience leaves the job without a word of
// its own (its call goes on by itself): the test print, which nobody tries again, says so.
TEST_F(TestPrint, AJobLeftToASilentSchedulerSaysSo) {
    test::FakePrinterSystem cups;
    cups.AddQueue({"Kasa", "Kasa", "Local Raw Printer", ""});
    TQueueFaults faults(cups);
    engine.queues = &faults;
    const auto later = std::chrono::steady_clock::now() + std::chrono::hours(1);
    cups.LeaveCallsTo(std::make_shared<TAwaitedCall>(later, PrinterError("bez odpovedi", "Kasa", true)));
    engine.print = [&faults](const std::string&) {
        try {
            SubmitDocument(faults, "Kasa", {"Spoolgate: Test.TXT", std::string(kRawDocument), {}}, "test");
        } catch (const PrinterError&) { return false; }
        return true;
    };
    monitor.TestPrint(tpBasic, 0);
    EXPECT_EQ(host.errors,
              std::vector<std::string>{Utf8ToAnsi("Zkušební tisk se nevytiskl: plánovač tisku neodpovídá.")});
    engine.queues = nullptr;
}

// The test print leaves the settings file to be read again after the next pass.
TEST_F(TestPrint, TheNextPassReadsTheSettingsAgain) {
    const int loads = store.loads;
    monitor.TestPrint(tpBasic, 0);
    EXPECT_EQ(store.loads, loads);
    monitor.tmPrintTimer();
    EXPECT_EQ(store.loads, loads + 1);
}

}  // namespace
}  // namespace sg
