/*
 * Tests how HOME and the XDG variables decide the user's folders, and how EnsurePrivateFolder
 * makes or tightens one. ScopedEnv changes each variable only for the test that sets it. Returned
 * folders end in a slash whether or not the variable had one. UserRuntimeFolder answers with an
 * empty string, not an error, when its folder is not private or not set. EnsurePrivateFolder
 * throws IoError for a link, a file, a missing parent or a folder owned by another user.
 */
#include "base/files/UserFolders.h"

#include "base/SpoolgateError.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace sg {
namespace {

TEST(UserFolders, XdgVariablesDecideAndRelativeOnesAreIgnored) {
    test::ScratchFolder home;
    // HOME is set without its slash, and HomeFolder still returns it with one.
    test::ScopedEnv h("HOME", test::WithoutSlash(home.Path()));
    test::ScopedEnv d("XDG_DATA_HOME", std::nullopt);
    // A relative XDG_CONFIG_HOME is ignored, so the config folder falls back to .config under
    // home.
    test::ScopedEnv c("XDG_CONFIG_HOME", "relative/config");  // not absolute: ignored
    EXPECT_EQ(HomeFolder(), home.Path());
    EXPECT_EQ(UserDataFolder(), home / ".local/share/");
    EXPECT_EQ(UserConfigFolder(), home / ".config/");
    // With no user-dirs.dirs in this home, documents default to Documents under it.
    EXPECT_EQ(UserDocumentsFolder(), home / "Documents/");

    // An absolute XDG_DATA_HOME replaces the .local/share default for the rest of the test.
    test::ScopedEnv d2("XDG_DATA_HOME", home / "data");
    EXPECT_EQ(UserDataFolder(), home / "data/");
}

TEST(UserFolders, DocumentsFolderFromUserDirs) {
    test::ScratchFolder home;
    test::ScopedEnv h("HOME", home.Path());
    test::ScopedEnv c("XDG_CONFIG_HOME", std::nullopt);
    // The file is read from the config folder; $HOME in a value becomes the home folder, and
    // comment lines and other entries are passed over.
    home.Write(".config/user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Plocha\"\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
    EXPECT_EQ(UserDocumentsFolder(), home / "Dokumenty/");
    // An absolute value is used as it stands, and the file is read again on each call, so
    // rewriting it changes the answer.
    home.Write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    EXPECT_EQ(UserDocumentsFolder(), "/srv/docs/");
}

TEST(UserFolders, RuntimeFolderMustBePrivate) {
    test::ScratchFolder dir;
    const std::string runtime = dir.MakeDir("run");
    test::ScopedEnv r("XDG_RUNTIME_DIR", runtime);
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    EXPECT_EQ(UserRuntimeFolder(), runtime);
    ASSERT_EQ(::chmod(runtime.c_str(), 0755), 0);
    // Once others may read the folder (0755), it is refused and the answer is empty.
    EXPECT_EQ(UserRuntimeFolder(), "");
    test::ScopedEnv none("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(UserRuntimeFolder(), "");
}

TEST(UserFolders, PrivateFolderIsCreatedOrTightened) {
    test::ScratchFolder dir;
    EXPECT_EQ(EnsurePrivateFolder(dir / "new"), dir / "new/");
    EXPECT_EQ(test::ModeOf(dir / "new"), 0700u);

    const std::string loose = dir.MakeDir("loose");
    ASSERT_EQ(::chmod(loose.c_str(), 0777), 0);
    // An existing folder is kept, and its mode is narrowed from 0777 to 0700.
    EXPECT_EQ(EnsurePrivateFolder(loose), loose);
    EXPECT_EQ(test::ModeOf(loose), 0700u);
}

TEST(UserFolders, PrivateFolderRefusesWhatIsNotOurs) {
    test::ScratchFolder dir, elsewhere;
    ASSERT_EQ(::symlink(test::WithoutSlash(elsewhere.Path()).c_str(), (dir / "link").c_str()), 0);
    // A link to a real folder is refused rather than followed.
    EXPECT_THROW(EnsurePrivateFolder(dir / "link"), IoError);
    EXPECT_THROW(EnsurePrivateFolder(dir.Write("file")), IoError);
    // Parent folders are not created, so a missing parent is an error.
    EXPECT_THROW(EnsurePrivateFolder(dir / "no/parent"), IoError);

    // Only root can give a folder to another uid, so without root the rest is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root to make";
    const std::string foreign = dir.MakeDir("foreign");
    ASSERT_EQ(::chown(foreign.c_str(), 12345, 12345), 0);
    EXPECT_THROW(EnsurePrivateFolder(foreign), IoError);
}

}  // namespace
}  // namespace sg
