#include "monitor/TSpoolgateMonitor.h"

#include "base/text/Ansi.h"
#include "base/text/CodePage.h"
#include "monitor/JobfeedCommand.h"
#include "monitor/tests/MonitorFakes.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace sg {
namespace {

using test::Exists;

// Arguments as the fake Jobfeed wrote them: each followed by a NUL byte.
std::vector<std::string> SplitRecord(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
        out.push_back(bytes.substr(start, end - start));
    }
    return out;
}

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

class ExternalPrint : public test::MonitorRig {
protected:
    ExternalPrint() {
        store.settings.ExternalPrint = true;
        UseOneFolder();
    }

    // A Jobfeed that records its argv and its working folder, then waits until released.
    void InstallFakeJobfeed() {
        const std::string script = dir.Write(TSpoolgateMonitor::kJobfeedName,
                                             "#!/bin/sh\n"
                                             "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> \"$0.args\"\n"
                                             "pwd > \"$0.cwd\"\n"
                                             "n=0\n"
                                             "while [ ! -e \"$0.release\" ] && [ $n -lt 1000 ]; do\n"
                                             "  sleep 0.01; n=$((n + 1))\n"
                                             "done\n"
                                             "touch \"$0.done\"\n");
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    }
    std::string Recorded() { return test::ReadAll(dir / "jobfeed.args"); }
};

TEST_F(ExternalPrint, JobfeedGetsTheFileAndTheFolderSettingsByteForByte) {
    InstallFakeJobfeed();
    TPathRec& path = store.settings.Paths[0];
    path.ControlCodeType = 2;
    path.Printer = Utf8ToAnsi("Tiskárna účtárna");
    path.PrinterPageFormat = 9;
    path.Copies = 3;
    host.installed.insert(path.Printer);
    const std::string file = dir.Write("a/KTISKU/faktura č 1.txt", "x");

    monitor.StartForm(false);
    ASSERT_TRUE(WaitFor([&] { return Exists(dir / "jobfeed.cwd"); }));
    monitor.tmPrintTimer();  // while that Jobfeed runs, the file is not handed out again
    dir.Write("jobfeed.release");
    ASSERT_TRUE(WaitFor([&] { return Exists(dir / "jobfeed.done"); }));

    const std::vector<std::string> expected{
        file, "-K=852", "-S=EP", "-T=" + ConvertWinToDosCodePage(path.Printer, 852), "-F=9", "-C=3"};
    EXPECT_EQ(SplitRecord(Recorded()), expected);
    EXPECT_EQ(test::ReadAll(dir / "jobfeed.cwd"), test::WithoutSlash(dir.Path()) + "\n");
    EXPECT_TRUE(engine.printed.empty());
    EXPECT_TRUE(Exists(file));  // Jobfeed deletes it once printed
}

// Which printer the folder's Jobfeed gets: the folder's own where it is there, one of the names
// that are always there (asking no scheduler), or one the scheduler cannot be asked about now (so
// that Jobfeed asks again and the file waits); the main settings' printer only where the folder
// names none, names the main settings', or names one the scheduler does not have.
struct TFolderPrinterCase {
    const char* folderPrinter;  // UTF-8
    bool schedulerSilent;
    const char* expected;
    int lookups;
};

void PrintTo(const TFolderPrinterCase& c, std::ostream* out) {
    *out << '"' << c.folderPrinter << '"' << (c.schedulerSilent ? ", the scheduler silent" : "");
}

class ExternalPrintPrinter : public ExternalPrint, public ::testing::WithParamInterface<TFolderPrinterCase> {};

TEST_P(ExternalPrintPrinter, JobfeedGetsTheFoldersPrinterUnlessItIsReallyGone) {
    const TFolderPrinterCase& c = GetParam();
    InstallFakeJobfeed();
    dir.Write("jobfeed.release");
    store.settings.PrinterName = "Hlavni";
    store.settings.Paths[0].Printer = Utf8ToAnsi(c.folderPrinter);
    host.installed.insert("Sklad");
    host.schedulerSilent = c.schedulerSilent;
    dir.Write("a/KTISKU/f.txt", "x");

    monitor.StartForm(false);
    ASSERT_TRUE(WaitFor([&] { return Exists(dir / "jobfeed.done"); }));
    const std::vector<std::string> args = SplitRecord(Recorded());
    const std::string printer = "-T=" + ConvertWinToDosCodePage(Utf8ToAnsi(c.expected), 852);
    EXPECT_NE(std::find(args.begin(), args.end(), printer), args.end()) << Recorded();
    EXPECT_EQ(host.printerLookups, c.lookups);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExternalPrintPrinter,
    ::testing::Values(TFolderPrinterCase{"Sklad", false, "Sklad", 1}, TFolderPrinterCase{"Zmizela", false, "Hlavni", 1},
                      TFolderPrinterCase{"Sklad", true, "Sklad", 1}, TFolderPrinterCase{"Zmizela", true, "Zmizela", 1},
                      TFolderPrinterCase{"PDF - vestavěná tiskárna Spoolgateu", true,
                                         "PDF - vestavěná tiskárna Spoolgateu", 0},
                      TFolderPrinterCase{"Výchozí tiskárna", true, "Výchozí tiskárna", 0},
                      TFolderPrinterCase{"Zadanou v hlavním nastavení Spoolgateu", false, "Hlavni", 0},
                      TFolderPrinterCase{"", false, "Hlavni", 0}));

