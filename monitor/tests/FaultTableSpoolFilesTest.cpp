// The fault table of spool files: what becomes of a spool file when something goes wrong around
// its job. Every row checks that each spool file is printed exactly once or kept, and that no
// partial output (a half PDF, a temporary file) is left behind. The rows about the file's own
// fate run the monitor's logic here, so that the fault strikes between two of its steps; the rows
// about processes run the real Spoolgate and Jobfeed programs on a private installation.
#include "monitor/TSpoolgateMonitor.h"

#include "base/SpoolgateError.h"
#include "base/files/TReplacementFile.h"
#include "base/trust/Accounts.h"
#include "monitor/tests/MonitorFakes.h"
#include "platform/spool/TJobJournal.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/MonitorProcess.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::Exists;
using test::WaitUntil;

// Generous: the rows must hold on a loaded two-core machine.
constexpr auto kTimeout = 60s;

// Keeps the entries of a folder from being deleted, as a folder the programs may not write to
// would: for root, who deletes anywhere, by the immutable flag, for others by taking away the
// write permission. False when neither holds here.
bool BlockDeletion(const fs::path& folder, bool block) {
    if (::geteuid() != 0) {
        fs::permissions(folder, fs::perms::owner_write, block ? fs::perm_options::remove : fs::perm_options::add);
    } else {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = block ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        set = set && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        if (!set) return false;
    }
    if (!block) return true;
    const fs::path probe = folder / "probe";
    const bool held = !std::ofstream(probe).good();
    if (!held) fs::remove(probe);
    return held;
}

class FaultTableSpoolFiles : public test::MonitorRig {
protected:
    FaultTableSpoolFiles() {
        store.settings.Delay = 5;
        UseOneFolder();
        monitor.ClaimFolder = dir.MakeDir("claims");
        // What each job read, in order.
        engine.print = [this](const std::string& file) {
            jobs.push_back(ExtractName(file) + ":" + test::ReadAll(file));
            return onPrint ? onPrint(file) : true;
        };
    }
    void TearDown() override {
        if (blocked_) BlockDeletion(*blocked_, false);
        if (HasFailure()) dir.Keep();
    }

    static std::string ExtractName(const std::string& file) { return fs::path(file).filename().string(); }
    std::string Spool(const std::string& name, const std::string& content) {
        return dir.Write("a/KTISKU/" + name, content);
    }

    // ---- the real programs ----

