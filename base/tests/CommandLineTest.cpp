/*
 * Checks how a command line is split into parameters. It covers separators, quotes, byte 0 and
 * high bytes, counting and picking parameters by index, splitting off the program with the rest
 * requoted, and safe parameters that carry blanks as byte 0xFF.
 */
#include "base/process/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace sg {
namespace {

// GetParamStr hands back the position to continue from. Collecting stops at the first empty
// parameter, so the end of the line shows up as an empty one.
std::vector<std::string> AllParams(std::string_view line) {
    std::vector<std::string> out;
    std::string param;
    std::size_t pos = 0;
    while (true) {
        pos = GetParamStr(line, pos, param);
        if (param.empty()) return out;
        out.push_back(param);
    }
}

TEST(CommandLine, SplitsParametersTheWayTheProgramsAlwaysHave) {
    using V = std::vector<std::string>;
    struct Case {
        std::string line;
        V params;
    };
    const Case cases[] = {
        {"prog a b", V{"prog", "a", "b"}},
        {"  prog\t\ta\r\nb ", V{"prog", "a", "b"}},  // every byte up to 0x20 separates
        {"ab\"c d\"e", V{"abc de"}},                 // quotes join, and are dropped
        {"prog \"\" a", V{"prog", "a"}},             // an empty pair gives no parameter
        {"prog \"a b", V{"prog", "a b"}},            // an open quote runs to the end
        {"prog \"\xFF"
         "a\xFF"
         "b\"",
         V{"prog",
           "\xFF"
           "a\xFF"
           "b"}},
        {std::string("prog a\0b c", 10), V{"prog", "a"}},  // a byte 0 ends the line
        {"", V{}},
    };
    for (const Case& c : cases) EXPECT_EQ(AllParams(c.line), c.params) << c.line;
}

TEST(CommandLine, AParameterHasNoLengthLimit) {
    const std::string longParam(1000, 'x');
    // Index 1 is the first parameter after the program: here a 1000-byte one, then a quoted one
    // that keeps its blank.
    EXPECT_EQ(ParamStrFromCommandLine("prog " + longParam + " y", 1), longParam);
    EXPECT_EQ(ParamStrFromCommandLine("prog \"" + longParam + " z\"", 1), longParam + " z");
}

TEST(CommandLine, CountAndPickParameters) {
    const std::string line = "/opt/sg/jobfeed \"/tisk/a b.txt\" 852 HP";
    EXPECT_EQ(ParamCountFromCommandLine(line), 3);
    EXPECT_EQ(ParamStrFromCommandLine(line, 0), "/opt/sg/jobfeed");
    EXPECT_EQ(ParamStrFromCommandLine(line, 1), "/tisk/a b.txt");
    EXPECT_EQ(ParamStrFromCommandLine(line, 3), "HP");
    EXPECT_EQ(ParamStrFromCommandLine(line, 4), "");
    EXPECT_EQ(ParamCountFromCommandLine(""), 0);
    // A bare program name has no parameters, because the count leaves index 0 out.
    EXPECT_EQ(ParamCountFromCommandLine("prog"), 0);
}

TEST(CommandLine, SplitIntoProgramAndRequotedParameters) {
    std::string program, parameters;
    // The program loses its quotes, while the parameter holding a blank gets its quotes back in
    // parameters.
    SplitCommandLine("\"/opt/my apps/sg\" \"a b\" c", program, parameters);
    EXPECT_EQ(program, "/opt/my apps/sg");
    EXPECT_EQ(parameters, "\"a b\" c");

    // A parameter holding a TAB is quoted too, so splitting the result again gives it back whole.
    SplitCommandLine("prog \"a\tb\" c", program, parameters);
    EXPECT_EQ(parameters, "\"a\tb\" c");
    EXPECT_EQ(ParamStrFromCommandLine("prog " + parameters, 1), "a\tb");

    SplitCommandLine("   ", program, parameters);
    EXPECT_EQ(program, "");
    EXPECT_EQ(parameters, "");
}

TEST(CommandLine, SafeParametersCarryBlanksAsByte255) {
    // Every blank becomes byte 0xFF, one for one, so the whole name splits as a single parameter;
    // double and trailing blanks come back unchanged too.
    EXPECT_EQ(StrToSafeParam("Faktura 12 .txt"),
              "Faktura\xFF"
              "12\xFF.txt");
    EXPECT_EQ(SafeParamToStr(StrToSafeParam("a  b ")), "a  b ");
    EXPECT_EQ(ParamCountFromCommandLine("prog " + StrToSafeParam("a b c")), 1);
}

}  // namespace
}  // namespace sg
