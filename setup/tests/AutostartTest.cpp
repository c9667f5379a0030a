#include "setup/Autostart.h"

#include "base/text/Ansi.h"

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
        EXPECT_EQ(SetRunOnStartup(false, program_, "", s.on, s.type, TAutostartScope::All, &messages), s.changed);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(Exists(UserAutostartFile()), s.user);
        EXPECT_EQ(Exists(SystemAutostartFile()), s.machine);
        EXPECT_EQ(StartInRegistry(), s.machine);
        for (const std::string& f : {UserAutostartFile(), SystemAutostartFile()})
            if (Exists(f)) { EXPECT_EQ(Validate(f), "") << test::ReadBytes(f); }
    }
}

// The entry speaks the user's language, as the rest of the program.
TEST_F(AutostartTest, TheEntryIsDescribedInCzech) {
    EXPECT_NE(AutostartEntryText("/opt/sg/spoolgate").find("\nComment=Tisk sestav z DOSu\n"), std::string::npos)
        << AutostartEntryText("/opt/sg/spoolgate");
}

TEST_F(AutostartTest, ExecQuotesThePathSoNoCharacterChangesTheCommand) {
    const std::string text = AutostartEntryText("/opt/a \"b\" $c%/spoolgate");
    EXPECT_NE(text.find("Exec=\"/opt/a \\\\\"b\\\\\" \\\\$c%%/spoolgate\"\n"), std::string::npos) << text;
    EXPECT_NE(AutostartEntryText("/opt/sg/spoolgate").find("Exec=/opt/sg/spoolgate\n"), std::string::npos);
}

// A monitor on another settings file than the one beside it starts on that file after the next
// login too: the entry names the file, as one quoted argument where it needs quotes.
TEST_F(AutostartTest, TheEntryStartsTheMonitorOnItsSettingsFile) {
    EXPECT_EQ(AutostartIniFile(program_, ""), "");
    EXPECT_EQ(AutostartIniFile(program_, "/opt/spool gate/SPOOLGATE.INI"), "");  // the default file
    EXPECT_EQ(AutostartIniFile(program_, "/srv/účtárna/NASTAV.INI"), "/srv/účtárna/NASTAV.INI");
    EXPECT_EQ(AutostartIniFile(program_, "NASTAV.INI"), (fs::current_path() / "NASTAV.INI").string());

    struct Case {
        const char* ini;
        const char* exec;
    } cases[] = {
        {"", "Exec=/opt/sg/spoolgate\n"},
        {"/srv/sg/NASTAV.INI", "Exec=/opt/sg/spoolgate -I=/srv/sg/NASTAV.INI\n"},
        {"/srv/účetní data/NASTAV.INI", "Exec=/opt/sg/spoolgate \"-I=/srv/účetní data/NASTAV.INI\"\n"},
        {"/srv/$HOME \"x\"/100%.INI", "Exec=/opt/sg/spoolgate \"-I=/srv/\\\\$HOME \\\\\"x\\\\\"/100%%.INI\"\n"},
    };
    for (const Case& c : cases)
        EXPECT_NE(AutostartEntryText("/opt/sg/spoolgate", c.ini).find(c.exec), std::string::npos)
            << c.ini << "\n"
            << AutostartEntryText("/opt/sg/spoolgate", c.ini);

    // Written for the user, and by the elevated instance for every user, valid for the desktop.
    const std::string ini = dir_.Write("jiná data/NASTAV.INI", "[System]\r\nAutoStart=1\r\nAutoStartType=1\r\n");
    ASSERT_TRUE(SetRunOnStartup(false, program_, ini, true, 0, TAutostartScope::All));
    EXPECT_NE(test::ReadBytes(UserAutostartFile()).find(" \"-I=" + ini + "\"\n"), std::string::npos);
    EXPECT_EQ(Validate(UserAutostartFile()), "");
    EXPECT_EQ(UpdateOnStartup(ini, program_), 0);  // the name on the disk, as Jobtuner passes it
    EXPECT_NE(test::ReadBytes(SystemAutostartFile()).find(" \"-I=" + ini + "\"\n"), std::string::npos);
    EXPECT_EQ(Validate(SystemAutostartFile()), "");
}

TEST_F(AutostartTest, FailuresAreReportedSilentlyAsANeedToElevate) {
    // A file where the machine folder must be: writing fails as it would without root.
    dir_.Write("xdg", "not a folder");
    EXPECT_TRUE(SetRunOnStartup(true, program_, "", true, 1, TAutostartScope::All));
    std::vector<std::string> messages;
    EXPECT_FALSE(SetRunOnStartup(false, program_, "", true, 1, TAutostartScope::All, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0].rfind(Utf8ToAnsi("Nepodařilo se uložit automatické spuštění programu pro všechny uživatele!"), 0),
        0u)
        << messages[0];
    // And the per-user entry, where the user's own folder is taken.
    dir_.Write("user", "not a folder");
    messages.clear();
    EXPECT_FALSE(SetRunOnStartup(false, program_, "", true, 0, TAutostartScope::All, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0].rfind(Utf8ToAnsi("Nepodařilo se uložit automatické spuštění programu pro tohoto uživatele!"), 0),
        0u)
        << messages[0];
    fs::remove(dir_ / "user");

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