    test::MonitorInstallation& Install() {
        if (!installation_) installation_ = std::make_unique<test::MonitorInstallation>(dir.Root(), kFolders);
        return *installation_;
    }
    std::unique_ptr<ChildProcess> StartMonitor(const std::string& logStem = "monitor") {
        std::unique_ptr<ChildProcess> running = Install().StartMonitor(SG_SPOOLGATE_PROGRAM, logStem);
        EXPECT_TRUE(Install().WaitWatching(*running, kTimeout)) << running->Stderr();
        return running;
    }
    void StopMonitor(ChildProcess& running) { Install().StopMonitor(SG_SPOOLGATE_PROGRAM, running); }
    int RunJobfeed(const fs::path& file) {
        return ChildProcess::Run(SG_JOBFEED_PROGRAM, {file.string(), Install().SettingsSwitch()},
                                 Install().Environment(), (dir.Root() / "jobfeed").string(), nullptr, nullptr,
                                 kTimeout);
    }
    // Spool files as a DOS program leaves them: "<folder>/KTISKU/F<number>.TXT".
    std::vector<fs::path> DropSpoolFiles(int count, const std::vector<std::string>& folders, int from = 0) {
        std::vector<fs::path> files;
        for (int i = from; i < from + count; ++i) {
            const std::string name = "F" + std::to_string(10000 + i).substr(1) + ".TXT";
            files.push_back(Install().Spool(folders[static_cast<std::size_t>(i) % folders.size()], name));
            std::ofstream(files.back(), std::ios::binary) << "Soubor " << name << "\r\nRadek 2\r\n\x0c";
        }
        return files;
    }
    std::size_t SpoolFilesLeft() const {
        std::size_t left = 0;
        for (const char* folder : {"prodej", "sklad"}) {
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Root() / folder / "KTISKU")) ++left;
        }
        return left;
    }
    std::size_t PdfCount() const {
        const fs::path pdf = dir.Root() / "PDF";
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(pdf), fs::directory_iterator()));
    }
    // Every spool file came out as one whole PDF of its name and nothing else lies in the PDF
    // folder: no second copy under a unique name, no temporary file, no half-written document.
    void ExpectEachPrintedOnce(const std::vector<fs::path>& spoolFiles) {
        std::set<std::string> expected;
        for (const fs::path& file : spoolFiles) expected.insert(fs::path(file).replace_extension(".PDF").filename());
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.Root() / "PDF")) {
            const std::string name = entry.path().filename();
            EXPECT_TRUE(expected.count(name)) << "not a PDF of one spool file: " << name;
            found.insert(name);
            const std::string pdf = test::ReadAll(entry.path().string());
            EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u) << name;
            EXPECT_NE(pdf.find("%%EOF", pdf.size() > 1024 ? pdf.size() - 1024 : 0), std::string::npos) << name;
        }
        EXPECT_EQ(found.size(), expected.size()) << "spool files not printed";
        for (const fs::path& file : spoolFiles) EXPECT_FALSE(fs::exists(file)) << file;
    }
    void BlockDeletionIn(const fs::path& folder) {
        if (!BlockDeletion(folder, true)) GTEST_SKIP() << "a folder cannot be kept from deletions here";
        blocked_ = folder;
    }
    void UnblockDeletion() {
        if (blocked_) BlockDeletion(*blocked_, false);
        blocked_.reset();
    }
    // Lets every user make files in the print folder's "KTISKU/", as a shared folder does, and
    // makes count of them there as the colleague (test::kOtherUser) does: make(i) for each.
    void ShareWithColleague(int count, const std::function<bool(int)>& make) {
        for (const std::string& folder : {dir.Path(), dir / "a"}) ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chmod((dir / "a/KTISKU").c_str(), 01777), 0);
        ASSERT_EQ(test::RunAsUser(test::kOtherUser,
                                  [&] {
                                      for (int i = 0; i < count; ++i)
                                          if (!make(i)) return 2;
                                      return 0;
                                  }),
                  0);
    }
    // The finished jobs the programs have recorded in the installation's runtime folder.
    std::size_t JournalRecords() {
        try {
            return TJobJournal((dir.Root() / "run/spoolgate/").string()).Entries().size();
        } catch (const IoError&) { return 0; }
    }

    const std::vector<std::string> kFolders{"prodej", "sklad"};
    std::vector<std::string> jobs;
    std::function<bool(const std::string&)> onPrint;

private:
    std::unique_ptr<test::MonitorInstallation> installation_;
    std::optional<fs::path> blocked_;
};

TEST_F(FaultTableSpoolFiles, ChangedDuringTheJobIsKeptThenPrintedOnce) {
    const std::string appended = Spool("A.TXT", "first\r\n");
    const std::string replaced = Spool("B.TXT", "old\r\n");
    onPrint = [&](const std::string& file) {
        if (jobs.size() > 2) return true;
        if (file == appended) std::ofstream(file, std::ios::app) << "second\r\n";  // the program printed again
        if (file == replaced) {
            dir.Write("a/KTISKU/B.new", "new\r\n");
            fs::rename(dir / "a/KTISKU/B.new", replaced);  // a new report put in its place
        }
        return true;
    };
    monitor.StartForm(false);
    EXPECT_TRUE(Exists(appended));
    EXPECT_TRUE(Exists(replaced));
    ASSERT_EQ(host.errors.size(), 2u);  // each said once, by name
    EXPECT_NE(host.errors[0].find("A.TXT"), std::string::npos);

    monitor.ScanPass();
    monitor.ScanPass();
    EXPECT_EQ(
        std::multiset<std::string>(jobs.begin(), jobs.end()),
        (std::multiset<std::string>{"A.TXT:first\r\n", "B.TXT:old\r\n", "A.TXT:first\r\nsecond\r\n", "B.TXT:new\r\n"}));
    EXPECT_FALSE(Exists(appended));
    EXPECT_FALSE(Exists(replaced));
    EXPECT_EQ(host.errors.size(), 2u);
}

