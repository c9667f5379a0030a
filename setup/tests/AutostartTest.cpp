#include "setup/Autostart.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SettingsFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace sg {
namespace {

namespace fs = std::filesystem;

// The XDG folders in a private tree, so that nothing reaches the real ones.
class AutostartTest : public ::testing::Test {
protected:
    AutostartTest()
        : home_("XDG_CONFIG_HOME", dir_.Path() + "user"), dirs_("XDG_CONFIG_DIRS", dir_.Path() + "xdg:/etc/xdg") {}

    static bool Exists(const std::string& f) { return fs::exists(f); }
    // desktop-file-validate's verdict: empty when the entry is valid.
    static std::string Validate(const std::string& f) {
        if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) return {};
        return test::RunCommand("desktop-file-validate '" + f + "' 2>&1");
    }

    test::ScratchFolder dir_{"autostart"};
    test::ScopedEnv home_, dirs_;
    const std::string program_ = "/opt/spool gate/spoolgate";
};

TEST_F(AutostartTest, EntriesAppearVanishAndSwitchBetweenUserAndMachine) {
    EXPECT_EQ(UserAutostartFile(), dir_.Path() + "user/autostart/spoolgate.desktop");
    EXPECT_EQ(SystemAutostartFile(), dir_.Path() + "xdg/autostart/spoolgate.desktop");
    struct Step {
        bool on;
        int type;
        bool user, machine, changed;
    };
    const Step steps[] = {
        {true, 0, true, false, true},                                     // the per-user entry
        {true, 0, true, false, false},                                    // the same again: nothing written
        {true, 1, false, true, true},                                     // machine-wide: the per-user one goes
        {true, 1, false, true, false},   {false, 1, false, false, true},  // off: both go
        {false, 0, false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.on) + "/" + std::to_string(s.type));
        std::vector<std::string> messages;
        EXPECT_EQ(SetRunOnStartup(false, program_, s.on, s.type, TAutostartScope::All, &messages), s.changed);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(Exists(UserAutostartFile()), s.user);
        EXPECT_EQ(Exists(SystemAutostartFile()), s.machine);
        EXPECT_EQ(StartInRegistry(), s.machine);
        for (const std::string& f : {UserAutostartFile(), SystemAutostartFile()})
            if (Exists(f)) { EXPECT_EQ(Validate(f), "") << test::ReadBytes(f); }
    }
}

TEST_F(AutostartTest, ExecQuotesThePathSoNoCharacterChangesTheCommand) {
    const std::string text = AutostartEntryText("/opt/a \"b\" $c%/spoolgate");
    EXPECT_NE(text.find("Exec=\"/opt/a \\\\\"b\\\\\" \\\\$c%%/spoolgate\"\n"), std::string::npos) << text;
    EXPECT_NE(AutostartEntryText("/opt/sg/spoolgate").find("Exec=/opt/sg/spoolgate\n"), std::string::npos);
}

TEST_F(AutostartTest, FailuresAreReportedSilentlyAsANeedToElevate) {
    // A file where the machine folder must be: writing fails as it would without root.
    dir_.Write("xdg", "not a folder");
    EXPECT_TRUE(SetRunOnStartup(true, program_, true, 1, TAutostartScope::All));
    std::vector<std::string> messages;
    EXPECT_FALSE(SetRunOnStartup(false, program_, true, 1, TAutostartScope::All, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Nepoda\xf8il se ulo\x9eit automatick\xfd start programu do registru", 0), 0u);

    // The elevated instance does only the machine-wide entry, never a per-user one.
    fs::remove(dir_ / "xdg");
    const std::string ini = dir_.Write("SPOOLGATE.INI", "[System]\r\nAutoStart=1\r\nAutoStartType=0\r\n");
    EXPECT_EQ(UpdateOnStartup(ini, program_), 0);
    EXPECT_FALSE(Exists(UserAutostartFile()));
    dir_.Write("SPOOLGATE.INI", "[System]\r\nAutoStart=1\r\nAutoStartType=1\r\n");
    EXPECT_EQ(UpdateOnStartup(ini, program_), 0);
    EXPECT_TRUE(Exists(SystemAutostartFile()));
    dir_.Write("xdg2", "x");
    test::ScopedEnv blocked("XDG_CONFIG_DIRS", dir_.Path() + "xdg2");
    EXPECT_EQ(UpdateOnStartup(ini, program_), 1);
}

}  // namespace
}  // namespace sg
