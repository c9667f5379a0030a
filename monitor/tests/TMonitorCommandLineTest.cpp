/*
 * Tests the monitor's command-line decoding: how one argument splits into an upper-cased
 * two-character switch and its value, and which switches choose closing, uninstalling, or starting
 * and staying idle. It also checks that the settings file named by -I must exist and which
 * arguments are collected as unknown. Finally it checks that removing the capture loader from a
 * batch file drops each line naming it with a path, in any letter case.
 */
#include "monitor/TMonitorCommandLine.h"

#include "base/text/Ansi.h"
#include "settings/CaptureLines.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(MonitorCommandLine, SwitchIsTwoCharactersInUpperCaseAndTheValueLosesOneSeparator) {
    struct Case {
        const char* argument;
        const char* sw;
        const char* value;
    };
    // "-i=a.ini" gives "-I" with one "=" or ":" dropped; "-I  ==x " trims the spaces and drops
    // only the first "=", leaving "=x"; a lone "-" is its own switch and "-u:" has an empty value.
    for (const Case& c : {Case{"-i=a.ini", "-I", "a.ini"}, Case{"-I:\"x y.ini\"", "-I", "\"x y.ini\""},
                          Case{"-I  ==x ", "-I", "=x"}, Case{"/q", "/Q", ""}, Case{"/QUNINSTALL", "/Q", "UNINSTALL"},
                          Case{"-", "-", ""}, Case{"", "", ""}, Case{"-u:", "-U", ""}}) {
        const TSwitchArgument arg = SplitSwitchArgument(c.argument);
        EXPECT_EQ(arg.Switch, c.sw) << c.argument;
        EXPECT_EQ(arg.Value, c.value) << c.argument;
    }
}

TEST(MonitorCommandLine, SwitchesDecideWhetherTheMonitorStarts) {
    using A = TMonitorCommandLine::TAction;
    struct Case {
        std::vector<std::string> args;
        A action;
        bool idle;
    };
    // "-u" or "/U" closes a running monitor even with another switch after it, and any /Q value
    // means close and uninstall. Only the slash form "/D" makes it stay idle; "-d" does not, and
    // arguments before it don't matter.
    for (const Case& c :
         {Case{{}, A::Start, false}, Case{{"-u"}, A::CloseRunning, false}, Case{{"/U", "-I=x"}, A::CloseRunning, false},
          Case{{"/q=uninstall"}, A::CloseAndUninstall, false}, Case{{"/Qanything"}, A::CloseAndUninstall, false},
          Case{{"/d"}, A::Start, true}, Case{{"-x", "whatever", "/D"}, A::Start, true},
          Case{{"-d"}, A::Start, false}}) {
        TMonitorCommandLine line;
        line.Decode(c.args);
        EXPECT_EQ(line.Action, c.action) << ::testing::PrintToString(c.args);
        EXPECT_EQ(line.StayIdle, c.idle) << ::testing::PrintToString(c.args);
        EXPECT_TRUE(line.Errors.empty());
    }
}

TEST(MonitorCommandLine, SettingsFileMustExist) {
    test::ScratchFolder dir;
    const std::string ini = dir.Write("můj soubor.ini", "[System]\n");

    TMonitorCommandLine line;
    line.Decode({"-I:\"" + ini + "\""});
    EXPECT_EQ(line.IniFile, ini);
    EXPECT_TRUE(line.Errors.empty());

    // An empty value, no value, a missing file and a folder are each expected to leave IniFile
    // empty, keep the action Start and give exactly one error.
    for (const std::string& arg :
         std::vector<std::string>{"-I=", "-I", "-I=" + dir / "missing.ini", "-I=" + dir.Path()}) {
        TMonitorCommandLine bad;
        bad.Decode({arg});
        EXPECT_EQ(bad.IniFile, "") << arg;
        EXPECT_EQ(bad.Action, TMonitorCommandLine::TAction::Start);
        ASSERT_EQ(bad.Errors.size(), 1u) << arg;
    }
    TMonitorCommandLine shown;
    shown.Decode({"-I=\"žádný.ini\""});
    // The message quotes the value as given, quotes included, in the ANSI code page like the other
    // texts.
    EXPECT_EQ(shown.Errors[0], Utf8ToAnsi("INI soubor [\"žádný.ini\"] předaný parametrem -I neexistuje."));
}

// What no switch knows is collected to be named to the user; the switches and "/D" are not.
TEST(MonitorCommandLine, ArgumentsNoSwitchKnowsAreCollected) {
    TMonitorCommandLine line;
    line.Decode({"/d", "--tichy", "-Ixx.ini", "/Dx", "konfigurace"});
    // "/Dx" counts as unknown, so "/D" has to be the whole argument; "-Ixx.ini" goes to the
    // settings switch, not to this list.
    EXPECT_EQ(line.Unknown, (std::vector<std::string>{"--tichy", "/Dx", "konfigurace"}));
    EXPECT_TRUE(line.StayIdle);
    EXPECT_EQ(line.Action, TMonitorCommandLine::TAction::Start);
}

TEST(CaptureLines, EveryLoaderLineGoesWhateverItsCase) {
    test::ScratchFolder dir;
    // Expected to go: the indented "lh" line and the upper-case "C:\SG\SGCAPT.COM". The name
    // without a backslash stays, and the kept lines keep their own line endings.
    const std::string file = dir.Write("AUTOEXEC.BAT",
                                       "@echo off\r\n"
                                       "  lh c:\\sg\\sgcapt.com /p1\r\n"
                                       "path c:\\dos\r\n"
                                       "C:\\SG\\SGCAPT.COM\r\n"
                                       "sgcapt.com without backslash stays\n"
                                       "last line without end");
    EXPECT_TRUE(UnInstalCapturing(file));
    EXPECT_EQ(test::ReadAll(file),
              "@echo off\r\n"
              "path c:\\dos\r\n"
              "sgcapt.com without backslash stays\n"
              "last line without end");

    // A second call finds nothing to remove and returns false; a missing file also returns false.
    EXPECT_FALSE(UnInstalCapturing(file));  // nothing left to remove: not written
    EXPECT_FALSE(UnInstalCapturing(dir / "missing.bat"));
}

}  // namespace
}  // namespace sg