TEST_F(FaultTableSpoolFiles, DeletedMidPassLeavesNoErrorAndNoLoop) {
    const std::string first = Spool("A.TXT", "a");
    const std::string taken = Spool("B.TXT", "b");
    const std::string withdrawn = Spool("C.TXT", "c");
    onPrint = [&](const std::string& file) {
        if (file == first) fs::remove(taken);          // deleted before its turn
        if (file == withdrawn) fs::remove(withdrawn);  // deleted while it printed
        return true;
    };
    monitor.StartForm(false);
    monitor.ScanPass();
    monitor.ScanPass();
    EXPECT_EQ(jobs, (std::vector<std::string>{"A.TXT:a", "C.TXT:c"}));
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
    EXPECT_TRUE(fs::is_empty(dir / "a/KTISKU"));
    EXPECT_TRUE(TJobJournal(monitor.ClaimFolder).Entries().empty());
}

// A file printed before by a program that ended before it could delete it is deleted, not
// printed again; one whose deletion keeps failing is not printed at every pass either.
TEST_F(FaultTableSpoolFiles, PrintedButNotDeletedIsNeverPrintedAgain) {
    const std::string earlier = Spool("A.TXT", "a");
    const std::string stuck = Spool("B.TXT", "b");
    TJobJournal(monitor.ClaimFolder).Finished(earlier, TFileIdentity::Of(earlier), TJobJournal::TOutput::Durable);
    BlockDeletionIn(dir / "a/KTISKU");
    if (IsSkipped()) return;
    monitor.StartForm(false);
    ASSERT_EQ(jobs, std::vector<std::string>{"B.TXT:b"});
    monitor.ScanPass();
    monitor.ScanPass();
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_EQ(host.errors.size(), 2u) << "each undeletable file said once";
    EXPECT_TRUE(Exists(earlier));

    UnblockDeletion();
    monitor.ScanPass();
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_FALSE(Exists(earlier));
    EXPECT_FALSE(Exists(stuck));
    EXPECT_TRUE(TJobJournal(monitor.ClaimFolder).Entries().empty());
}

// Whoever may write into a shared print folder may leave thousands of files there that the user
// may never print or delete: empty files the monitor printed but may not delete, links, pipes, all
// of another user's. Each costs one look: the passes after it leave them alone while they stay as
// they are, and the files the user may not delete are said once for them all. Once the folder
// lets the user delete them, they go.
TEST_F(FaultTableSpoolFiles, FilesLeftAsTheyAreCostOneLookEach) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    const std::string spool = dir / "a/KTISKU/";
    constexpr int kEach = 300;
    ASSERT_NO_FATAL_FAILURE(ShareWithColleague(kEach, [&](int i) {
        const std::string n = std::to_string(i);
        const int fd = ::open((spool + "E" + n + ".TXT").c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        return fd >= 0 && ::close(fd) == 0 && ::symlink("nikam", (spool + "L" + n + ".TXT").c_str()) == 0 &&
               ::mkfifo((spool + "P" + n + ".TXT").c_str(), 0644) == 0;
    }));
    BlockDeletionIn(spool);
    if (IsSkipped()) return;

    monitor.StartForm(false);
    for (int pass = 0; pass < 3; ++pass) monitor.ScanPass();
    EXPECT_EQ(jobs.size(), static_cast<std::size_t>(kEach));
    for (int i = 0; i < kEach; ++i) {
        for (const char* kind : {"E", "L", "P"}) {
            const std::string file = spool + kind + std::to_string(i) + ".TXT";
            ASSERT_EQ(check.looks[file], 1) << file;
        }
    }
    ASSERT_EQ(host.errors.size(), 1u) << "said once for all of his files";
    EXPECT_NE(host.errors[0].find(UserName(test::kOtherUser)), std::string::npos) << host.errors[0];

    UnblockDeletion();
    monitor.ScanPass();
    EXPECT_EQ(jobs.size(), static_cast<std::size_t>(kEach));
    EXPECT_FALSE(Exists(spool + "E0.TXT"));
    EXPECT_EQ(check.looks[spool + "L0.TXT"], 1);
    EXPECT_TRUE(TJobJournal(monitor.ClaimFolder).Entries().empty());
}

