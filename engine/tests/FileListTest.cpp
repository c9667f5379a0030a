/*
 * Tests BuildFileList, which adds to a list the entries of a folder that match one or more masks
 * separated by ";". It returns false, and leaves the list as it was, when nothing matches, when
 * the folder is missing or when the mask is empty. Names are sorted without regard to case, and a
 * name already in the list is not added again. The attribute filter and the last argument decide
 * whether hidden files and folders are listed.
 */
#include "engine/FileList.h"

#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace sg {
namespace {

// Reduces the entries to their names, in list order, so that a whole list can be checked with one
// EXPECT_EQ.
std::vector<std::string> Names(const TFileList& list) {
    std::vector<std::string> names;
    for (const TFileEntry& e : list) names.push_back(e.Name);
    return names;
}
using V = std::vector<std::string>;

TEST(FileList, NoMatchLeavesTheListAsItWas) {
    test::ScratchFolder dir;
    dir.Write("a.prn");
    // The entry is already in the list, so the test can show that a failing call neither clears
    // the list nor adds to it.
    TFileList list = {{"earlier.txt", faArchive}};
    EXPECT_FALSE(BuildFileList(dir.Path(), "*.TXT", faAnyFile, list, false));
    EXPECT_EQ(Names(list), V{"earlier.txt"});
    EXPECT_FALSE(BuildFileList(dir / "missing", "*.*", faAnyFile, list, false));
    // An empty mask fails just as a missing folder does.
    EXPECT_FALSE(BuildFileList(dir.Path(), "", faAnyFile, list, false));
    EXPECT_EQ(list.size(), 1u);
}

TEST(FileList, AnEmptyFolderStillAnswersForAllFiles) {
    test::ScratchFolder dir;
    TFileList list;
    EXPECT_TRUE(BuildFileList(dir.Path(), "*.*", faAnyFile, list, false));  // "." and ".." matched
    EXPECT_TRUE(list.empty());
}

TEST(FileList, NamesComeSortedWithoutRegardToCase) {
    test::ScratchFolder dir;
    // The mask "*.TXT" matches ".txt" in any case, so the result drops only d.prn. "Č.txt" is
    // expected after "c.TXT", and the two spellings of "a" keep the order shown in the
    // expectation.
    for (const char* name : {"c.TXT", "B.txt", "a.txt", "Č.txt", "d.prn", "A.TXT"}) dir.Write(name);
    TFileList list;
    EXPECT_TRUE(BuildFileList(dir.Path(), "*.TXT", faAnyFile, list, false));
    EXPECT_EQ(Names(list), (V{"A.TXT", "a.txt", "B.txt", "c.TXT", "Č.txt"}));
}

TEST(FileList, MasksAppendAndAFileIsListedOnce) {
    test::ScratchFolder dir;
    for (const char* name : {"1.txt", "2.prn", "3.txt"}) dir.Write(name);
    TFileList list;
    EXPECT_TRUE(BuildFileList(dir.Path(), "*.PRN", faAnyFile, list, false));
    EXPECT_TRUE(BuildFileList(dir.Path(), "*.txt", faAnyFile, list, false));
    EXPECT_EQ(Names(list), (V{"2.prn", "1.txt", "3.txt"}));  // in the order of the calls
    // A later call, or a second mask of the same call, does not list a file again: a spool file
    // handed out twice would be printed twice.
    EXPECT_TRUE(BuildFileList(dir.Path(), "*.*; 1.*", faAnyFile, list, false));
    EXPECT_EQ(Names(list), (V{"2.prn", "1.txt", "3.txt"}));
}

TEST(FileList, FoldersHiddenFilesAndLinks) {
    test::ScratchFolder dir;
    dir.Write("file.txt");
    dir.Write(".hidden.txt");
    dir.MakeDir("KTISKU.txt");
    // loop.txt is a link to the scratch folder itself, so a name that leads to a folder is still
    // not listed as a folder.
    ASSERT_EQ(::symlink(test::WithoutSlash(dir.Path()).c_str(), (dir / "loop.txt").c_str()), 0);

    TFileList list;
    EXPECT_TRUE(BuildFileList(dir.Path(), "*.txt", faAnyFile, list, false));
    EXPECT_EQ(Names(list), (V{".hidden.txt", "file.txt", "loop.txt"}));  // the link is not a folder
    // The first entry is .hidden.txt, and its leading dot gives it faHidden.
    EXPECT_EQ(list[0].Attributes & faHidden, faHidden);

    list.clear();
    EXPECT_TRUE(BuildFileList(dir.Path(), "*.txt", faAnyFile, list, true));
    EXPECT_EQ(Names(list), (V{".hidden.txt", "file.txt", "KTISKU.txt", "loop.txt"}));
    // Once folders are asked for, the folder KTISKU.txt carries faDirectory as its only attribute.
    EXPECT_EQ(list[2].Attributes, faDirectory);

    list.clear();
    EXPECT_TRUE(BuildFileList(dir.Path(), "*.txt", faArchive, list, true));  // no hidden, no folders asked
    EXPECT_EQ(Names(list), (V{"file.txt", "loop.txt"}));
}

}  // namespace
}  // namespace sg
