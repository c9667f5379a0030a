/*
 * Checks what the running test program learns about itself: its file, folder, name and version,
 * and the raw argument list set through SetProgramArguments.
 */
#include "base/process/ProgramArguments.h"
#include "base/process/ProgramInfo.h"

#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sg {
namespace {

TEST(ProgramInfo, TheProgramFolderHoldsTheExecutable) {
    const std::string exe = ProgramFileName();
    ASSERT_FALSE(exe.empty());
    // The folder is the executable's parent with one trailing separator.
    EXPECT_EQ(ProgramFolder(), std::filesystem::path(exe).parent_path().string() + "/");
    EXPECT_EQ(ProgramName(), "base_tests");
}

TEST(ProgramInfo, OnlyOurOwnProgramCarriesAVersion) {
    EXPECT_FALSE(ProgramVersion().empty());
    EXPECT_EQ(FileVersion(ProgramFileName()), ProgramVersion());
    test::ScratchFolder dir;
    // Any other file, here one holding only "MZ", and a missing file both give an empty version.
    EXPECT_EQ(FileVersion(dir.Write("other.exe", "MZ")), "");
    EXPECT_EQ(FileVersion(dir / "missing"), "");
    EXPECT_FALSE(GetUserFromWindows().empty());
}

TEST(ProgramArguments, ArgumentsStayRawBytes) {
    const char* argv[] = {"jobfeed",
                          "C:\\TISK\\F\xA0"
                          "A\xFF"
                          "B.TXT",
                          "852", "", nullptr};
    // The count 4 includes the program name, so three parameters follow.
    SetProgramArguments(4, argv);
    EXPECT_EQ(ParamCount(), 3);
    EXPECT_EQ(ParamStr(1),
              "C:\\TISK\\F\xA0"
              "A\xFF"
              "B.TXT");
    EXPECT_EQ(ParamStr(2), "852");
    EXPECT_EQ(ParamStr(3), "");  // an empty argument keeps its place
    // An index past the count gives an empty text.
    EXPECT_EQ(ParamStr(4), "");
    // Index 0 returns ProgramFileName rather than the "jobfeed" placed in argv.
    EXPECT_EQ(ParamStr(0), ProgramFileName());
}

}  // namespace
}  // namespace sg
