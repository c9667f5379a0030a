/*
 * Checks the path-name helpers against case tables: trailing separators added or removed, name and
 * server-name checks, splitting a path into folder, name and extension, and picking the temporary
 * folder from TMPDIR.
 */
#include "base/files/PathNames.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(PathNames, FolderTextsEndInOneSeparator) {
    struct Case {
        const char* in;
        const char* normal;
        const char* removed;
    };
    // An empty text stays empty under both helpers, and a lone "/" keeps its separator even when
    // the trailing one is removed.
    const Case cases[] = {
        {"", "", ""},
        {"/", "/", "/"},
        {"c", "c/", "c"},
        {"/home/tisk", "/home/tisk/", "/home/tisk"},
        {"/home/tisk/", "/home/tisk/", "/home/tisk"},
        {"KTISKU/", "KTISKU/", "KTISKU"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalDir(c.in), c.normal) << c.in;
        EXPECT_EQ(RemoveBackSlash(c.in), c.removed) << c.in;
    }
}

TEST(PathNames, NameChecks) {
    EXPECT_FALSE(ValidFileName(""));
    EXPECT_TRUE(ValidFileName("Faktura 12.pdf"));
    // Any one of these characters refuses a name, while spaces and dots pass.
    for (const char* bad : {"a<b", "a>b", "a\"b", "a[1]", "a|b"}) EXPECT_FALSE(ValidFileName(bad)) << bad;
    EXPECT_TRUE(HasAny("a;b", ",;"));
    EXPECT_FALSE(HasAny("ab", ""));
    EXPECT_EQ(CountPathDelims("/a/b/c"), 3);
    // Only exactly two parts after a leading double slash count as a server name.
    EXPECT_TRUE(IsServerName("//server/share"));
    EXPECT_FALSE(IsServerName("//server/share/folder"));
    EXPECT_FALSE(IsServerName("/server/share/x"));
}

TEST(PathNames, PartsOfAPath) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
        const char* noExt;
    };
    // The extension comes from the last dot of the name part only: "/a.b/c" has none, and
    // "b.tar.gz" gives ".gz".
    const Case cases[] = {
        {"/tisk/KTISKU/f.TXT", "/tisk/KTISKU/", "f.TXT", ".TXT", "/tisk/KTISKU/f"},
        {"f", "", "f", "", "f"},
        {"/a.b/c", "/a.b/", "c", "", "/a.b/c"},
        {"/a/b.tar.gz", "/a/", "b.tar.gz", ".gz", "/a/b.tar"},
        {"/a/", "/a/", "", "", "/a/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(ChangeFileExt(c.path, ""), c.noExt) << c.path;
    }
    EXPECT_EQ(ChangeFileExt("/a/b.txt", ".PDF"), "/a/b.PDF");
}

TEST(PathNames, TempDirFollowsTmpdirWhenItIsAFolder) {
    test::ScratchFolder folder;
    {
        test::ScopedEnv env("TMPDIR", folder.Path());
        EXPECT_EQ(GetTempDir(), folder.Path());
    }
    // The inner block has ended, so TMPDIR now names a folder that does not exist and the fallback
    // "/tmp/" is expected.
    test::ScopedEnv missing("TMPDIR", folder / "missing");
    EXPECT_EQ(GetTempDir(), "/tmp/");
}

}  // namespace
}  // namespace sg
