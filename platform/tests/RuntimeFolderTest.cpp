#include "platform/RuntimeFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/Exception.h"
#include "platform/tests/PlatformTestSupport.h"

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
        runtime_ = folder_.Path() / "run";
        temp_ = folder_.Path() / "tmp";
        fs::create_directories(runtime_);
        fs::create_directories(temp_);
        ::chmod(runtime_.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        ::setenv("TMPDIR", temp_.c_str(), 1);
    }
    fs::path TempFallback() const { return temp_ / ("spoolgate-" + std::to_string(::geteuid())); }

    test::TPrivateFolder folder_;
    fs::path runtime_;
    fs::path temp_;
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
    fs::create_directories(folder_.Path() / "elsewhere");
    fs::create_directory_symlink(folder_.Path() / "elsewhere", TempFallback());
    EXPECT_THROW(SpoolgateRuntimeFolder(), IoError);
}

}  // namespace
}  // namespace sg
