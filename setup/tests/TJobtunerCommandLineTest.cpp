#include "setup/TJobtunerCommandLine.h"

#include "base/text/Ansi.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(JobtunerCommandLine, HandleAndSettingsFileFromTheArguments) {
    test::ScratchFolder dir("tuner-cl");
    const std::string ini = dir.Write("my ini/NASTAV.INI", "[System]\r\n");
    // File names are UTF-8 on the command line, as the monitor passes them; the message shows
    // the name as text.
    const std::string czech = dir.Write("účetní/NASTAVENÍ.INI", "[System]\r\n");
    struct Case {
        std::vector<std::string> args;
        std::optional<HWND> window;
        std::string iniFile;
        std::string error;  // the value the message shows, "" for none
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt, "", ""},
        {{"1234"}, 1234u, "", ""},
        {{"abc"}, 0u, "", ""},
        {{"-I=" + ini}, 0u, ini, ""},  // -I alone: no monitor to talk to
        {{"77", "-i:\"" + ini + "\""}, 77u, ini, ""},
        {{"77", "-I  " + ini + "  "}, 77u, ini, ""},
        {{"-I=\"/nic/tu/neni.ini\""}, 0u, "", "\"/nic/tu/neni.ini\""},
        {{"77", "-I=" + czech}, 77u, czech, ""},
        {{"-I=/nic/účetní/NASTAVENÍ.INI"}, 0u, "", "/nic/účetní/NASTAVENÍ.INI"},
        {{"-I="}, 0u, "", ""},
        {{"-X=1"}, 0u, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        TJobtunerCommandLine line;
        line.Decode(c.args);
        EXPECT_EQ(line.MonitorWindow, c.window);
        EXPECT_EQ(line.IniFile, c.iniFile);
        EXPECT_FALSE(line.Elevated);
        if (!c.error.empty()) {
            ASSERT_EQ(line.Errors.size(), 1u);
            EXPECT_EQ(line.Errors[0], Utf8ToAnsi("INI soubor [" + c.error + "] předaný parametrem -I neexistuje."));
        } else if (c.args.size() == 1 && c.args[0] == "-I=") {
            EXPECT_EQ(line.Errors.size(), 1u);  // an empty name is no file either
        } else {
            EXPECT_TRUE(line.Errors.empty());
        }
    }
}

// The monitor's handle first and -I anywhere are known; anything else is collected to be named.
TEST(JobtunerCommandLine, ArgumentsNeitherHandleNorSwitchAreCollected) {
    TJobtunerCommandLine line;
    line.Decode({"1234", "-i=/nikde.ini", "--okno", "77"});
    EXPECT_EQ(line.Unknown, (std::vector<std::string>{"--okno", "77"}));
    EXPECT_EQ(line.MonitorWindow, std::optional<HWND>(1234));

    TJobtunerCommandLine word;
    word.Decode({"nastaveni"});
    EXPECT_EQ(word.Unknown, std::vector<std::string>{"nastaveni"});
    EXPECT_EQ(word.MonitorWindow, std::optional<HWND>(0));
}

TEST(JobtunerCommandLine, ElevatedModeTakesItsSettingsFileAndNothingElse) {
    const std::vector<std::string> args = TJobtunerCommandLine::ElevatedArguments("/etc/účtárna/SPOOLGATE.INI");
    TJobtunerCommandLine line;
    line.Decode(args);
    EXPECT_TRUE(line.Elevated);
    EXPECT_EQ(line.ElevatedArgument, "/etc/účtárna/SPOOLGATE.INI");
    EXPECT_FALSE(line.MonitorWindow.has_value());

    TJobtunerCommandLine extra;  // characters after the token are not examined
    extra.Decode({args[0] + "XYZ"});
    EXPECT_TRUE(extra.Elevated);
    EXPECT_EQ(extra.ElevatedArgument, "");

    TJobtunerCommandLine wrong;  // another token is an ordinary (ignored) argument
    wrong.Decode({"/00000000000000000000000000000000", "x"});
    EXPECT_FALSE(wrong.Elevated);
}

}  // namespace
}  // namespace sg
