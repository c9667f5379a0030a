#include "base/ini/TGIniFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "base/SpoolgateError.h"
#include "base/files/TFileLock.h"
#include "base/text/Ansi.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/HeldFileLock.h"
#include "testsupport/ScratchFolder.h"

namespace sg {
namespace {

namespace fs = std::filesystem;

// The wait limit of locks as it was, put back at the end of the scope whatever happens.
struct TRestoredWaitLimit {
    std::chrono::milliseconds limit = TFileLock::WaitLimit();
    ~TRestoredWaitLimit() { TFileLock::SetWaitLimit(limit); }
};

class GIniFileUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = scratch_.Root();
        file_ = folder_ / "SPOOLGATE.INI";
    }

    static std::string ReadBytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const fs::path& file, const std::string& data) {
        std::ofstream(file, std::ios::binary) << data;
    }
    // Names in the folder other than the settings file and its lock file: leftovers.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            std::string name = entry.path().filename().string();
            if (name != "SPOOLGATE.INI" && name != "SPOOLGATE.INI.lock") names.push_back(name);
        }
        return names;
    }

    // A runtime folder of that user's own (mode 0700) in the scratch folder, whose way others may
    // pass: his programs keep their locks there.
    fs::path PrivateFolderOf(uid_t uid) const {
        const fs::path run = folder_ / ("run-" + std::to_string(uid));
        fs::create_directory(run);
        EXPECT_EQ(::chown(run.c_str(), uid, uid), 0);
        EXPECT_EQ(::chmod(run.c_str(), 0700), 0);
        return run;
    }

    test::ScratchFolder scratch_{"ini"};
    fs::path folder_;
    fs::path file_;
};

