/*
 * Checks the helpers that reduce a file mask to a plain extension. It also checks that the
 * monitor, with renaming on, gives a finished spool file a new name starting with "___" in its own
 * folder. A file still open for writing, a file outside the mask and an earlier renamed file are
 * left as they were.
 */
#include "monitor/SpoolFileNames.h"

#include "monitor/TSpoolgateMonitor.h"
#include "monitor/tests/MonitorFakes.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace sg {
namespace {

TEST(SpoolFileNames, NormalExt) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A lone "*" or a bare dot falls back to "TXT". The "?" in ".T?T" comes out as "T". A "*"
    // after other letters is dropped, so ".p*" gives "p".
    for (const Case& c : {Case{"", ""}, Case{".TXT", "TXT"}, Case{".*", "TXT"}, Case{".T?T", "TTT"}, Case{".", "TXT"},
                          Case{".p*", "p"}}) {
        EXPECT_EQ(NormalExt(c.in), c.out) << c.in;
    }
    // With several masks separated by semicolons, the last one's extension is expected; a mask
    // without a dot gives an empty one.
    EXPECT_EQ(MaskExtension("*.TXT; *.PRN"), ".PRN");
    EXPECT_EQ(MaskExtension("*"), "");
}

using RenameFiles = test::MonitorRig;

TEST_F(RenameFiles, GivesReadySpoolFilesNewNamesInTheirFolder) {
    dir.MakeDir("p/KTISKU");
    TPathRec path;
    path.Path = dir / "p";
    path.FileSpec = "*.txt";
    path.Status = 1;
    store.settings.Paths = {path};
    store.settings.RenameFiles = true;
    const std::string a = dir.Write("p/KTISKU/TISK.TXT", "job 1");
    const std::string kept = dir.Write("p/KTISKU/___1.TXT", "older");
    const std::string open = dir.Write("p/KTISKU/open.txt", "half");
    const std::string other = dir.Write("p/KTISKU/x.doc", "x");
    // Holding the file open for writing marks it as unfinished, so the rename has to pass it by.
    const int writer = ::open(open.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    engine.print = [](const std::string&) { return false; };  // keep everything to look at

    monitor.StartForm(true);
    monitor.PrintPathChanged(0);

    EXPECT_FALSE(test::Exists(a));
    EXPECT_EQ(test::ReadAll(kept), "older");
    EXPECT_TRUE(test::Exists(open) && test::Exists(other));
    int renamed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "p/KTISKU")) {
        const std::string name = entry.path().filename().string();
        // Skips the existing ___1.TXT, so its unchanged content proves the new name did not
        // overwrite it.
        if (name != "___1.TXT" && name.rfind("___", 0) == 0) {
            ++renamed;
            // The extension comes from the mask "*.txt", not from the upper-case original
            // "TISK.TXT".
            EXPECT_EQ(name.substr(name.size() - 4), ".txt");
            EXPECT_EQ(test::ReadAll(entry.path().string()), "job 1");
        }
    }
    EXPECT_EQ(renamed, 1);
    // A rename is expected to request another scan of the folders.
    EXPECT_TRUE(monitor.RescanRequested());
    ::close(writer);
}

}  // namespace
}  // namespace sg
