#include "base/files/TFileIdentity.h"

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

}  // namespace
}  // namespace sg
