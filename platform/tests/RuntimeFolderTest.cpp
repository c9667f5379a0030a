#include "platform/messages/RuntimeFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "base/text/Ansi.h"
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
        stateEnv_.emplace("XDG_STATE_HOME", (folder_.Root() / "home/.local/state").string());
    }
    fs::path TempFallback() const { return temp_ / ("spoolgate-" + std::to_string(::geteuid())); }
    fs::path StateFallback() const {
        return folder_.Root() / "home/.local/state" / ("spoolgate-" + std::to_string(::geteuid()));
    }

    test::ScratchFolder folder_{"platform"};
    fs::path runtime_;
    fs::path temp_;
    // Restored after each test, so that later tests in the same process see the real folders.
    std::optional<test::ScopedEnv> runtimeEnv_;
    std::optional<test::ScopedEnv> tempEnv_;
    std::optional<test::ScopedEnv> stateEnv_;
};

TEST_F(RuntimeFolderTest, LivesInThePrivateRuntimeFolderElseInTheTemporaryOne) {
    EXPECT_EQ(SpoolgateRuntimeFolder(), runtime_.string() + "/spoolgate/");
    EXPECT_EQ(ModeOf(runtime_ / "spoolgate"), 0700u);

    ::chmod(runtime_.c_str(), 0755);  // a runtime folder others may enter is not used
    EXPECT_EQ(SpoolgateRuntimeFolder(), TempFallback().string() + "/");
    EXPECT_EQ(ModeOf(TempFallback()), 0700u);
}

// Anybody may make our name in the shared temporary folder first. What stands there is neither
// used nor written into; the user's own folder in the state folder takes its place, and stays the
// meeting place once the planted one is gone, so that programs started later find the others.
TEST_F(RuntimeFolderTest, WhatAnotherUserPlantedInTheTemporaryFolderIsPassedOver) {
    ::unsetenv("XDG_RUNTIME_DIR");
    const fs::path elsewhere = folder_.Root() / "elsewhere";
    struct TCase {
        const char* Name;
        std::function<void()> Plant;
        const char* Reason;
        bool NeedsRoot = false;  // to give a folder away
    };
    const TCase cases[] = {
        {"a link to a folder", [&] { fs::create_directory_symlink(elsewhere, TempFallback()); }, "symbolický odkaz"},
        {"another user's open folder",
         [&] {
             fs::create_directory(TempFallback());
             ASSERT_TRUE(test::GiveTo(TempFallback(), 65534, 0777));
         },
         "patří uživateli", true},
        {"a file", [&] { std::ofstream(TempFallback()) << "x"; }, "není složka"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsRoot && ::geteuid() != 0) continue;
        fs::remove_all(TempFallback());
        fs::remove_all(folder_.Root() / "home");
        fs::create_directories(elsewhere);
        c.Plant();

        EXPECT_EQ(SpoolgateRuntimeFolder(), StateFallback().string() + "/");
        EXPECT_EQ(ModeOf(StateFallback()), 0700u);
        EXPECT_NE(AnsiToUtf8(PassedOverRuntimeFolder()).find(c.Reason), std::string::npos)
            << AnsiToUtf8(PassedOverRuntimeFolder());
        EXPECT_TRUE(fs::is_empty(elsewhere));
        if (fs::is_directory(fs::symlink_status(TempFallback()))) { EXPECT_TRUE(fs::is_empty(TempFallback())); }

        fs::remove_all(TempFallback());
        EXPECT_EQ(SpoolgateRuntimeFolder(), StateFallback().string() + "/");
        EXPECT_FALSE(fs::exists(fs::symlink_status(TempFallback())));
        EXPECT_EQ(PassedOverRuntimeFolder(), "");
    }
}

}  // namespace
}  // namespace sg
