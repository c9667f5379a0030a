// The command lines of the three real programs as a user on a terminal meets them: "--help" and
// "--version" answered before anything starts, an unknown argument named with the usage line, a
// second monitor that says why it ends, and no note from Qt about an unset XDG_RUNTIME_DIR.
#include "testsupport/ChildProcess.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SilentScheduler.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::WaitUntil;
using ::testing::HasSubstr;
using ::testing::Not;

using TEnvironment = test::MonitorInstallation::TEnvironment;

class ProgramCommandLines : public ::testing::Test {
protected:
    // A scheduler that counts who asks it: no program may reach it before it starts its work.
    void SetUp() override { installation_.AddToEnvironment("CUPS_SERVER", silent_.Address()); }
    void TearDown() override {
        if (HasFailure()) scratch_.Keep();
    }

    TEnvironment Environment() const { return installation_.Environment(); }
    std::string SettingsSwitch() const { return installation_.SettingsSwitch(); }
    fs::path Lock() const { return root_ / "run/spoolgate/Spoolgate.lock"; }
    std::unique_ptr<ChildProcess> StartMonitor(const std::vector<std::string>& arguments, const std::string& stem) {
        return std::make_unique<ChildProcess>(SG_SPOOLGATE_PROGRAM, arguments, Environment(), (root_ / stem).string());
    }
    void StopMonitor(ChildProcess& monitor) {
        EXPECT_TRUE(installation_.StopMonitor(SG_SPOOLGATE_PROGRAM, monitor, 30s).has_value()) << monitor.Stderr();
    }

    test::ScratchFolder scratch_{"cli"};
    test::MonitorInstallation installation_{scratch_.Root(), {"prodej"}};
    const fs::path root_ = installation_.Root();
    std::atomic<int> asked_{0};
    test::SilentScheduler silent_{[this] { ++asked_; }};
};

struct InfoRow {
    const char* name;
    const char* program;
    const char* argument;
    const char* answer;  // what standard output holds
};

void PrintTo(const InfoRow& row, std::ostream* out) { *out << row.name; }

class ProgramInfo : public ProgramCommandLines, public ::testing::WithParamInterface<InfoRow> {};

// Answered on standard output with code 0, before a window, the lock or a question to CUPS: the
// settings window never opens, no monitor starts, no file named "--help" is looked for.
TEST_P(ProgramInfo, IsAnsweredBeforeAnythingStarts) {
    const InfoRow& row = GetParam();
    std::string out, err;
    const int code =
        ChildProcess::Run(row.program, {row.argument}, Environment(), (root_ / "info").string(), &out, &err, 20s);
    EXPECT_EQ(code, 0) << err;
    EXPECT_THAT(out, HasSubstr(row.answer));
    EXPECT_EQ(err, "");
    EXPECT_FALSE(fs::exists(Lock()));
    EXPECT_EQ(asked_, 0) << "the scheduler was asked";
}

const InfoRow kInfoRows[] = {
    {"MonitorHelp", SG_SPOOLGATE_PROGRAM, "--help", "  -U           ukončí běžící monitor\n"},
    {"MonitorShortHelp", SG_SPOOLGATE_PROGRAM, "-h", "Použití: spoolgate [-I=<soubor>] [-U] [/D] [/Q]\n"},
    {"MonitorVersion", SG_SPOOLGATE_PROGRAM, "--version", "spoolgate 1."},
    {"JobtunerHelp", SG_JOBTUNER_PROGRAM, "--help", "Použití: jobtuner [<okno monitoru>] [-I=<soubor>]\n"},
    {"JobtunerVersion", SG_JOBTUNER_PROGRAM, "--version", "jobtuner 1."},
    {"JobfeedHelp", SG_JOBFEED_PROGRAM, "--help", "  -K=<stránka>    kódová stránka souboru"},
    {"JobfeedShortHelp", SG_JOBFEED_PROGRAM, "-h", "Návratový kód: 0 vytištěno a smazáno"},
    {"JobfeedVersion", SG_JOBFEED_PROGRAM, "--version", "jobfeed 1."},
};

