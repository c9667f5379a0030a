#include "platform/mail/PrivateAttachmentCopy.h"

#include "platform/mail/MailError.h"
#include "testsupport/ScratchFolder.h"

#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace sg {
namespace {

namespace fs = std::filesystem;

std::string Content(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The copy is whole and the user's alone; copies older than a day go on the way.
TEST(PrivateAttachmentCopy, AWholeCopyOnlyTheUserMayRead) {
    const test::ScratchFolder folder("attachment");
    const std::string pdf = folder.Write("out/FAKTURA.PDF", std::string(200000, 'p'));
    const std::string copies = folder / "attachments/";
    const std::string old = folder.MakeDir("attachments/old");
    const std::string fresh = folder.MakeDir("attachments/fresh");
    const utimbuf dayAgo{::time(nullptr) - 2 * 24 * 60 * 60, ::time(nullptr) - 2 * 24 * 60 * 60};
    ASSERT_EQ(::utime(old.c_str(), &dayAgo), 0);
    ASSERT_EQ(::chmod(copies.c_str(), 0700), 0);

    const std::string copy = PrivateAttachmentCopy(pdf, copies);
    EXPECT_EQ(fs::path(copy).filename(), "FAKTURA.PDF");
    EXPECT_EQ(Content(copy), Content(pdf));
    EXPECT_EQ(ModeOf(copy), 0600u);
    EXPECT_EQ(ModeOf(fs::path(copy).parent_path()), 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(copy).parent_path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));
}

// The folder of copies lies in the user's own runtime folder: one of ours that others may enter is
// made private again; a link there is refused.
TEST(PrivateAttachmentCopy, TheFolderOfCopiesIsMadePrivate) {
    const test::ScratchFolder folder("attachment");
    const std::string pdf = folder.Write("FAKTURA.PDF", "%PDF");
    const std::string copies = folder.MakeDir("attachments");
    ASSERT_EQ(::chmod(copies.c_str(), 0755), 0);
    EXPECT_EQ(Content(PrivateAttachmentCopy(pdf, copies)), "%PDF");
    EXPECT_EQ(ModeOf(copies), 0700u);

    fs::create_directory_symlink(copies, folder / "link");
    EXPECT_THROW(PrivateAttachmentCopy(pdf, folder / "link/"), MailError);
}

// A file that cannot be read leaves no folder behind.
TEST(PrivateAttachmentCopy, AFileThatCannotBeReadLeavesNothing) {
    const test::ScratchFolder folder("attachment");
    const std::string copies = folder / "attachments/";
    EXPECT_THROW(PrivateAttachmentCopy(folder / "GONE.PDF", copies), MailError);
    EXPECT_THROW(PrivateAttachmentCopy(folder.MakeDir("A.PDF"), copies), MailError);
    EXPECT_TRUE(!fs::exists(copies) || fs::is_empty(copies));
}

}  // namespace
}  // namespace sg