// One user's thousands of files in a shared print folder keep no file of another user waiting
// behind them: the owners' files take turns, and a file that comes while the long list is served
// is found before its end.
TEST_F(FaultTableSpoolFiles, ManyFilesOfOneUserKeepNoOtherUsersFileWaiting) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    const std::string spool = dir / "a/KTISKU/";
    constexpr int kFlood = 200;
    ASSERT_NO_FATAL_FAILURE(ShareWithColleague(kFlood, [&](int i) {
        return static_cast<bool>(std::ofstream(spool + "F" + std::to_string(1000 + i) + ".TXT") << "x");
    }));
    auto now = std::chrono::steady_clock::now();
    monitor.Now = [&now] { return now; };
    const std::string invoice = spool + "FAKTURA.TXT";
    onPrint = [&](const std::string&) {
        if (jobs.size() == 10) {
            // Written while the pass serves his files; the watch says the folder changed.
            EXPECT_EQ(test::RunAsUser(test::kFileOwner, [&] { return std::ofstream(invoice) << "faktura" ? 0 : 2; }),
                      0);
            now += 1s;
            monitor.PrintPathChanged(0);
        }
        return true;
    };
    monitor.StartForm(false);
    ASSERT_EQ(jobs.size(), static_cast<std::size_t>(kFlood + 1));
    const auto at = std::find(jobs.begin(), jobs.end(), "FAKTURA.TXT:faktura");
    ASSERT_NE(at, jobs.end());
    EXPECT_LE(at - jobs.begin(), 12);
    EXPECT_FALSE(Exists(invoice));
}

// A print folder that every user may write, whose "KTISKU/" another user replaced with a link: a
// link there is followed only when it is ours, or the folder owner's leading into the owner's own
// place. Through any other (into a private folder of the monitor's user, say) nothing is printed,
// renamed or deleted, and the folder is reported once, naming the link.
TEST_F(FaultTableSpoolFiles, ALinkPlantedInASharedPrintFolderLeadsNowhere) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of a second user (nobody) can be made only as root";
    const uid_t me = ::geteuid(), nobody = 65534;
    struct TCase {
        const char* what;
        uid_t folderOwner, linkOwner, targetOwner;
        bool followed;
    };
    const TCase cases[] = {
        {"another user's link into our private folder", me, nobody, me, false},
        {"the folder owner's link into a folder of ours", nobody, nobody, me, false},
        {"the folder owner's link into his own folder", nobody, nobody, nobody, true},
        {"our own link in another user's folder", nobody, me, me, true},
    };
    store.settings.Paths.clear();
    std::vector<std::string> spoolFiles;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        const std::string n = std::to_string(i);
        const fs::path folder = dir.MakeDir("shared" + n), target = dir.MakeDir("private" + n);
        ASSERT_TRUE(test::GiveTo(folder, c.folderOwner, 0777));
        ASSERT_TRUE(test::GiveTo(target, c.targetOwner, 0700));
        const std::string file = dir.Write("private" + n + "/F" + n + ".TXT", "private " + n);
        ASSERT_TRUE(test::GiveTo(file, c.targetOwner, 0600));
        const timespec longAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};  // quiet long since
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), longAgo, 0), 0);
        fs::create_directory_symlink(target, folder / "KTISKU");
        ASSERT_TRUE(test::GiveTo(folder / "KTISKU", c.linkOwner, 0));
        spoolFiles.push_back(file);
        TPathRec path;
        path.Path = folder.string();
        path.CodePage = 852;
        path.Status = 1;
        store.settings.Paths.push_back(path);
    }

    store.settings.RenameFiles = true;
    monitor.StartForm(false);
    for (std::size_t i = 0; i < std::size(cases); ++i) monitor.PrintPathChanged(static_cast<int>(i));
    monitor.ScanPass();
    std::size_t refused = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        const std::string job = "F" + std::to_string(i) + ".TXT:private " + std::to_string(i);
        EXPECT_EQ(std::count(jobs.begin(), jobs.end(), job), c.followed ? 1 : 0) << c.what;
        EXPECT_EQ(Exists(spoolFiles[i]), !c.followed) << c.what;
        if (c.followed) continue;
        ++refused;
        const std::string link = "shared" + std::to_string(i) + "/KTISKU";
        EXPECT_EQ(std::count_if(host.errors.begin(), host.errors.end(),
                                [&](const std::string& e) { return e.find(link) != std::string::npos; }),
                  1)
            << c.what;
    }
    EXPECT_EQ(host.errors.size(), refused);
}