INSTANTIATE_TEST_SUITE_P(Programs, ProgramInfo, ::testing::ValuesIn(kInfoRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The monitor names what it does not know, with the usage line, and starts all the same.
TEST_F(ProgramCommandLines, TheMonitorNamesAnUnknownArgumentAndGoesOn) {
    const auto monitor = StartMonitor({SettingsSwitch(), "--bez-okna"}, "monitor");
    ASSERT_TRUE(WaitUntil([&] { return test::FileLockListed(Lock().string(), false); }, 30s)) << monitor->Stderr();
    EXPECT_THAT(monitor->Stderr(), HasSubstr("spoolgate: Neznámý parametr --bez-okna.\nPoužití: spoolgate"));
    EXPECT_TRUE(monitor->Running());
    StopMonitor(*monitor);
}

// Jobtuner names it too and opens its window as without it.
TEST_F(ProgramCommandLines, JobtunerNamesAnUnknownArgumentAndOpensItsWindow) {
    ChildProcess setup(SG_JOBTUNER_PROGRAM, {"0", "--tiskarna", SettingsSwitch()}, Environment(),
                       (root_ / "setup").string());
    EXPECT_TRUE(WaitUntil([&] { return setup.Stderr().find("Použití: jobtuner") != std::string::npos; }, 30s))
        << setup.Stderr();
    EXPECT_THAT(setup.Stderr(), HasSubstr("jobtuner: Neznámý parametr --tiskarna.\n"));
    EXPECT_THAT(setup.Stderr(), Not(HasSubstr("Neznámý parametr 0")));
    EXPECT_FALSE(setup.WaitForExit(1s).has_value()) << "it ended instead of showing its window";
}

// Jobfeed stops with its command-line code, and says so with the usage line; a first argument
// that looks like a long switch is no file to print.
TEST_F(ProgramCommandLines, JobfeedRefusesAnUnknownArgumentWithTheUsageLine) {
    const std::string spool = (root_ / "prodej/KTISKU/A.TXT").string();
    std::ofstream(spool, std::ios::binary) << "Faktura\r\n\x0c";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{spool, "--kopie=2"}, std::vector<std::string>{"--soubor", spool}}) {
        std::string err;
        EXPECT_EQ(ChildProcess::Run(SG_JOBFEED_PROGRAM, arguments, Environment(), (root_ / "feed").string(), nullptr,
                                    &err, 30s),
                  2)
            << err;
        EXPECT_THAT(err, HasSubstr("Neznámý parametr " + arguments[arguments[0] == spool ? 1 : 0] + "."));
        EXPECT_THAT(err, HasSubstr("Použití: jobfeed <soubor>"));
    }
    EXPECT_TRUE(fs::exists(spool));
    EXPECT_EQ(asked_, 0);
}

// A second monitor says that one runs, with the running one's settings file, and ends with a code
// of its own; the first goes on.
TEST_F(ProgramCommandLines, ASecondMonitorSaysThatOneRunsAndEndsWithItsCode) {
    const auto first = StartMonitor({SettingsSwitch()}, "first");
    ASSERT_TRUE(WaitUntil([&] { return test::FileLockListed(Lock().string(), false); }, 30s)) << first->Stderr();
    const auto second = StartMonitor({}, "second");
    const std::optional<int> code = second->WaitForExit(30s);
    EXPECT_EQ(code, 3) << second->Stderr();
    EXPECT_THAT(second->Stderr(),
                HasSubstr("Spoolgate již běží se souborem nastavení " + (root_ / "SPOOLGATE.INI").string() + ";"));
    EXPECT_THAT(second->Stderr(), HasSubstr(std::string(" -U")));
    EXPECT_TRUE(first->Running());
    StopMonitor(*first);
}

// Without XDG_RUNTIME_DIR (root in a console, a service) the programs meet in a folder of their
// own choice and say nothing about it; Qt's note of the unset variable stays out too.
TEST_F(ProgramCommandLines, NoRuntimeFolderVariableIsNoNoteOnStandardError) {
    fs::create_directories(root_ / "tmp");
    TEnvironment environment = Environment();
    environment.emplace_back("XDG_RUNTIME_DIR", "");
    environment.emplace_back("TMPDIR", (root_ / "tmp").string());
    ChildProcess monitor(SG_SPOOLGATE_PROGRAM, {SettingsSwitch()}, environment, (root_ / "monitor").string());
    const fs::path lock = root_ / "tmp" / ("spoolgate-" + std::to_string(::geteuid())) / "Spoolgate.lock";
    ASSERT_TRUE(WaitUntil([&] { return test::FileLockListed(lock.string(), false); }, 30s)) << monitor.Stderr();
    std::string err;
    EXPECT_EQ(ChildProcess::Run(SG_SPOOLGATE_PROGRAM, {"-U"}, environment, (root_ / "closer").string(), nullptr, &err),
              0);
    EXPECT_TRUE(monitor.WaitForExit(30s).has_value());
    EXPECT_THAT(monitor.Stderr() + err, Not(HasSubstr("XDG_RUNTIME_DIR")));
}

}  // namespace
}  // namespace sg
