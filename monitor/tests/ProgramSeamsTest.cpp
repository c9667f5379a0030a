// The programs as a user gets them carry no test seam.
#include "platform/spool/PausePoints.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace sg {
namespace {

// The tests' pause points are in the programs only when the build asked for them: a program a
// user runs carries no trace of the variable that would stop it.
TEST(ProgramSeams, TheProgramsHaveThePausePointsOnlyInTheTestsBuilds) {
    for (const char* program : {SG_SPOOLGATE_PROGRAM, SG_JOBFEED_PROGRAM}) {
        const std::string image = test::ReadAll(program);
        ASSERT_FALSE(image.empty()) << program;
        EXPECT_EQ(image.find("SPOOLGATE_PAUSE_AT") != std::string::npos, PausePointsBuiltIn()) << program;
    }
}

}  // namespace
}  // namespace sg