// The same link planted while a pass runs: the pass goes on in the folder it checked, so the next
// file, whose name now leads into the private folder, is not printed there, and the file printed
// is deleted from the checked folder, not from the private one.
TEST_F(FaultTableSpoolFiles, ALinkPlantedDuringAPassChangesNothingItDoes) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of a second user (nobody) can be made only as root";
    ASSERT_EQ(::chmod((dir / "a").c_str(), 0777), 0);
    Spool("A.TXT", "a");
    Spool("B.TXT", "b");
    const std::string privateFirst = dir.Write("private/A.TXT", "private a");
    const std::string privateSecond = dir.Write("private/B.TXT", "private b");
    onPrint = [&](const std::string&) {
        if (jobs.size() == 1) {
            fs::rename(dir / "a/KTISKU", dir / "a/moved");
            fs::create_directory_symlink(dir / "private", dir / "a/KTISKU");
            EXPECT_EQ(::lchown((dir / "a/KTISKU").c_str(), 65534, 65534), 0);
        }
        return true;
    };
    monitor.StartForm(false);
    EXPECT_EQ(jobs, std::vector<std::string>{"A.TXT:a"});
    EXPECT_FALSE(Exists(dir / "a/moved/A.TXT"));
    EXPECT_TRUE(Exists(dir / "a/moved/B.TXT"));
    EXPECT_TRUE(Exists(privateFirst) && Exists(privateSecond));
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();

    monitor.ScanPass();
    EXPECT_EQ(jobs.size(), 1u);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find("a/KTISKU"), std::string::npos);
}

// The monitor is killed after its jobs finished and before it could delete their files (held
// here by a folder that refuses the deletion); the next start deletes them instead of printing
// them again.
TEST_F(FaultTableSpoolFiles, KilledBetweenJobAndDeletionPrintsNothingTwice) {
    const std::vector<fs::path> files = DropSpoolFiles(5, {"prodej"});
    BlockDeletionIn(dir.Root() / "prodej/KTISKU");
    if (IsSkipped()) return;
    std::unique_ptr<ChildProcess> running = StartMonitor();
    ASSERT_TRUE(WaitUntil([&] { return PdfCount() == files.size(); }, kTimeout)) << running->Stderr();
    // Each job is noted in the journal before its PDF takes its name.
    ASSERT_TRUE(WaitUntil([&] { return JournalRecords() == files.size(); }, kTimeout)) << running->Stderr();
    running->Kill();
    UnblockDeletion();

    running = StartMonitor("monitor2");
    EXPECT_TRUE(WaitUntil([&] { return SpoolFilesLeft() == 0; }, kTimeout)) << running->Stderr();
    ExpectEachPrintedOnce(files);
    StopMonitor(*running);
}

