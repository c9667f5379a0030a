/*
 * Checks the file helpers in a scratch folder. It covers copying over a read-only target or into a
 * folder, and deleting read-only files and links. It also covers clearing a tree by mask, reading
 * a file's size, telling whether a file is open elsewhere, and making nested folders. Listing is
 * used after an operation to show that no stray file was left.
 */
#include "base/files/FileOperations.h"

#include "base/SpoolgateError.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

namespace sg {
namespace {

// Names in the folder, sorted; to see that nothing was left behind.
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    // Only the bare names are kept, and they are sorted, so the result can be compared with a
    // fixed list whatever order the folder yields.
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileOperations, CopyReplacesAReadOnlyTargetAndFillsAFolder) {
    test::ScratchFolder dir;
    const std::string source = dir.Write("src.pdf", "%PDF-1.4 new");
    const std::string target = dir.Write("out.pdf", "old");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    // The target was made 0444 first, yet the copy still replaces it.
    EXPECT_TRUE(CopyFile(source, target));
    EXPECT_EQ(test::ReadAll(target), "%PDF-1.4 new");
    EXPECT_EQ(test::ModeOf(target), 0644u);  // read-only cleared, nothing else changed

    const std::string folder = dir.MakeDir("archive");
    // A target naming a folder, given without its trailing slash, receives the file under the
    // source's own name.
    EXPECT_TRUE(CopyFile(source, test::WithoutSlash(folder)));
    EXPECT_EQ(test::ReadAll(folder + "src.pdf"), "%PDF-1.4 new");
    // No temporary or partial file remains beside the copies.
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"archive", "out.pdf", "src.pdf"}));
}

TEST(FileOperations, AFailedCopyLeavesTheTargetAsItWas) {
    test::ScratchFolder dir;
    const std::string target = dir.Write("out.pdf", "old");
    // Three failures: the source is missing, the source is a folder, or the target's folder does
    // not exist. Each returns false rather than throwing.
    EXPECT_FALSE(CopyFile(dir / "missing.pdf", target));
    EXPECT_FALSE(CopyFile(dir.MakeDir("folder"), target));  // a folder cannot be read as a file
    EXPECT_FALSE(CopyFile(target, dir / "no/such/folder/x.pdf"));
    EXPECT_EQ(test::ReadAll(target), "old");
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"folder", "out.pdf"}));
}

TEST(FileOperations, DeleteRemovesReadOnlyFilesAndLinksButNotTheirTargets) {
    test::ScratchFolder dir;
    const std::string readOnly = dir.Write("ro.txt", "x");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    EXPECT_TRUE(DeleteFile(readOnly));
    EXPECT_FALSE(test::Exists(readOnly));

    const std::string target = dir.Write("target.txt", "keep");
    ASSERT_EQ(::symlink(target.c_str(), (dir / "link.txt").c_str()), 0);
    // Only the link is removed; the file it points to keeps its content.
    EXPECT_TRUE(DeleteFile(dir / "link.txt"));
    EXPECT_EQ(test::ReadAll(target), "keep");

    EXPECT_FALSE(DeleteFile(dir / "missing.txt"));
    // A missing file and a folder both return false.
    EXPECT_FALSE(DeleteFile(dir.MakeDir("folder")));
}

TEST(FileOperations, ClearDirDeletesMatchingFilesInMatchingFolders) {
    test::ScratchFolder dir;
    dir.Write("a.PDF");
    dir.Write("b.pdf");
    dir.Write("keep.txt");
    // Write with a path through a subfolder makes that subfolder too.
    dir.Write("old.pdf/c.pdf");  // a folder whose name matches: visited
    dir.Write("old.pdf/keep.txt");
    dir.Write("other/d.pdf");  // a folder that does not match: left alone
    ASSERT_EQ(::chmod((dir / "a.PDF").c_str(), 0444), 0);

    // With false the cleared folder itself stays. The mask ignores case, so a.PDF goes although it
    // is read-only. Subfolders are entered only when their own name matches the mask.
    EXPECT_TRUE(ClearDir(dir.Path(), false, "*.PDF"));
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"keep.txt", "old.pdf", "other"}));
    EXPECT_EQ(Listing(dir / "old.pdf"), (std::vector<std::string>{"keep.txt"}));
    EXPECT_EQ(Listing(dir / "other"), (std::vector<std::string>{"d.pdf"}));
}

