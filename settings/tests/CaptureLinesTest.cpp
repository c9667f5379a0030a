#include "settings/CaptureLines.h"

#include "testsupport/ScratchFolder.h"
#include "testsupport/SettingsFiles.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(CaptureLines, TheLineHasItsSwitchesOnlyWhereTheyDifferFromTheDefaults) {
    TCaptureLineOptions o;
    o.LoadHi = true;
    o.DosProgramFolder = "C:\\SPOOLG~1\\";
    o.OutputFile = "C:\\SPOOLG~1\\CAPTURE\\LPT.OUT";
    EXPECT_EQ(BuildCaptureLine(o), "lh C:\\SPOOLG~1\\SGCAPT.COM C:\\SPOOLG~1\\CAPTURE\\LPT.OUT /P1");
    struct Case {
        int buffer, timeout, port;
        const char* tail;
    };
    const Case cases[] = {{0, 2, 1, " /P1"}, {100, 2, 2, " /P2"}, {8, 2, 1, " /P1 /B8"}, {4, 5, 3, " /P3 /T5"}};
    for (const Case& c : cases) {
        o.LoadHi = false;
        o.Buffer = c.buffer;
        o.Timeout = c.timeout;
        o.Port = c.port;
        const std::string line = BuildCaptureLine(o);
        EXPECT_EQ(line.substr(line.find(" /P")), c.tail) << c.buffer;
        EXPECT_EQ(line.rfind("C:\\", 0), 0u);
    }
}

TEST(CaptureLines, TheStartupFileGetsOneCurrentLine) {
    const std::string line = "C:\\SG\\SGCAPT.COM C:\\SG\\CAPTURE\\LPT.OUT /P1";
    struct Case {
        std::vector<std::string> before;
        bool on;
        std::vector<std::string> after;
        bool changed;
    };
    const std::vector<Case> cases = {
        // Already there in another case and with blanks: nothing to do.
        {{"@echo off\r\n", "  c:\\sg\\sgcapt.com c:\\sg\\capture\\lpt.out /p1 \r\n"}, true, {}, false},
        // Old lines (other switches, the older program) go; the new line comes at the end.
        {{"lh C:\\OLD\\SGCAPT.COM X /P2\r\n", "path C:\\DOS\r\n", "C:\\OLD\\SGCAPT1.EXE\r\n"},
         true,
         {"path C:\\DOS\r\n", line + "\r\n"},
         true},
        // The current line beside an old one: the old one goes, the current one stays.
        {{line + "\r\n", "C:\\OLD\\SGCAPT.COM /P3\r\n"}, true, {line + "\r\n"}, true},
        // Capture off: the lines go and nothing comes; a file without them stays as it is.
        {{"path C:\\DOS\r\n", line + "\r\n"}, false, {"path C:\\DOS\r\n"}, true},
        {{"path C:\\DOS\r\n"}, false, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = c.before;
        EXPECT_EQ(ActualizeFileContent(lines, line, kCaptureProgram, c.on), c.changed) << c.before[0];
        EXPECT_EQ(lines, c.changed ? c.after : c.before);
    }

    test::ScratchFolder dir("capture");
    const std::string file = dir.Write("AUTOEXEC.BAT", "@echo off\r\npath C:\\DOS");
    EXPECT_TRUE(SetCapturing(false, file, line, true));
    EXPECT_EQ(test::ReadBytes(file), "@echo off\r\npath C:\\DOS\r\n" + line + "\r\n");
    EXPECT_TRUE(UnInstalCapturing(file));
    const std::string other = dir.Write("OTHER.BAT", "REM x\r\n\r\n@echo off\r\npath C:\\DOS\r\n");
    EXPECT_TRUE(IsSameFileContent(file, other));
    EXPECT_FALSE(IsSameFileContent(file, dir / "missing.bat"));
    // A start-up file that cannot be written: silent mode reports the failure.
    EXPECT_TRUE(SetCapturing(true, dir / "no/such/folder/AUTOEXEC.BAT", line, true));
}

}  // namespace
}  // namespace sg
