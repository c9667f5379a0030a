/*
 * Tests the functions that pick and create new file names, each in a real scratch folder.
 * GetTempFileName returns a full path made of the folder, a prefix, a counter from 1 and the
 * extension. GetUniqueFileNameInDir returns only the bare name, counting from 0 in hexadecimal.
 * ClaimUniqueFileName takes an already open folder descriptor with its path. Each call creates its
 * file, so the next call finds that name taken.
 */
#include "base/files/TempFiles.h"

#include "base/SpoolgateError.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace sg {
namespace {

TEST(TempFiles, TempNameIsCreatedPrivateAndEmpty) {
    test::ScratchFolder dir;
    const std::string name = GetTempFileName(dir.Path(), "PDF", "PDF");
    // The counter starts at 1 and the extension keeps its case.
    EXPECT_EQ(name, dir / "PDF1.PDF");
    EXPECT_TRUE(test::Exists(name));
    EXPECT_EQ(test::ModeOf(name), 0600u);
    // The file already exists and is empty, so the name is held on disk before the caller writes
    // anything.
    EXPECT_EQ(test::ReadAll(name), "");
    // The next call finds the first name taken, as another program would.
    EXPECT_EQ(GetTempFileName(dir.Path(), "PDF", "PDF"), dir / "PDF2.PDF");
}

TEST(TempFiles, TempNameFollowsThePrefixAndExtensionRules) {
    test::ScratchFolder dir;
    // mai1.xml to mai9.xml take every decimal digit, so the next free value shows how the counter
    // goes on past 9.
    for (int i = 1; i <= 9; ++i) dir.Write("mai" + std::to_string(i) + ".xml");
    // The prefix is cut to its first three characters, so "mailbridge64" becomes "mai", and after
    // 9 comes A.
    EXPECT_EQ(GetTempFileName(dir.Path(), "mailbridge64", "xml"), dir / "maiA.xml");  // hexadecimal
    // An empty prefix leaves only the counter, and a leading dot in the extension is not doubled.
    EXPECT_EQ(GetTempFileName(dir.Path(), "", ".PDF"), dir / "1.PDF");
    // A folder given without its trailing slash still gets one before the name, and an empty
    // extension adds no dot.
    EXPECT_EQ(GetTempFileName(test::WithoutSlash(dir.Path()), "___", ""), dir / "___1");
}

TEST(TempFiles, APlantedLinkIsNeitherFollowedNorReused) {
    test::ScratchFolder dir;
    const std::string victim = dir.Write("victim.txt", "keep me");
    ASSERT_EQ(::symlink(victim.c_str(), (dir / "PDF1.PDF").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "PDF2.PDF").c_str()), 0);  // dangling
    // A link to a real file and a dangling link both count as taken names, so the search goes on
    // to 3.
    EXPECT_EQ(GetTempFileName(dir.Path(), "PDF", "PDF"), dir / "PDF3.PDF");
    EXPECT_EQ(test::ReadAll(victim), "keep me");
    // The victim keeps its content and the dangling target is never made, so neither link was
    // opened.
    EXPECT_FALSE(test::Exists(dir / "nowhere"));
}

TEST(TempFiles, ConcurrentCallersNeverShareAName) {
    test::ScratchFolder dir;
    std::mutex mutex;
    std::set<std::string> names;
    std::vector<std::thread> threads;
    // Eight threads with 25 calls each make 200 calls; 200 distinct names in the set means no two
    // calls returned the same name.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                const std::string name = GetTempFileName(dir.Path(), "PDF", "PDF");
                // Only the shared set is locked; the name calls themselves run concurrently, which
                // is what the test checks.
                std::lock_guard lock(mutex);
                names.insert(name);
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(names.size(), 200u);
    EXPECT_TRUE(std::all_of(names.begin(), names.end(), [](const std::string& n) { return test::Exists(n); }));
}

TEST(TempFiles, AFolderThatCannotTakeTheFileIsAnError) {
    test::ScratchFolder dir;
    // A folder that does not exist makes both functions throw IoError instead of returning a name.
    EXPECT_THROW(GetTempFileName(dir / "missing", "PDF", "PDF"), IoError);
    EXPECT_THROW(GetUniqueFileNameInDir(dir / "missing", "x", ".PDF"), IoError);
}

TEST(TempFiles, UniqueNameCountsInHexadecimalAndCreatesTheFile) {
    test::ScratchFolder dir;
    dir.Write("Faktura.PDF");
    // Faktura.PDF and Faktura0 to Faktura9 are taken; the plain stem does not end the search, and
    // the next free suffix is A.
    for (int i = 0; i <= 9; ++i) dir.Write("Faktura" + std::to_string(i) + ".PDF");
    const std::string name = GetUniqueFileNameInDir(dir.Path(), "Faktura", ".PDF");
    EXPECT_EQ(name, "FakturaA.PDF");
    EXPECT_TRUE(test::Exists(dir / name));
    // The first call created FakturaA.PDF, so the next call moves on to B.
    EXPECT_EQ(GetUniqueFileNameInDir(dir.Path(), "Faktura", ".PDF"), "FakturaB.PDF");
}

TEST(TempFiles, APercentSignInAUniqueNameIsJustACharacter) {
    test::ScratchFolder dir;
    // Names from print data may hold anything; none of it is a format directive.
    for (const char* stem : {"Sleva 10%", "%s%n%x%d", "100%%", "%"}) {
        const std::string name = GetUniqueFileNameInDir(dir.Path(), stem, ".PDF");
        EXPECT_EQ(name, std::string(stem) + "0.PDF");
        EXPECT_TRUE(test::Exists(dir / name)) << name;
    }
}

// The unique name is made in the folder the caller opened and checked: another user who swaps
// the folder's path for his link to elsewhere afterwards gets nothing made behind it.
TEST(TempFiles, AUniqueNameIsMadeInTheFolderHeldOpen) {
    test::ScratchFolder dir;
    const std::string shared = dir.MakeDir("shared");
    const std::string elsewhere = dir.MakeDir("elsewhere");
    dir.Write("shared/Faktura.PDF");
    // The folder is opened before it is moved and replaced by a link, so fd still refers to the
    // folder that is now at moved.
    const int fd = ::open(shared.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::rename((dir / "shared").c_str(), (dir / "moved").c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (dir / "shared").c_str()), 0);
    // By now the path text names the link to elsewhere, yet the file must appear only through fd.
    const std::optional<TClaimedName> claim = ClaimUniqueFileName(fd, shared, "Faktura", ".PDF");
    ::close(fd);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->Name, "Faktura0.PDF");
    EXPECT_TRUE(test::Exists(dir / "moved/Faktura0.PDF"));
    EXPECT_FALSE(test::Exists(elsewhere + "Faktura0.PDF"));
}

}  // namespace
}  // namespace sg