TEST_F(FaultTableSpoolFiles, KilledMidBurstAndRestartedPrintsEachFileOnce) {
    std::unique_ptr<ChildProcess> running = StartMonitor();
    const std::vector<fs::path> files = DropSpoolFiles(80, kFolders);
    ASSERT_TRUE(WaitUntil([&] { return PdfCount() >= 20; }, kTimeout)) << running->Stderr();
    running->Kill();

    running = StartMonitor("monitor2");
    EXPECT_TRUE(WaitUntil([&] { return SpoolFilesLeft() == 0; }, kTimeout)) << running->Stderr();
    ExpectEachPrintedOnce(files);
    StopMonitor(*running);
}

// Killed just before a PDF takes its name: the monitor notes the PDF in the journal of finished
// jobs then, and a lock on the journal holds it there. The next start prints the file once, and
// its sweep leaves nothing but the PDFs in the PDF folder, not even the temporary name that a kill
// between naming and renaming a replaced PDF leaves. No pause point reaches that step, so the
// temporary name is laid there by hand, under a writer that has ended.
TEST_F(FaultTableSpoolFiles, AfterAKillTheStartSweepsTheTemporaryPdfOfADeadWriter) {
    std::unique_ptr<ChildProcess> running = StartMonitor();
    std::vector<fs::path> files = DropSpoolFiles(1, {"prodej"});
    // One job done first: the journal is open and the start's own use of it is over.
    ASSERT_TRUE(WaitUntil([&] { return SpoolFilesLeft() == 0 && PdfCount() == 1 && JournalRecords() == 0; }, kTimeout))
        << running->Stderr();
    const fs::path journal = dir.Root() / "run/spoolgate" / TJobJournal::kFileName;
    std::optional<test::HeldLock> held(std::in_place, journal.string());
    files.push_back(DropSpoolFiles(1, {"prodej"}, 1).front());
    const bool stopped = WaitUntil([&] { return test::FileLockListed(journal, true); }, kTimeout);
    running->Kill();
    held.reset();
    ASSERT_TRUE(stopped) << running->Stderr();
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    std::ofstream(Install().PdfFolder() / TReplacementFile::TemporaryName("F0000.PDF", ended, 0)) << "%PDF-1.4";

    running = StartMonitor("monitor2");
    EXPECT_TRUE(WaitUntil([&] { return SpoolFilesLeft() == 0; }, kTimeout)) << running->Stderr();
    ExpectEachPrintedOnce(files);
    StopMonitor(*running);
}

