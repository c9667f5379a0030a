#include "base/files/TFileIdentity.h"
#include "base/files/TFilesAsTheyStand.h"

#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace sg {
namespace {

using test::Exists;

TEST(FileIdentity, DeletesOnlyTheFileThatWasRead) {
    test::ScratchFolder dir;
    const std::string same = dir.Write("same.txt", "report");
    const std::string appended = dir.Write("appended.txt", "report 1");
    const std::string replaced = dir.Write("replaced.txt", "report 1");
    const std::string gone = dir.Write("gone.txt", "report");
    const TFileIdentity a = TFileIdentity::Of(same), b = TFileIdentity::Of(appended);
    const TFileIdentity c = TFileIdentity::Of(replaced), d = TFileIdentity::Of(gone);

    std::ofstream(appended, std::ios::app) << "report 2";  // a second report while the first prints
    const std::string next = dir.Write("next.tmp", "report 2");
    ASSERT_EQ(std::rename(next.c_str(), replaced.c_str()), 0);  // a new file put in its place
    ASSERT_EQ(std::remove(gone.c_str()), 0);

    EXPECT_EQ(DeleteIfUnchanged(same, a), TDeleteResult::Deleted);
    EXPECT_EQ(DeleteIfUnchanged(appended, b), TDeleteResult::Changed);
    EXPECT_EQ(DeleteIfUnchanged(replaced, c), TDeleteResult::Changed);
    EXPECT_EQ(DeleteIfUnchanged(gone, d), TDeleteResult::Gone);
    EXPECT_FALSE(Exists(same));
    EXPECT_TRUE(Exists(appended) && Exists(replaced));
    EXPECT_EQ(DeleteIfUnchanged(appended, TFileIdentity{}), TDeleteResult::Changed);  // never read
}

// What is kept about a file holds for the file as it stood then: a report appended, a new file
// put in its place or the file gone, and nothing is kept any more.
TEST(FilesAsTheyStand, WhatIsKeptHoldsWhileTheFileStaysAsItWas) {
    test::ScratchFolder dir;
    const std::string file = dir.Write("report.txt", "report 1");
    const std::string other = dir.Write("other.txt", "report");
    TFilesAsTheyStand<int> kept;
    kept.Keep(other) = 7;
    kept.Keep(file) = 1;
    EXPECT_EQ(kept.Keep(file), 1);

    std::ofstream(file, std::ios::app) << "report 2";
    EXPECT_EQ(kept.Find(file), nullptr);
    EXPECT_EQ(kept.Keep(file), 0);  // kept anew for the file as it is now
    kept.Keep(file) = 2;
    ASSERT_NE(kept.Find(file), nullptr);
    EXPECT_EQ(*kept.Find(file), 2);

    // A file renamed over it: what was kept goes with the next sweep of changed files.
    const TFileIdentity before = TFileIdentity::Of(file);
    const std::string next = dir / "next.tmp";
    std::ofstream(next) << "report 3";
    ASSERT_EQ(std::rename(next.c_str(), file.c_str()), 0);
    EXPECT_EQ(kept.Find(file), nullptr);
    EXPECT_NE(kept.Find(file, before), nullptr);
    kept.ForgetChanged();
    EXPECT_EQ(kept.Find(file, before), nullptr);

    // The file gone: the next sweep of gone files forgets it.
    kept.Keep(file) = 3;
    const TFileIdentity last = TFileIdentity::Of(file);
    ASSERT_EQ(std::remove(file.c_str()), 0);
    EXPECT_EQ(kept.Find(file), nullptr);
    kept.ForgetGone();
    EXPECT_EQ(kept.Find(file, last), nullptr);

    ASSERT_NE(kept.Find(other), nullptr);  // untouched, it stays through both sweeps
    EXPECT_EQ(*kept.Find(other), 7);
    kept.Forget(other);
    EXPECT_EQ(kept.Find(other), nullptr);
}

}  // namespace
}  // namespace sg
