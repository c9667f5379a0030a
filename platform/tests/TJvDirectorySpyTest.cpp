#include "platform/spool/TJvDirectorySpy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/tests/ForkedChild.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

namespace sg {
namespace {

namespace fs = std::filesystem;

using test::WriteFile;

class JvDirectorySpyTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = folder_.Root() / "print";
        fs::create_directories(root_);
        spy_.OnChange = [this](TJvDirectorySpy& sender) {
            EXPECT_EQ(&sender, &spy_);
            ++changes_;
        };
    }

    void Watch(const fs::path& directory, TJvDirMasks mask = DirMasks({dmLastWriteChange})) {
        spy_.SetDirectory(directory.string());
        spy_.SetSubFolder("KTISKU");
        spy_.SetMask(mask);
        spy_.SetActive(true);
    }

    // True when a change is reported within the patience of the tests; further reports that
    // follow at once are taken too, so that the next step starts quiet.
    bool ChangeSeen() {
        const int before = changes_;
        while (changes_ == before && spy_.WaitForChanges(test::kPatienceMs)) {}
        Drain();
        return changes_ > before;
    }
    // Takes whatever the last step caused, reported or not.
    void Drain() {
        while (spy_.WaitForChanges(200)) {}
    }
    // True when nothing is reported for a while.
    bool StaysQuiet() { return !spy_.WaitForChanges(500); }
    // True when Watching() answers watching within the patience of the tests.
    bool WatchingBecomes(bool watching) {
        for (int waited = 0; spy_.Watching() != watching && waited < test::kPatienceMs; waited += 10)
            spy_.WaitForChanges(10);
        return spy_.Watching() == watching;
    }

    test::ScratchFolder folder_{"platform"};
    fs::path root_;
    TJvDirectorySpy spy_;
    int changes_ = 0;
};

TEST_F(JvDirectorySpyTest, SeesAFileWrittenIntoTheSubFolder) {
    fs::create_directory(root_ / "KTISKU");
    Watch(root_);
    WriteFile(root_ / "KTISKU" / "JOB1.TXT");
    EXPECT_TRUE(ChangeSeen());
    // Moved in from elsewhere, as a writer that finishes its file outside does.
    WriteFile(folder_.Root() / "JOB2.TXT");
    fs::rename(folder_.Root() / "JOB2.TXT", root_ / "KTISKU" / "JOB2.TXT");
    EXPECT_TRUE(ChangeSeen());
    EXPECT_TRUE(spy_.LastError().empty());
}

// Watching() tells whether the folder and its sub-folder are watched now, so that every change
// there is reported.
TEST_F(JvDirectorySpyTest, WatchesTheSubFolderMadeAfterTheStartAndMadeAgain) {
    Watch(root_);
    EXPECT_FALSE(spy_.Watching());
    fs::create_directory(root_ / "KTISKU");
    EXPECT_TRUE(ChangeSeen());  // it may hold files already
    EXPECT_TRUE(spy_.Watching());
    WriteFile(root_ / "KTISKU" / "JOB1.TXT");
    EXPECT_TRUE(ChangeSeen());

    fs::remove_all(root_ / "KTISKU");
    Drain();
    EXPECT_TRUE(WatchingBecomes(false));
    fs::create_directory(root_ / "KTISKU");
    EXPECT_TRUE(ChangeSeen());
    EXPECT_TRUE(spy_.Watching());
    WriteFile(root_ / "KTISKU" / "JOB2.TXT");
    EXPECT_TRUE(ChangeSeen());

    // Under another name it is no longer the print sub-folder.
    fs::rename(root_ / "KTISKU", root_ / "OLD");
    Drain();
    EXPECT_TRUE(WatchingBecomes(false));
    WriteFile(root_ / "OLD" / "JOB3.TXT");
    EXPECT_TRUE(StaysQuiet());
}

