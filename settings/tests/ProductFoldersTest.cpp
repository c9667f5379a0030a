/*
 * Checks where the engine keeps its files: settings in the program folder, the per-user config
 * under XDG_DATA_HOME, a private temporary folder under XDG_RUNTIME_DIR or else in TMPDIR, and the
 * PDF folder under HOME. Each test points the environment variables at scratch folders through
 * ScopedEnv. Folders the functions create are expected to have mode 0700.
 */
#include "settings/ProductFolders.h"

#include "base/SpoolgateError.h"
#include "base/process/ProgramInfo.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace sg {
namespace {

TEST(EnginePaths, SettingsLieInTheProgramFolder) {
    EXPECT_EQ(GetAppDataPath(), ProgramFolder());
    // The returned folder ends in '/'.
    EXPECT_EQ(GetAppDataPath().back(), '/');
}

TEST(EnginePaths, PerUserConfigUnderTheXdgDataFolder) {
    test::ScratchFolder home;
    test::ScopedEnv data("XDG_DATA_HOME", home / "data");
    EXPECT_EQ(GetAppDataConfigFile(), home / "data/Halden Software/Spoolgate/Config.ini");
    EXPECT_EQ(test::ModeOf(home / "data/Halden Software/Spoolgate"), 0700u);  // ready for the first save
    EXPECT_TRUE(CheckAppDataStorage());
}

TEST(EnginePaths, TempFolderInTheRuntimeFolder) {
    test::ScratchFolder dir;
    const std::string runtime = dir.MakeDir("run");
    // The runtime folder is given mode 0700 before use, like a user's private runtime folder.
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    test::ScopedEnv r("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(GetSpoolgateTempDir(), runtime + "Spoolgate/");
    EXPECT_EQ(test::ModeOf(runtime + "Spoolgate"), 0700u);
    // The second call gets the same path back even though the folder now exists.
    EXPECT_EQ(GetSpoolgateTempDir(), runtime + "Spoolgate/");  // the second call finds it
}

TEST(EnginePaths, TempFolderFallsBackToTheUsersOwnFolderInTmp) {
    test::ScratchFolder dir, state;
    // With XDG_RUNTIME_DIR unset, the folder goes into TMPDIR under a name that ends in the
    // effective user id.
    test::ScopedEnv r("XDG_RUNTIME_DIR", std::nullopt);
    test::ScopedEnv t("TMPDIR", dir.Path());
    test::ScopedEnv s("XDG_STATE_HOME", state.Path());
    const std::string expected = dir / ("Spoolgate-" + std::to_string(::geteuid()) + "/");
    EXPECT_EQ(GetSpoolgateTempDir(), expected);
    EXPECT_EQ(test::ModeOf(expected), 0700u);
}

// What another user (or a link) put under the name first is neither used nor written into: the
// user's own folder in the state folder stands in.
TEST(EnginePaths, APlantedTempFolderIsPassedOver) {
    // A symlink placed first under the expected name in TMPDIR is not followed. The same-named
    // folder in XDG_STATE_HOME is returned and made 0700, the name function reports that path too,
    // and the link target stays empty.
    test::ScratchFolder dir, attacker, state;
    test::ScopedEnv r("XDG_RUNTIME_DIR", std::nullopt);
    test::ScopedEnv t("TMPDIR", dir.Path());
    test::ScopedEnv s("XDG_STATE_HOME", state.Path());
    const std::string leaf = "Spoolgate-" + std::to_string(::geteuid());
    const std::string name = dir / leaf;
    ASSERT_EQ(::symlink(test::WithoutSlash(attacker.Path()).c_str(), name.c_str()), 0);
    EXPECT_EQ(GetSpoolgateTempDir(), state / (leaf + "/"));
    EXPECT_EQ(test::ModeOf(state / leaf), 0700u);
    EXPECT_EQ(SpoolgateTempDirName(), state / (leaf + "/"));
    EXPECT_TRUE(std::filesystem::is_empty(test::WithoutSlash(attacker.Path())));

    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root to make";
    // The state folder and the link are removed so the next call finds a real folder owned by uid
    // 12345 and must pass over it again.
    ASSERT_EQ(::rmdir((state / leaf).c_str()), 0);
    ASSERT_EQ(::unlink(name.c_str()), 0);
    ASSERT_EQ(::mkdir(name.c_str(), 0777), 0);
    ASSERT_EQ(::chown(name.c_str(), 12345, 12345), 0);
    EXPECT_EQ(GetSpoolgateTempDir(), state / (leaf + "/"));
    EXPECT_TRUE(std::filesystem::is_empty(name));
}

TEST(EnginePaths, PdfFolderInTheDocumentsFolder) {
    test::ScratchFolder home;
    test::ScopedEnv h("HOME", home.Path());
    test::ScopedEnv c("XDG_CONFIG_HOME", std::nullopt);
    // With XDG_CONFIG_HOME unset, the PDF folder is HOME/Documents/PDF, and it is created.
    EXPECT_EQ(GetSpoolgatePDFDir(), home / "Documents/PDF/");
    EXPECT_TRUE(test::Exists(home / "Documents/PDF"));
}

}  // namespace
}  // namespace sg