TEST(FileOperations, ClearDirNeverFollowsALink) {
    test::ScratchFolder dir, outside;
    outside.Write("precious.pdf");
    const std::string temp = dir.MakeDir("temp");
    // x.PDF links to a folder and y.pdf to a file, and both match the mask. Only the links may go,
    // without anything being read or deleted through them.
    ASSERT_EQ(::symlink(test::WithoutSlash(outside.Path()).c_str(), (temp + "x.PDF").c_str()), 0);
    ASSERT_EQ(::symlink((outside / "precious.pdf").c_str(), (temp + "y.pdf").c_str()), 0);

    EXPECT_TRUE(ClearDir(temp, false, "*.PDF"));
    EXPECT_TRUE(test::Exists(outside / "precious.pdf"));
    EXPECT_TRUE(Listing(temp).empty());  // the links themselves are gone
}

TEST(FileOperations, ClearDirRemovesFoldersOnlyWhenCleared) {
    test::ScratchFolder dir;
    dir.Write("t/a.tmp");
    dir.Write("t/sub.tmp/b.tmp");
    // With true, a folder emptied by the mask is removed, and so is the matching subfolder
    // sub.tmp.
    EXPECT_TRUE(ClearDir(dir / "t", true, "*.tmp"));
    EXPECT_FALSE(test::Exists(dir / "t"));

    dir.Write("u/a.tmp");
    dir.Write("u/keep.txt");
    // A file left behind keeps the folder, and ClearDir then reports false although the matching
    // files were deleted.
    EXPECT_FALSE(ClearDir(dir / "u", true, "*.tmp"));  // keep.txt stops the removal
    EXPECT_EQ(Listing(dir / "u"), (std::vector<std::string>{"keep.txt"}));

    EXPECT_FALSE(ClearDir(dir / "missing", false, "*.*"));
}

TEST(FileOperations, SizeOfAFile) {
    test::ScratchFolder dir;
    // A missing file throws IoError rather than giving a size.
    EXPECT_EQ(GetSizeOfFile(dir.Write("f", std::string(1234, 'x'))), 1234);
    EXPECT_THROW(GetSizeOfFile(dir / "missing"), IoError);
}

TEST(FileOperations, AFileOpenElsewhereIsInUse) {
    test::ScratchFolder dir;
    const std::string file = dir.Write("spool.txt", "data");
    EXPECT_FALSE(IsFileInUse(dir / "missing"));
    // A missing file is neither in use nor open-able exclusively, so the two checks are not simple
    // opposites.
    EXPECT_FALSE(CanOpenFileExclusive(dir / "missing"));
    EXPECT_FALSE(IsFileInUse(file));
    EXPECT_TRUE(CanOpenFileExclusive(file));
    {
        // A writer that still has the file open, as a DOS program writing its print file.
        const int writer = ::open(file.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(writer, 0);
        EXPECT_TRUE(IsFileInUse(file));
        EXPECT_FALSE(CanOpenFileExclusive(file));
        ::close(writer);
    }
    // Once the writer closes the file, it is free again.
    EXPECT_FALSE(IsFileInUse(file));

    ASSERT_EQ(::symlink(file.c_str(), (dir / "link.txt").c_str()), 0);
    EXPECT_TRUE(IsFileInUse(dir / "link.txt"));  // a link is never opened through
    EXPECT_FALSE(CanOpenFileExclusive(dir / "link.txt"));
}

TEST(FileOperations, ForceDirectoriesMakesEveryLevel) {
    test::ScratchFolder dir;
    // A trailing slash is accepted, and levels that already exist still return true. A path under
    // a plain file or an empty path returns false.
    EXPECT_TRUE(ForceDirectories(dir / "a/b/c/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(ForceDirectories(dir / "a/b"));
    EXPECT_FALSE(ForceDirectories(dir.Write("file") + "/sub"));
    EXPECT_FALSE(ForceDirectories(""));
}

}  // namespace
}  // namespace sg