// Killed while a PDF takes its name in place of an older one, its temporary name in the PDF folder
// (the file printed again, with PDFs that replace the old ones): the next start prints the file
// once, and nothing but the PDF is left named, the temporary name gone with its dead writer.
TEST_F(FaultTableSpoolFiles, KilledWhileAPdfTakesItsNameLeavesNothingNamedBehind) {
    if (const std::string why = test::PausePointsUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path settings = Install().Root() / "SPOOLGATE.INI";
    std::string text = test::ReadAll(settings.string());
    text.replace(text.find("PDFExistsFileAction=1"), 21, "PDFExistsFileAction=2");
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    const fs::path pause = dir.Root() / "pause.lock";
    test::MonitorProcess spoolgate(Install(), SG_SPOOLGATE_PROGRAM);
    spoolgate.StartPausedAt("pdf-renaming", pause);
    ASSERT_TRUE(spoolgate.WaitWatching(kTimeout)) << spoolgate.Errors();
    std::vector<fs::path> files = DropSpoolFiles(1, {"prodej"});
    ASSERT_TRUE(WaitUntil([&] { return SpoolFilesLeft() == 0 && PdfCount() == 1; }, kTimeout)) << spoolgate.Errors();
    {
        const test::HeldLock held(pause.string());
        files.push_back(DropSpoolFiles(1, {"prodej"}).front());
        const bool paused = WaitUntil([&] { return test::FileLockListed(pause.string(), true); }, kTimeout);
        spoolgate.Kill();
        ASSERT_TRUE(paused) << "the monitor never came to the rename\n" << spoolgate.Errors();
    }
    ASSERT_EQ(PdfCount(), 2u) << "no temporary name beside the old PDF";

    spoolgate.Start();
    ASSERT_TRUE(spoolgate.WaitWatching(kTimeout)) << spoolgate.Errors();
    EXPECT_TRUE(WaitUntil([&] { return SpoolFilesLeft() == 0; }, kTimeout)) << spoolgate.Errors();
    ExpectEachPrintedOnce(files);
    spoolgate.Stop(kTimeout);
}

TEST_F(FaultTableSpoolFiles, ASecondMonitorOnTheSameFoldersPrintsNothingTwice) {
    std::unique_ptr<ChildProcess> first = StartMonitor();
    // A second start in the same session finds the first one running and ends.
    ChildProcess second(SG_SPOOLGATE_PROGRAM, {Install().SettingsSwitch()}, Install().Environment(),
                        (dir.Root() / "second").string());
    EXPECT_TRUE(second.WaitForExit(kTimeout).has_value());
    const std::vector<fs::path> files = DropSpoolFiles(40, kFolders);
    EXPECT_TRUE(WaitUntil([&] { return SpoolFilesLeft() == 0; }, kTimeout)) << first->Stderr();
    ExpectEachPrintedOnce(files);
    StopMonitor(*first);
}

TEST_F(FaultTableSpoolFiles, JobfeedAndTheMonitorOnOneFileMakeOnePdf) {
    std::unique_ptr<ChildProcess> running = StartMonitor();
    std::vector<fs::path> files;
    for (int i = 0; i < 5; ++i) {
        const fs::path file = DropSpoolFiles(1, {"prodej"}, i).front();
        files.push_back(file);
        RunJobfeed(file);  // at once, while the monitor sees the same file arrive
    }
    EXPECT_TRUE(WaitUntil([&] { return SpoolFilesLeft() == 0; }, kTimeout)) << running->Stderr();
    StopMonitor(*running);
    ExpectEachPrintedOnce(files);
}

// Jobfeed printed the file and ended before it could delete it: the monitor deletes it, it does
// not print it a second time.
TEST_F(FaultTableSpoolFiles, JobfeedEndedBeforeTheDeletionIsNotPrintedAgain) {
    const std::vector<fs::path> files = DropSpoolFiles(1, {"prodej"});
    BlockDeletionIn(dir.Root() / "prodej/KTISKU");
    if (IsSkipped()) return;
    RunJobfeed(files.front());
    ASSERT_EQ(PdfCount(), 1u);
    ASSERT_TRUE(fs::exists(files.front()));
    UnblockDeletion();

    std::unique_ptr<ChildProcess> running = StartMonitor();
    EXPECT_TRUE(WaitUntil([&] { return SpoolFilesLeft() == 0; }, kTimeout)) << running->Stderr();
    StopMonitor(*running);
    ExpectEachPrintedOnce(files);
}

TEST_F(FaultTableSpoolFiles, AThousandFilesAtOnceIntoTwoFoldersArePrintedOnce) {
    std::unique_ptr<ChildProcess> running = StartMonitor();
    const std::vector<fs::path> files = DropSpoolFiles(1000, kFolders);
    EXPECT_TRUE(WaitUntil([&] { return SpoolFilesLeft() == 0 && PdfCount() >= files.size(); }, 5 * kTimeout, 100ms))
        << SpoolFilesLeft() << " spool files left\n"
        << running->Stderr().substr(0, 2000);
    StopMonitor(*running);
    ExpectEachPrintedOnce(files);
}

}  // namespace
}  // namespace sg