TEST_F(ExternalPrint, WithoutJobfeedTheFilesStayAndThatIsSaidOnce) {
    const std::string file = dir.Write("a/KTISKU/a.txt", "x");
    monitor.StartForm(false);
    monitor.tmPrintTimer();
    EXPECT_TRUE(Exists(file));
    EXPECT_EQ(host.errors.size(), 1u);
    EXPECT_TRUE(engine.printed.empty());
}

TEST_F(ExternalPrint, AFileJobfeedLeavesBehindIsTriedAgainAfterGrowingPauses) {
    // A Jobfeed that ends at once without printing: it counts its starts.
    const std::string script =
        dir.Write(TSpoolgateMonitor::kJobfeedName, "#!/bin/sh\necho $$ > \"$0.pid\"\necho x >> \"$0.starts\"\n");
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    const std::string file = dir.Write("a/KTISKU/a.txt", "x");
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    monitor.Now = [&now] { return now; };
    const auto starts = [&] { return test::ReadAll(dir / "jobfeed.starts").size() / 2; };
    // The last Jobfeed has ended (its process is a zombie until the monitor reaps it).
    const auto ended = [&] {
        const std::string pid = test::ReadAll(dir / "jobfeed.pid");
        if (pid.empty()) return false;
        const std::string stat = test::ReadAll("/proc/" + std::to_string(std::atoi(pid.c_str())) + "/stat");
        const std::size_t paren = stat.rfind(')');
        return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
    };
    const auto passUntilEnded = [&](std::size_t expected) {
        monitor.ScanPass();
        ASSERT_TRUE(WaitFor([&] { return starts() == expected && ended(); }));
        monitor.ScanPass();  // reaps the ended Jobfeed
    };

    monitor.StartForm(false);
    ASSERT_TRUE(WaitFor([&] { return starts() == 1 && ended(); }));
    monitor.ScanPass();
    for (int i = 0; i < 3; ++i) monitor.ScanPass();  // within the first pause: no new Jobfeed
    ::usleep(50000);
    EXPECT_EQ(starts(), 1u);

    now += TSpoolgateMonitor::RetryPause(1);
    passUntilEnded(2);
    now += TSpoolgateMonitor::RetryPause(1);  // the second pause is longer
    monitor.ScanPass();
    ::usleep(50000);
    EXPECT_EQ(starts(), 2u);
    now += TSpoolgateMonitor::RetryPause(2);
    passUntilEnded(3);
    EXPECT_TRUE(Exists(file));
    // A new report under the name is not the file that failed: it is given to Jobfeed at once.
    std::ofstream(file, std::ios::app) << "y";
    passUntilEnded(4);

    EXPECT_EQ(TSpoolgateMonitor::RetryPause(2), 2 * TSpoolgateMonitor::RetryPause(1));
    EXPECT_EQ(TSpoolgateMonitor::RetryPause(50), std::chrono::minutes(10));
}

TEST(JobfeedCommand, PrinterAndPaperComeFromTheFolderOnlyWhenItsPrinterIsInstalled) {
    TMonitorSettings settings;
    settings.PrinterName = "Default queue";
    settings.PrinterPageFormat = 1;
    settings.PrinterBin = 7;
    settings.PageOrientation = 2;
    TPathRec path;
    path.CodePage = 895;
    path.Printer = "Other";
    path.PrinterPageFormat = 9;
    path.Copies = 1;
    path.ControlCodeType = 1;

    TProcessCommand c = BuildJobfeedCommand("/opt/sg/jobfeed", "/p/a b.txt", path, settings, false);
    EXPECT_EQ(c.Program, "/opt/sg/jobfeed");
    EXPECT_EQ(c.Arguments,
              (std::vector<std::string>{"/p/a b.txt", "-K=895", "-S=HP", "-T=Default queue", "-F=1", "-B=7", "-O=2"}));

    // A relative name goes absolute: Jobfeed runs in the program's folder and takes "-..." for a
    // switch.
    path.ControlCodeType = 0;
    c = BuildJobfeedCommand("j", "-h.TXT", path, settings, true);
    EXPECT_EQ(c.Arguments, (std::vector<std::string>{(std::filesystem::current_path() / "-h.TXT").string(), "-K=895",
                                                     "-T=Other", "-F=9"}));

    settings.PrinterName.clear();
    path.Printer.clear();
    path.CodePage = 0;  // no table: the -K value tells Jobfeed, nothing is converted
    c = BuildJobfeedCommand("j", "/f", path, settings, false);
    EXPECT_EQ(c.Arguments, (std::vector<std::string>{"/f", "-K=0", "-F=1", "-B=7", "-O=2"}));

    // The monitor's settings file goes as it is named on the disk, never in the DOS code page.
    path.CodePage = 852;
    settings.IniFile = "/srv/nastavení tisku/SPOOLGATE.INI";
    c = BuildJobfeedCommand("j", "/f", path, settings, false);
    EXPECT_EQ(c.Arguments, (std::vector<std::string>{"/f", "-K=852", "-F=1", "-B=7", "-O=2",
                                                     "-I=/srv/nastavení tisku/SPOOLGATE.INI"}));
}

}  // namespace
}  // namespace sg
