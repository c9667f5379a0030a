// The programs as a user gets them carry no test seam.
#include "platform/spool/PausePoints.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace sg {
namespace {

constexpr const char* kVariable = "SPOOLGATE_PAUSE_AT";

// The tests' pause points are in the programs only when the build asked for them.
TEST(ProgramSeams, TheProgramsHaveThePausePointsOnlyInTheTestsBuilds) {
    for (const char* program : {SG_SPOOLGATE_PROGRAM, SG_JOBFEED_PROGRAM}) {
        const std::string image = test::ReadAll(program);
        ASSERT_FALSE(image.empty()) << program;
        EXPECT_EQ(image.find(kVariable) != std::string::npos, PausePointsBuiltIn()) << program;
    }
}

// The programs users run (scripts/build, scripts/run and bench/run build them without the seams)
// are made of the objects this build made for the programs, but for the pause points, which the
// build also compiles as those programs have them: none of these names the variable that would
// stop a program.
TEST(ProgramSeams, TheProgramsAsUsersGetThemHaveNoPausePoints) {
    std::vector<std::string> objects{SG_SHIPPED_PAUSE_POINTS};
    std::istringstream listed(test::ReadAll(SG_PROGRAM_OBJECTS));
    const std::string seamed = "/sg_platform.dir/spool/PausePoints.cpp.o";
    for (std::string object; std::getline(listed, object);) {
        const bool theTestsOwn = std::filesystem::path(object).lexically_normal().string().ends_with(seamed);
        if (!object.empty() && !theTestsOwn) objects.push_back(object);
    }
    ASSERT_GT(objects.size(), 200u) << "the programs' objects are not all listed in " << SG_PROGRAM_OBJECTS;
    for (const std::string& object : objects) {
        const std::string image = test::ReadAll(object);
        ASSERT_FALSE(image.empty()) << object;
        EXPECT_EQ(image.find(kVariable), std::string::npos) << object;
    }
}

}  // namespace
}  // namespace sg
