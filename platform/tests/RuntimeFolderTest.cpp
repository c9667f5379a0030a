#include "platform/RuntimeFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "base/SpoolgateError.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

namespace sg {
namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_ = folder_.Root() / "run";
        temp_ = folder_.Root() / "tmp";
        fs::create_directories(runtime_);
        fs::create_directories(temp_);
        ::chmod(runtime_.c_str(), 0700);
        runtimeEnv_.emplace("XDG_RUNTIME_DIR", runtime_.string());
        tempEnv_.emplace("TMPDIR", temp_.string());
    }
    fs::path TempFallback() const { return temp_ / ("spoolgate-" + std::to_string(::geteuid())); }

    test::ScratchFolder folder_{"platform"};
    fs::path runtime_;
    fs::path temp_;
    // Restored after each test, so that later tests in the same process see the real folders.
    std::optional<test::ScopedEnv> runtimeEnv_;
    std::optional<test::ScopedEnv> tempEnv_;
};

TEST_F(RuntimeFolderTest, LivesInThePrivateRuntimeFolderElseInTheTemporaryOne) {
    EXPECT_EQ(SpoolgateRuntimeFolder(), runtime_.string() + "/spoolgate/");
    EXPECT_EQ(ModeOf(runtime_ / "spoolgate"), 0700u);

    ::chmod(runtime_.c_str(), 0755);  // a runtime folder others may enter is not used
    EXPECT_EQ(SpoolgateRuntimeFolder(), TempFallback().string() + "/");
    EXPECT_EQ(ModeOf(TempFallback()), 0700u);
}

TEST_F(RuntimeFolderTest, RefusesALinkPlantedInTheTemporaryFolder) {
    ::unsetenv("XDG_RUNTIME_DIR");
    fs::create_directories(folder_.Root() / "elsewhere");
    fs::create_directory_symlink(folder_.Root() / "elsewhere", TempFallback());
    EXPECT_THROW(SpoolgateRuntimeFolder(), IoError);
}

}  // namespace
}  // namespace sg