TEST_F(GIniFileUpdate, MissingFileIsEmptyAndUpdateCreatesItPrivate) {
    TGIniFile ini(file_);
    EXPECT_TRUE(ini.ReadSections().empty());
    ini.WriteString("System", "Delay", "5");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(file_), "[System]\r\nDelay=5\r\n\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(Leftovers().empty());

    // Another mode where a file needs one.
    ini.SetFileMode(0644);
    ini.UpdateFile();
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The mode its owner gave a file (a settings file shared by a group, say) stays.
TEST_F(GIniFileUpdate, AFileThatIsThereKeepsItsMode) {
    WriteBytes(file_, "[System]\r\nDelay=5\r\n\r\n");
    ASSERT_EQ(::chmod(file_.c_str(), 0664), 0);
    TGIniFile::WriteSingleKey(file_, "System", "Delay", "6");
    struct stat st {};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST_F(GIniFileUpdate, UnreadableOrUnwritablePlacesRaiseIoError) {
    EXPECT_THROW(TGIniFile{folder_}, IoError);  // a folder is no ini file

    TGIniFile nowhere(folder_ / "no-such-folder" / "X.INI");
    nowhere.WriteString("A", "b", "c");
    EXPECT_THROW(nowhere.UpdateFile(), IoError);

    // Far too large for a settings file: refused before anything is read.
    fs::path huge = folder_ / "HUGE.INI";
    WriteBytes(huge, "");
    fs::resize_file(huge, 65 * 1024 * 1024);
    EXPECT_THROW(TGIniFile{huge}, FormatError);
    fs::remove(huge);

    TGIniFile shadowed(file_);
    shadowed.WriteString("A", "b", "c");
    fs::create_directory(file_);  // the name was taken by a folder meanwhile
    EXPECT_THROW(shadowed.UpdateFile(), IoError);
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(GIniFileUpdate, FailedWriteLeavesTheOldFileIntact) {
    const std::string old = "[System]\r\nPDFFileOrder=41\r\n\r\n";
    WriteBytes(file_, old);
    TGIniFile ini(file_);
    ini.WriteString("Big", "Value", std::string(256 * 1024, 'x'));

    // A file-size limit makes the write fail part way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "the write did not fail";
    } catch (const IoError& e) {
        EXPECT_EQ(e.ErrorNumber(), EFBIG);
        EXPECT_EQ(e.Path(), file_.string());
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ReadBytes(file_), old);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(GIniFileUpdate, AFileThatWouldNotReadBackTheSameIsKeptAsABackup) {
    // Hand-edited: a comment, LF line ends, a line above the first section. A rewrite drops
    // them, so the file as it was stays beside it.
    const std::string handEdited = "; kancelář\n[System]\nDelay=5\n";
    WriteBytes(file_, handEdited);
    TGIniFile::WriteSingleKey(file_, "System", "PDFFileOrder", "42");
    EXPECT_EQ(ReadBytes(file_), "[System]\r\nDelay=5\r\nPDFFileOrder=42\r\n\r\n");
    EXPECT_EQ(ReadBytes(TGIniFile::BackupName(file_)), handEdited);

    // A file this program wrote reads back the same: no copy is made of it.
    fs::remove(TGIniFile::BackupName(file_));
    TGIniFile::WriteSingleKey(file_, "System", "PDFFileOrder", "43");
    EXPECT_FALSE(fs::exists(TGIniFile::BackupName(file_)));
}

TEST_F(GIniFileUpdate, ReplacesTheTargetOfASymbolicLink) {
    fs::path real = folder_ / "real.ini";
    WriteBytes(real, "[A]\r\nx=1\r\n\r\n");
    fs::path link = folder_ / "link.ini";
    fs::create_symlink(real, link);
    TGIniFile ini(link);
    ini.WriteString("A", "x", "2");
    ini.UpdateFile();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "[A]\r\nx=2\r\n\r\n");
}

TEST_F(GIniFileUpdate, RefusesALinkIntoAFolderOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
    fs::path foreign = folder_ / "foreign";
    fs::create_directory(foreign);
    WriteBytes(foreign / "victim.ini", "[A]\r\nx=1\r\n");
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown((foreign / "victim.ini").c_str(), 65534, 65534), 0);
    fs::path link = folder_ / "SPOOLGATE.INI";
    fs::create_symlink(foreign / "victim.ini", link);
    EXPECT_THROW(TGIniFile::WriteSingleKey(link, "A", "x", "2"), IoError);
    EXPECT_EQ(ReadBytes(foreign / "victim.ini"), "[A]\r\nx=1\r\n");
    EXPECT_FALSE(fs::exists(TFileLock::LockFileName(link)));  // nothing left beside the link
    struct stat st {};
    ASSERT_EQ(::stat((foreign / "victim.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
}

TEST_F(GIniFileUpdate, KeepsTheOwnerOfTheFileItReplaces) {
    if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process can give a file away";
    WriteBytes(file_, "[A]\r\nx=1\r\n\r\n");
    ASSERT_EQ(::chown(file_.c_str(), 4321, 4322), 0);
    TGIniFile ini(file_);
    ini.WriteString("A", "x", "2");
    ini.UpdateFile();
    struct stat st {};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
}

// The settings file of an installation that several users share belongs to one of them, and only
// his programs write it: another user's program changes neither the file nor its mode, makes no
// backup or lock file beside it, and says why, whatever the modes allow.
TEST_F(GIniFileUpdate, AnotherUsersProgramNeverWritesASharedFile) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
    for (const unsigned folderMode : {01777u, 0777u}) {
        SCOPED_TRACE(folderMode);
        const fs::path folder = folder_ / std::to_string(folderMode);
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), folderMode), 0);
        const fs::path shared = folder / "SPOOLGATE.INI";
        const std::string text = "; sdílené nastavení\r\n[System]\r\nPDFFileOrder=9\r\n\r\n";
        WriteBytes(shared, text);
        ASSERT_EQ(::chown(shared.c_str(), test::kFileOwner, test::kFileOwner), 0);
        ASSERT_EQ(::chmod(shared.c_str(), 0666), 0);

        EXPECT_EQ(test::RunAsUser(test::kOtherUser,
                                  [&] {
                                      try {
                                          TGIniFile::WriteSingleKey(shared, "System", "PDFFileOrder", "10");
                                      } catch (const IoError& error) {
                                          return std::string(error.Message()).find(Utf8ToAnsi("jinému uživateli")) !=
                                                         std::string::npos
                                                     ? 3
                                                     : 4;
                                      }
                                      return 0;
                                  }),
                  3);
        EXPECT_EQ(ReadBytes(shared), text);
        struct stat st {};
        ASSERT_EQ(::stat(shared.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, test::kFileOwner);
        EXPECT_EQ(st.st_mode & 07777, 0666u);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);  // no backup, no lock file
    }
}