TEST_F(JvDirectorySpyTest, WatchesTheFolderAgainWhenItComesBack) {
    fs::create_directories(root_ / "KTISKU");
    Watch(root_);
    EXPECT_TRUE(spy_.Watching());
    fs::remove_all(root_);
    Drain();
    EXPECT_TRUE(WatchingBecomes(false));
    fs::create_directories(root_ / "KTISKU");
    EXPECT_TRUE(ChangeSeen());
    EXPECT_TRUE(spy_.Watching());
    WriteFile(root_ / "KTISKU" / "JOB1.TXT");
    EXPECT_TRUE(ChangeSeen());
}

TEST_F(JvDirectorySpyTest, ReportsOnlyWhatTheMaskAsksFor) {
    fs::create_directory(root_ / "KTISKU");
    WriteFile(root_ / "KTISKU" / "JOB1.TXT");
    Watch(root_);
    fs::permissions(root_ / "KTISKU" / "JOB1.TXT", fs::perms::owner_read);
    EXPECT_TRUE(StaysQuiet());
    fs::create_directory(root_ / "KTISKU" / "SUB");
    EXPECT_TRUE(StaysQuiet());

    spy_.SetMask(DirMasks({dmAttributesChange, dmDirnameChange}));
    fs::permissions(root_ / "KTISKU" / "JOB1.TXT", fs::perms::owner_all);
    EXPECT_TRUE(ChangeSeen());
    fs::remove(root_ / "KTISKU" / "SUB");
    EXPECT_TRUE(ChangeSeen());
    WriteFile(root_ / "KTISKU" / "JOB1.TXT", "more");
    EXPECT_TRUE(StaysQuiet());
}

TEST_F(JvDirectorySpyTest, MissingFolderGivesNeitherEventsNorErrors) {
    Watch(root_ / "missing");
    EXPECT_TRUE(StaysQuiet());
    EXPECT_TRUE(spy_.LastError().empty());
    EXPECT_EQ(changes_, 0);
}

TEST_F(JvDirectorySpyTest, ChangingTheFolderOfAnActiveSpyWatchesTheNewOne) {
    const fs::path other = folder_.Root() / "other";
    fs::create_directories(other / "KTISKU");
    fs::create_directories(root_ / "KTISKU");
    Watch(root_);
    spy_.SetDirectory(other.string());
    EXPECT_TRUE(spy_.Active());
    WriteFile(other / "KTISKU" / "JOB1.TXT");
    EXPECT_TRUE(ChangeSeen());
    WriteFile(root_ / "KTISKU" / "JOB1.TXT");
    EXPECT_TRUE(StaysQuiet());
}

TEST_F(JvDirectorySpyTest, InactiveSpyReportsNothing) {
    fs::create_directory(root_ / "KTISKU");
    Watch(root_);
    spy_.SetActive(false);  // ends the watch thread at once
    WriteFile(root_ / "KTISKU" / "JOB1.TXT");
    EXPECT_TRUE(StaysQuiet());
    spy_.SetActive(true);
    WriteFile(root_ / "KTISKU" / "JOB2.TXT");
    EXPECT_TRUE(ChangeSeen());
}

TEST_F(JvDirectorySpyTest, RecursiveSpyWatchesEveryFolderBelow) {
    spy_.SetRecursive(true);
    Watch(root_, DirMasks({dmFileNameChange}));
    fs::create_directories(root_ / "A" / "B");
    Drain();
    WriteFile(root_ / "A" / "B" / "JOB1.TXT");
    EXPECT_TRUE(ChangeSeen());

    // A link back up the tree is followed once, not forever.
    fs::create_directory_symlink(root_, root_ / "A" / "B" / "UP");
    Drain();
    spy_.SetActive(false);
    spy_.SetActive(true);
    WriteFile(root_ / "A" / "JOB2.TXT");
    EXPECT_TRUE(ChangeSeen());
}

}  // namespace
}  // namespace sg
