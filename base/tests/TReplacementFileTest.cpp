#include "base/files/TReplacementFile.h"

#include "base/SpoolgateError.h"
#include "base/files/FileOperations.h"
#include "base/files/PathNames.h"
#include "base/files/TSyncBatch.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/PosixAcls.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SkipRules.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sg {
namespace {

size_t EntryCount(const std::string& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(ReplacementFile, TheOldFileStaysUntilCommit) {
    test::ScratchFolder dir;
    const std::string file = dir.Write("SPOOLGATE.INI", "[System]\r\nDelay=5\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    {
        TReplacementFile out(file);
        out.Write("[System]\r\nDelay=7\r\n");
        EXPECT_EQ(test::ReadAll(file), "[System]\r\nDelay=5\r\n");  // readers still see the old text
        EXPECT_LE(EntryCount(dir.Path()), 2u);  // the new file, where it has a name yet, lies beside it
        out.Commit();
    }
    EXPECT_EQ(test::ReadAll(file), "[System]\r\nDelay=7\r\n");
    EXPECT_EQ(test::ModeOf(file), 0600u);  // the permissions of the file it replaced
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

// The grants of the file it replaces stay with the new one (a settings file that the users of a
// shared installation read by its ACL), limited by the mode it is given (getfacl, the system's
// tool, says so).
TEST(ReplacementFile, TheNewFileKeepsTheAccessAclLimitedByItsMode) {
    test::ScratchFolder dir;
    if (const std::string why = test::WhyNoAcls(dir.Root()); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    const std::string file = dir.Write("SPOOLGATE.INI", "[System]\r\nDelay=5\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(test::SetAcl(file, "u:4322:rw"));
    const auto entries = [&] {
        return test::RunCommand("getfacl --omit-header --numeric -p '" + file + "' 2>&1 | grep -E '^(user:4322|mask)'");
    };
    for (const std::optional<unsigned> mode : {std::optional<unsigned>(), std::optional<unsigned>(0600)}) {
        TReplacementFile out(file, mode);
        out.Write("[System]\r\nDelay=7\r\n");
        out.Commit();
        if (!mode) { EXPECT_EQ(entries(), "user:4322:rw-\nmask::rw-\n"); }
    }
    // A mode without group rights leaves the entry nothing.
    EXPECT_EQ(entries(), "user:4322:rw-\t#effective:---\nmask::---\n");
    EXPECT_EQ(test::ReadAll(file), "[System]\r\nDelay=7\r\n");
}

// A file the next boot has no use for is put in place without waiting for the disk, as whole and
// with the mode asked for all the same.
TEST(ReplacementFile, AnUnsyncedCommitPutsTheWholeFileInPlace) {
    test::ScratchFolder dir;
    const std::string file = dir.Write("finished-jobs", "old records");
    {
        TReplacementFile out(file, 0600, TLinkPolicy::ReplaceName);
        out.Write("new records");
        EXPECT_EQ(test::ReadAll(file), "old records");
        out.CommitUnsynced();
        EXPECT_TRUE(out.Written() == TFileIdentity::Of(file));
    }
    EXPECT_EQ(test::ReadAll(file), "new records");
    EXPECT_EQ(test::ModeOf(file), 0600u);
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

// With a batch, a file that replaces another is told of just before the rename: its temporary name
// stands beside the old file then, and the old file still reads as before.
TEST(ReplacementFile, ABatchHearsOfTheRenameWhileTheTemporaryNameStands) {
    test::ScratchFolder dir;
    const std::string file = dir.Write("F0000.PDF", "old");
    TSyncBatch batch;
    std::vector<std::string> seen;
    batch.OnRenaming = [&] { seen.push_back(std::to_string(EntryCount(dir.Path())) + ":" + test::ReadAll(file)); };
    TReplacementFile out(file);
    out.Write("new");
    out.Commit(&batch);
    EXPECT_EQ(seen, std::vector<std::string>{"2:old"});
    EXPECT_EQ(test::ReadAll(file), "new");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

// A file is copied in whole from where it stands, by the kernel or, from a pipe, by reads; a
// source that is missing or cannot be read fails the copy and leaves the old file.
TEST(ReplacementFile, CopiesTheRestOfAFileOrAPipe) {
    test::ScratchFolder dir;
    std::string big;
    for (int i = 0; big.size() < 300'000; ++i) big += "řádek " + std::to_string(i) + "\r\n";
    const std::string source = dir.Write("source.pdf", big);
    const std::string target = dir.Path() + "/target.pdf";
    {
        TReplacementFile out(target);
        out.Write("head ");
        ASSERT_TRUE(out.WriteFromFile(source));
        out.Commit();
    }
    EXPECT_EQ(test::ReadAll(target), "head " + big);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "from a pipe", 11), 11);
    ::close(fds[1]);
    {
        TReplacementFile out(target);
        ASSERT_TRUE(out.WriteFrom(fds[0]));
        out.Commit();
    }
    ::close(fds[0]);
    EXPECT_EQ(test::ReadAll(target), "from a pipe");

    {
        TReplacementFile out(target);
        EXPECT_FALSE(out.WriteFromFile(dir.Path() + "/missing.pdf"));
        EXPECT_FALSE(out.WriteFromFile(dir.Path()));  // a folder cannot be read
    }
    EXPECT_EQ(test::ReadAll(target), "from a pipe");
}

// A PDF writer killed halfway leaves no temporary file in the user's folder, where the file
// system can hold a file without a name.
TEST(ReplacementFile, AWriterKilledBeforeCommitLeavesNoTrace) {
    test::ScratchFolder dir;
    const int unnamed = ::open(dir.Path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed < 0) GTEST_SKIP() << "no files without a name on this file system";
    ::close(unnamed);
    const std::string file = dir.Write("F0001.PDF", "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TReplacementFile out(file);
        out.Write("half of a new PDF");
        ::_exit(0);  // as a kill would end it: no destructor runs
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
    EXPECT_EQ(test::ReadAll(file), "old");
}

TEST(ReplacementFile, AnAbandonedReplacementLeavesNoTrace) {
    test::ScratchFolder dir;
    const std::string file = dir.Write("a.ini", "old");
    {
        TReplacementFile out(file);
        out.Write("half of the new");
        // an error before Commit: the scope ends
    }
    EXPECT_EQ(test::ReadAll(file), "old");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);

    {
        TReplacementFile out(dir / "new.ini");
        out.Write("x");
        out.Commit();
    }
    EXPECT_EQ(test::ReadAll(dir / "new.ini"), "x");
    EXPECT_THROW(TReplacementFile(dir / "missing/a.ini"), IoError);
}

TEST(ReplacementFile, ALinkLeadsToTheFileThatIsReplaced) {
    test::ScratchFolder dir;
    const std::string real = dir.Write("real.ini", "old");
    ASSERT_EQ(::symlink(real.c_str(), (dir / "link.ini").c_str()), 0);
    {
        TReplacementFile out(dir / "link.ini", 0640);
        out.Write("new");
        out.Commit();
    }
    EXPECT_EQ(test::ReadAll(real), "new");
    EXPECT_EQ(test::ModeOf(real), 0640u);  // a mode given wins over the old one
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A folder that belongs to somebody else: one of ours given away when we run as root, else the
// root folder.
std::string ForeignFolder(test::ScratchFolder& dir) {
    if (::geteuid() != 0) return "/";
    const std::string foreign = dir / "foreign";
    std::filesystem::create_directory(foreign);
    EXPECT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    return foreign + "/";
}

TEST(ReplacementFile, ALinkIntoAForeignFolderIsRefused) {
    test::ScratchFolder dir;
    const std::string foreign = ForeignFolder(dir);
    const std::string victim = foreign + "victim.ini";
    if (::geteuid() == 0) std::ofstream(victim) << "theirs";
    ASSERT_EQ(::symlink(victim.c_str(), (dir / "SPOOLGATE.INI").c_str()), 0);
    EXPECT_THROW(TReplacementFile(dir / "SPOOLGATE.INI", 0600), IoError);
    if (::geteuid() == 0) {
        EXPECT_EQ(test::ReadAll(victim), "theirs");
        EXPECT_EQ(EntryCount(foreign), 1u);  // no temporary file was made there either
    }
    EXPECT_EQ(EntryCount(dir.Path()), ::geteuid() == 0 ? 2u : 1u);
}

TEST(ReplacementFile, ALinkSomebodyElsePlantedIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link away";
    test::ScratchFolder dir;
    const std::string real = dir.Write("real.ini", "old");
    ASSERT_EQ(::symlink(real.c_str(), (dir / "link.ini").c_str()), 0);
    ASSERT_EQ(::lchown((dir / "link.ini").c_str(), 65534, 65534), 0);
    EXPECT_THROW(TReplacementFile(dir / "link.ini"), IoError);
    EXPECT_EQ(test::ReadAll(real), "old");
}

TEST(ReplacementFile, ReplacingTheNameLeavesTheLinkTargetAlone) {
    test::ScratchFolder dir;
    const std::string real = dir.Write("precious.txt", "keep me");
    ASSERT_EQ(::symlink(real.c_str(), (dir / "Doc1.PDF").c_str()), 0);
    {
        TReplacementFile out(dir / "Doc1.PDF", std::nullopt, TLinkPolicy::ReplaceName);
        out.Write("%PDF-1.4");
        out.Commit();
    }
    EXPECT_EQ(test::ReadAll(real), "keep me");
    EXPECT_EQ(test::ReadAll(dir / "Doc1.PDF"), "%PDF-1.4");
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "Doc1.PDF").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

// The process id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// What writers of this host killed between naming and renaming left goes; what a running writer
// still needs, what a writer of another host (a folder shared over the network, where a process
// id says nothing) or of a name without a host may still write, other names, and what is not a
// regular file of ours stay. Untouched for a day, a temporary file of any host goes.
TEST(ReplacementFile, RemovesWhatKilledWritersLeft) {
    test::ScratchFolder dir;
    const pid_t ended = EndedProcess();
    const std::string dead = std::to_string(ended);
    const std::string here = TReplacementFile::TemporaryName("x", 1, 0).substr(4, 8);
    const std::string there = here == "0badc0de" ? "0badf00d" : "0badc0de";
    struct TCase {
        std::string name;
        bool goes;
        bool old = false;  // untouched for two days
    };
    const TCase cases[] = {
        {TReplacementFile::TemporaryName("F0040.PDF", ended, 0), true},
        {TReplacementFile::TemporaryName("SPOOLGATE.INI", ended, 12), true},
        {TReplacementFile::TemporaryName("a-b.pdf", ended, 3), true},
        {TReplacementFile::TemporaryName("F0041.PDF", ::getpid(), 0), false},  // this process writes it now
        {TReplacementFile::TemporaryName("F0042.PDF", 1, 0), false},           // a process that runs
        {".F0051.PDF.~" + there + "-" + dead + "-0", false},                   // another host's writer may still run
        {".F0052.PDF.~" + dead + "-0", false},                                 // a name that names no host
        {".rozpracovano.ods.~999998-0", false},
        {".F0053.PDF.~" + there + "-" + dead + "-0", true, true},
        {".F0054.PDF.~" + dead + "-0", true, true},
        {"F0043.PDF.~" + dead + "-0", false, true},  // no leading dot: a user's own name
        {".~" + dead + "-0", false, true},
        {".F0044.PDF.~" + dead + "-", false, true},
        {".F0045.PDF.~" + dead + "x-0", false, true},
        {".F0046.PDF.~-0", false, true},
        {".F0055.PDF.~" + there + "-x-0", false, true},
        {"F0047.PDF", false, true},
    };
    for (const TCase& c : cases) {
        const std::string file = dir.Write(c.name, "%PDF");
        if (c.old)
            std::filesystem::last_write_time(file,
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    }
    const std::string folder = TReplacementFile::TemporaryName("F0048.PDF", ended, 1);
    dir.MakeDir(folder);
    const std::string link = TReplacementFile::TemporaryName("F0049.PDF", ended, 0);
    ASSERT_EQ(::symlink((dir / "F0047.PDF").c_str(), (dir / link).c_str()), 0);
    std::string foreign;
    if (::geteuid() == 0) {
        foreign = dir.Write(TReplacementFile::TemporaryName("F0050.PDF", ended, 0), "theirs");
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }

    EXPECT_EQ(TReplacementFile::RemoveAbandoned(dir.Path()), 5);
    for (const TCase& c : cases) EXPECT_EQ(test::Exists(dir / c.name), !c.goes) << c.name;
    EXPECT_TRUE(test::Exists(dir / folder));
    EXPECT_TRUE(test::Exists(dir / link));
    if (!foreign.empty()) { EXPECT_TRUE(test::Exists(foreign)); }
    EXPECT_EQ(TReplacementFile::RemoveAbandoned(dir / "missing"), 0);
}

// A shared folder's name that another user turned into a link to a folder of the user's own: the
// sweep never follows it there, where the user's own files under names like a writer's stay.
TEST(ReplacementFile, TheSweepNeverFollowsAnotherUsersLink) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    test::ScratchFolder dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string shared = dir.MakeDir("shared");
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const std::string own = dir.MakeDir("own");
    const std::string mine[] = {dir.Write("own/.rozpracovano.ods.~999998-0", "mine"),
                                dir.Write("own/" + TReplacementFile::TemporaryName("zaloha.ods", EndedProcess(), 0))};
    const std::string pdf = shared + "PDF";
    ASSERT_EQ(test::RunAsUser(test::kOtherUser, [&] { return ::symlink(own.c_str(), pdf.c_str()) == 0 ? 0 : 2; }), 0);

    EXPECT_EQ(TReplacementFile::RemoveAbandoned(pdf), 0);
    for (const std::string& file : mine) EXPECT_TRUE(test::Exists(file)) << file;
}

// Folders that other users write to (mode 0777, as shared folders are) with links planted by
// "nobody" on the way to the file written: its folder is made and the file written only through
// links that are ours, or through a link of a folder's owner into his own place; a file of
// another user under the name is not replaced. Where a write is refused, nothing changes anywhere.
TEST(ReplacementFile, LinksOnTheWayToTheFolderAreFollowedOnlyWhenTrusted) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give links and folders to another user";
    constexpr uid_t kNobody = 65534;
    struct TCase {
        const char* What;
        // Makes the tree below root and answers the file to write (a path through "shared/").
        std::function<std::string(const std::string& root)> Plant;
        bool Written;
    };
    const auto give = [](const std::string& path, uid_t uid) { EXPECT_EQ(::lchown(path.c_str(), uid, uid), 0); };
    const auto link = [](const std::string& to, const std::string& at) {
        EXPECT_EQ(::symlink(to.c_str(), at.c_str()), 0) << at;
    };
    const TCase cases[] = {
        {"a folder link planted into a shared folder, leading to our own folder",
         [&](const std::string& root) {
             link(root + "private", root + "shared/podepsane");
             give(root + "shared/podepsane", kNobody);
             return root + "shared/podepsane/smlouva.pdf";
         },
         false},
        {"the same link one step further: our link leads to the planted one",
         [&](const std::string& root) {
             link(root + "private", root + "shared/planted");
             give(root + "shared/planted", kNobody);
             link("planted", root + "shared/podepsane");
             return root + "shared/podepsane/smlouva.pdf";
         },
         false},
        {"a folder made below a planted link",
         [&](const std::string& root) {
             link(root + "private", root + "shared/podepsane");
             give(root + "shared/podepsane", kNobody);
             return root + "shared/podepsane/2024/smlouva.pdf";
         },
         false},
        {"the owner of a folder links it to our folder",
         [&](const std::string& root) {
             give(root + "shared", kNobody);
             link("../private", root + "shared/podepsane");
             give(root + "shared/podepsane", kNobody);
             return root + "shared/podepsane/smlouva.pdf";
         },
         false},
        {"our own link, and a folder made below it",
         [&](const std::string& root) {
             link(root + "private", root + "shared/podepsane");
             return root + "shared/podepsane/2024/smlouva.pdf";
         },
         true},
        {"the owner of a folder links into his own place",
         [&](const std::string& root) {
             give(root + "shared", kNobody);
             std::filesystem::create_directory(root + "shared/his");
             give(root + "shared/his", kNobody);
             link("his", root + "shared/podepsane");
             give(root + "shared/podepsane", kNobody);
             return root + "shared/podepsane/smlouva.pdf";
         },
         true},
        {"a file of another user under the name",
         [&](const std::string& root) {
             std::ofstream(root + "shared/smlouva.pdf") << "theirs";
             give(root + "shared/smlouva.pdf", kNobody);
             return root + "shared/smlouva.pdf";
         },
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        test::ScratchFolder dir;
        const std::string root = dir.Path();
        for (const char* folder : {"shared", "private"}) std::filesystem::create_directory(root + folder);
        ::chmod((root + "shared").c_str(), 0777);
        const std::string mine = dir.Write("private/smlouva.pdf", "3,000 pages");
        const std::string file = c.Plant(root);
        const std::string before = test::ReadAll(file);
        const auto write = [&] {
            const bool made = ForceDirectories(ExtractFilePath(file));
            EXPECT_TRUE(made || !c.Written);
            TReplacementFile out(file, std::nullopt, TLinkPolicy::ReplaceName);
            out.Write("1 page");
            out.Commit();
        };
        if (c.Written) {
            EXPECT_NO_THROW(write());
            EXPECT_EQ(test::ReadAll(file), "1 page");
        } else {
            EXPECT_THROW(write(), IoError);
            EXPECT_EQ(test::ReadAll(file), before);
            EXPECT_EQ(test::ReadAll(mine), "3,000 pages");
            EXPECT_EQ(EntryCount(root + "private"), 1u);  // no folder or temporary file made there either
        }
    }
}

}  // namespace
}  // namespace sg