// The backup of a file that may hold stored passwords is the owner's alone, whatever the file's
// mode; so is the lock, in a private folder of the owner's, gone once it is let go.
TEST_F(GIniFileUpdate, BackupAndLockFileAreTheOwnersAlone) {
    WriteBytes(file_, "; kancelář\r\n[System]\r\nSMTPPassword=x\r\n\r\n");
    ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
    TGIniFile::WriteSingleKey(file_, "System", "Delay", "5");
    struct stat st {};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_EQ(::stat(TGIniFile::BackupName(file_).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{"SPOOLGATE.INI.bak"});
    {
        const TFileLock held(file_);
        const fs::path lock = TFileLock::LockFileName(file_);
        ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        ASSERT_EQ(::lstat(lock.parent_path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        // Every way to the file takes the one lock.
        fs::create_symlink(file_, folder_ / "link.ini");
        EXPECT_EQ(TFileLock::LockFileName(folder_ / "link.ini"), lock);
        EXPECT_EQ(TFileLock::LockFileName(folder_ / "." / ".." / folder_.filename() / "SPOOLGATE.INI"), lock);
        EXPECT_NE(TFileLock::LockFileName(folder_ / "OTHER.INI"), lock);
    }
    EXPECT_FALSE(fs::exists(TFileLock::LockFileName(file_)));
}

// A folder the user may not write: the save says so, not that another program holds the file, nor
// that it cannot be locked. Its lock takes no file in that folder (it lives in her runtime folder),
// so the save gets as far as its write, whose refusal is the one she hears.
TEST_F(GIniFileUpdate, AFolderThatTakesNoFileIsNotTakenForAHeldLock) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
    const fs::path folder = folder_ / "closed";
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const fs::path run = PrivateFolderOf(test::kOtherUser);
    const fs::path said = run / "said";
    EXPECT_EQ(test::RunAsUser(test::kOtherUser,
                              [&] {
                                  ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
                                  try {
                                      TGIniFile::WriteSingleKey(folder / "SPOOLGATE.INI", "System", "Delay", "5");
                                  } catch (const IoError& error) {
                                      WriteBytes(said, AnsiToUtf8(error.Message()));
                                      return error.ErrorNumber() == EACCES ? 3 : 4;
                                  }
                                  return 0;
                              }),
              3);
    const std::string message = ReadBytes(said);
    EXPECT_NE(message.find(folder.string()), std::string::npos) << message;
    EXPECT_NE(message.find("přístup odepřen"), std::string::npos) << message;
    EXPECT_EQ(message.find("zamk"), std::string::npos) << message;
    EXPECT_EQ(message.find("zamč"), std::string::npos) << message;
}

// No lock file that another user can make stops a save: an old-style lock file he plants beside a
// settings file in a folder with the sticky bit (as /tmp), and holds, is no lock of the owner's,
// whose lock lives in his own runtime folder.
TEST_F(GIniFileUpdate, ALockFileAnotherUserPlantsStopsNoSave) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
    const fs::path folder = folder_ / "shared";
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    const fs::path file = folder / "SPOOLGATE.INI";
    WriteBytes(file, "[System]\r\nDelay=5\r\n\r\n");
    ASSERT_EQ(::chown(file.c_str(), test::kFileOwner, test::kFileOwner), 0);
    const fs::path planted = folder / "SPOOLGATE.INI.lock";
    const fs::path run = PrivateFolderOf(test::kFileOwner);

    // The other user makes the lock file open to all and holds it until he is ended.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::setpgid(0, 0);  // one group with the other user's process, ended together
        ::close(ready[0]);
        _exit(test::RunAsUser(test::kOtherUser, [&] {
            ::umask(0);
            const int fd = ::open(planted.c_str(), O_RDWR | O_CREAT, 0666);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 2;
            const char c = 1;
            if (::write(ready[1], &c, 1) != 1) return 3;
            for (;;) ::pause();
        }));
    }
    ::close(ready[1]);
    struct TEnded {
        pid_t pid;
        ~TEnded() {
            ::kill(-pid, SIGKILL);  // the child and, with it, its own child as the other user
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    } ended{holder};
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);

    const TRestoredWaitLimit restored;
    TFileLock::SetWaitLimit(std::chrono::seconds(2));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(test::RunAsUser(test::kFileOwner,
                              [&] {
                                  ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
                                  for (const char* delay : {"6", "7"}) {
                                      try {
                                          TGIniFile::WriteSingleKey(file, "System", "Delay", delay);
                                      } catch (const IoError&) { return 2; }
                                  }
                                  return 0;
                              }),
              0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(TGIniFile(file).ReadInteger("System", "Delay", 0), 7);
}

// Only a program of the user's own can hold his lock. One that keeps it (it hangs) ends the wait
// of a save after the limit, with the reason, and the next save is not held up again; once the
// lock is free, saves go through as ever.
TEST_F(GIniFileUpdate, ALockHeldTooLongHoldsUpOneSaveNotEach) {
    WriteBytes(file_, "[System]\r\nDelay=5\r\n\r\n");
    const TRestoredWaitLimit restored;
    TFileLock::SetWaitLimit(std::chrono::milliseconds(1500));
    test::HeldFileLock holder(file_);
    ASSERT_TRUE(holder.Held());

    const auto save = [&](const char* delay) {
        const auto start = std::chrono::steady_clock::now();
        try {
            TGIniFile::WriteSingleKey(file_, "System", "Delay", delay);
            ADD_FAILURE() << "saved while the lock was held";
        } catch (const IoError& error) {
            EXPECT_EQ(error.ErrorNumber(), EWOULDBLOCK);
            EXPECT_NE(std::string(error.Message()).find(Utf8ToAnsi("drží zamčený jiný program")), std::string::npos);
            EXPECT_EQ(error.Path(), file_.string());
        }
        return std::chrono::steady_clock::now() - start;
    };
    EXPECT_GE(save("6"), std::chrono::milliseconds(1400));
    EXPECT_LT(save("7"), std::chrono::milliseconds(700));  // the second save alone
    EXPECT_EQ(TGIniFile(file_).ReadInteger("System", "Delay", 0), 5);

    holder.Release();
    TGIniFile::WriteSingleKey(file_, "System", "Delay", "8");
    EXPECT_EQ(TGIniFile(file_).ReadInteger("System", "Delay", 0), 8);
}

TEST_F(GIniFileUpdate, SingleKeyWriteKeepsWhatAnotherProgramSaved) {
    WriteBytes(file_, "[System]\r\nPDFFileOrder=1\r\nDelay=5\r\n\r\n");
    TGIniFile ours(file_);  // loaded before the other program's save

    TGIniFile other(file_);
    other.WriteString("System", "Delay", "7");
    other.WriteString("Paths", "Path0", "/srv/tisk#*.TXT");
    other.UpdateFile();

    TGIniFile::WriteSingleKey(file_, "SYSTEM", "PDFFileOrder",
                              std::to_string(ours.ReadInteger("System", "PDFFileOrder", 0) + 1));
    EXPECT_EQ(ReadBytes(file_),
              "[System]\r\nPDFFileOrder=2\r\nDelay=7\r\n\r\n[Paths]\r\nPath0=/srv/tisk#*.TXT\r\n\r\n");
}

TEST_F(GIniFileUpdate, LockedUpdatesFromManyProcessesLoseNothing) {
    constexpr int kProcesses = 4, kRounds = 25;
    auto increment = [this] {
        TGIniFile::UpdateLocked(file_, [](TGIniFile& ini) {
            ini.WriteInteger("System", "PDFFileOrder", ini.ReadInteger("System", "PDFFileOrder", 0) + 1);
        });
    };
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            try {
                for (int i = 0; i < kRounds; ++i) increment();
            } catch (...) { status = 1; }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(TGIniFile(file_).ReadInteger("System", "PDFFileOrder", 0), kProcesses * kRounds);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(GIniFileUpdate, LockIsSharedByThreadsAndNestsWithinOne) {
    auto increment = [this] {
        TGIniFile::UpdateLocked(file_,
                                [](TGIniFile& ini) { ini.WriteInteger("S", "n", ini.ReadInteger("S", "n", 0) + 1); });
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) increment();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(TGIniFile(file_).ReadInteger("S", "n", 0), 100);

    // A whole save under the lock that also writes a single key must not wait for itself.
    TFileLock outer(file_);
    TGIniFile::WriteSingleKey(folder_ / "." / "SPOOLGATE.INI", "S", "n", "0");
    EXPECT_EQ(TGIniFile(file_).ReadInteger("S", "n", -1), 0);
}

}  // namespace
}  // namespace sg
