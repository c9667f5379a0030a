#include "setup/TemporaryPdfs.h"

#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace sg {
namespace {

// Gives the file the time of its last change.
void Age(const std::string& file, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

// Only what surely belongs to no job any more goes: an old PDF that nobody holds open.
TEST(TemporaryPdfs, OnlyStalePdfsThatNobodyUsesGo) {
    test::ScratchFolder dir("temporary-pdfs");
    const std::time_t now = std::time(nullptr);
    const std::time_t old = now - kStaleTemporaryPdfSeconds - 60;
    const std::string stale = dir.Write("PDF1A2B.PDF", "%PDF"), lower = dir.Write("prn7.pdf", "%PDF");
    const std::string fresh = dir.Write("PDF3C4D.PDF", "%PDF");  // a job's PDF waiting for its dialog
    const std::string held = dir.Write("PRN5E6F.PDF", "%PDF");   // still being sent
    const std::string text = dir.Write("poznamky.txt", "x");
    const std::string folder = dir.MakeDir("SLOZKA.PDF");
    const std::string target = dir.Write("cizi/smlouva.pdf", "%PDF");
    ASSERT_EQ(::symlink(target.c_str(), (dir / "ODKAZ.PDF").c_str()), 0);
    for (const std::string& f : {stale, lower, held, text, target}) Age(f, old);
    Age(dir / "ODKAZ.PDF", old);
    const int reader = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);

    EXPECT_EQ(DeleteStaleTemporaryPdfs(dir.Path(), now), 2);
    EXPECT_FALSE(test::Exists(stale) || test::Exists(lower));
    for (const std::string& kept : {fresh, held, text, folder, target, dir / "ODKAZ.PDF"})
        EXPECT_TRUE(test::Exists(kept)) << kept;
    ::close(reader);
    EXPECT_EQ(DeleteStaleTemporaryPdfs(dir / "chybi/", now), 0);
}

}  // namespace
}  // namespace sg
