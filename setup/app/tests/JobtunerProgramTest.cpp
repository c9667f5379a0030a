// The real jobtuner program in its elevated mode: headless, the machine-wide autostart of the
// settings file it is given, and the answer in its exit code.
#include "setup/Autostart.h"
#include "setup/TJobtunerCommandLine.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SettingsFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sg {
namespace {

TEST(JobtunerProgram, TheElevatedModeWritesTheMachineWideEntryWithoutADisplay) {
    test::ScratchFolder dir("jobtuner-elevated");
    const std::string ini = dir.Write("NASTAV.INI", "[System]\r\nAutoStart=1\r\nAutoStartType=1\r\n");
    std::vector<std::string> args = TJobtunerCommandLine::ElevatedArguments(ini);
    const auto run = [&](const std::string& configDirs, std::string* err) {
        return test::ChildProcess::Run(SG_JOBTUNER_PROGRAM, args,
                                       {{"XDG_CONFIG_DIRS", configDirs},
                                        {"XDG_CONFIG_HOME", dir / "user"},
                                        {"DISPLAY", ""},
                                        {"QT_QPA_PLATFORM", "none-at-all"}},
                                       dir / "jobtuner", nullptr, err);
    };
    std::string err;
    EXPECT_EQ(run(dir / "xdg", &err), 0) << err;
    const std::string entry = dir / "xdg/autostart/spoolgate.desktop";
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_NE(test::ReadBytes(entry).find("Exec="), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "user/autostart"));  // never a per-user entry as root

    // A folder it cannot write: exit code 1 and the reason on standard error.
    dir.Write("blocked", "file");
    EXPECT_EQ(run(dir / "blocked", &err), 1);
    EXPECT_NE(err.find("Nepoda"), std::string::npos) << err;
}

}  // namespace
}  // namespace sg
