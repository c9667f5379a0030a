// The real Spoolgate program on two print folders with the internal PDF writer.
#include "base/files/TFileIdentity.h"
#include "base/trust/Accounts.h"
#include "platform/messages/WindowMessages.h"
#include "platform/spool/TJobJournal.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/MonitorProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SilentScheduler.h"
#include "testsupport/SkipRules.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::WaitUntil;

// Well inside the scan delay of the settings below: a file printed sooner came through the watch.
constexpr auto kWatchTimeout = 20s;

class MonitorEndToEnd : public ::testing::Test {
protected:
    void TearDown() override {
        monitor_.Kill();
        if (HasFailure()) scratch_.Keep();
    }

    std::vector<std::pair<std::string, std::string>> Environment() const { return installation_.Environment(); }

    void StartMonitor(const std::vector<std::pair<std::string, std::string>>& extra = {}) { monitor_.Start(extra); }

    size_t PdfCount() const {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(root_ / "PDF")) {
            if (entry.path().extension() == ".pdf" || entry.path().extension() == ".PDF") ++count;
        }
        return count;
    }

    static void WriteSpoolFile(const fs::path& path) {
        std::ofstream(path, std::ios::binary) << "\x1b"
                                                 "E"
                                                 "Faktura "
                                              << path.filename().string() << "\r\n\x0c";
    }

    std::string MonitorErrors() const { return monitor_.Errors(); }

    // A short name: the message layer's socket lives under it, and socket names are short.
    test::ScratchFolder scratch_{"mon"};
    test::MonitorInstallation installation_{scratch_.Root(), {"prodej", "sklad"}};
    const fs::path root_ = installation_.Root();
    test::MonitorProcess monitor_{installation_, SG_SPOOLGATE_PROGRAM};
};

TEST_F(MonitorEndToEnd, PrintsFilesOfBothFoldersThroughTheWatchAndEndsOnUninstallSwitch) {
    StartMonitor();
    // Every print folder and its "KTISKU/" watched: from then on a dropped file is seen at once.
    ASSERT_TRUE(WaitUntil([&] { return monitor_->InotifyWatchCount() >= 4; }, 20s)) << MonitorErrors();
    ASSERT_TRUE(monitor_->Running()) << MonitorErrors();

    size_t expected = 0;
    for (const char* folder : {"prodej", "sklad"}) {
        const fs::path spool = root_ / folder / "KTISKU" / (std::string(folder) + ".TXT");
        WriteSpoolFile(spool);
        ++expected;
        EXPECT_TRUE(WaitUntil([&] { return PdfCount() == expected && !fs::exists(spool); }, kWatchTimeout))
            << folder << ": " << PdfCount() << " PDFs, spool file there: " << fs::exists(spool) << "\n"
            << MonitorErrors();
    }

    // A writer that keeps the file open holds it back, however quiet the file is.
    const fs::path held = root_ / "sklad" / "KTISKU" / "DRZENY.TXT";
    const int fd = ::open(held.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string text = "Drzeny soubor\r\n\x0c";
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(fs::exists(held));
    EXPECT_EQ(PdfCount(), expected);
    ::close(fd);
    ++expected;
    EXPECT_TRUE(WaitUntil([&] { return PdfCount() == expected && !fs::exists(held); }, kWatchTimeout))
        << MonitorErrors();

    EXPECT_TRUE(monitor_.Stop(20s).has_value()) << "the running monitor did not end";
}

// Files a DOS program names in its code page (852 here) and PDF names its data give keep their
// letters: the PDFs are stored under them, and a row of the error list names a file once, in
// them. A print folder that cannot be read says why in Czech.
TEST_F(MonitorEndToEnd, NamesAndCausesAreSaidInTheirLetters) {
    if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::CupsTestServer cups;  // where the printer the data name is looked for
    fs::remove(root_ / "sklad" / "KTISKU");
    StartMonitor();
    ASSERT_TRUE(WaitUntil([&] { return monitor_->InotifyWatchCount() >= 3; }, 20s)) << MonitorErrors();
    const fs::path spool = root_ / "prodej" / "KTISKU";
    // "ÍČO.TXT" and "ĎÁBEL.TXT": bytes that are well-formed UTF-8 as well, for other scripts.
    WriteSpoolFile(spool /
                   "\xD6\xAC"
                   "O.TXT");
    WriteSpoolFile(spool /
                   "\xD2\xB5"
                   "BEL.TXT");
    // "{PDFOUTFILE:účty/Faktura č1}", folder and file in 852.
    std::ofstream(spool / "DATA.TXT", std::ios::binary) << "\x1b{PDFOUTFILE:\xA3\x9Fty/Faktura \x9F"
                                                           "1}Faktura\r\n";
    // "ŘÁDEK.TXT" names a printer that is not there: a row about the file.
    std::ofstream(spool /
                      "\xFC\xB5"
                      "DEK.TXT",
                  std::ios::binary)
        << "\x1b{PRNNAME:Neni}Radek\r\n";
    const fs::path pdf = root_ / "PDF";
    for (const fs::path& name :
         {pdf / "ÍČO.PDF", pdf / "ĎÁBEL.PDF", pdf / "účty" / "Faktura č1.PDF", pdf / "ŘÁDEK.PDF"}) {
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(name); }, kWatchTimeout)) << name << "\n" << MonitorErrors();
    }
    EXPECT_TRUE(WaitUntil([&] { return fs::is_empty(spool); }, kWatchTimeout)) << MonitorErrors();

    const std::string errors = MonitorErrors();
    EXPECT_NE(errors.find("Tiskárna [Neni] zadaná v tiskovém souboru neexistuje. – tiskový soubor [" +
                          (spool / "ŘÁDEK.TXT").string() + "]"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Tiskový adresář [" + (root_ / "sklad" / "KTISKU").string() +
                          "/] nelze číst: soubor nebo adresář neexistuje"),
              std::string::npos)
        << errors;
    EXPECT_TRUE(monitor_.Stop(20s).has_value()) << "the running monitor did not end";
}

TEST_F(MonitorEndToEnd, TheSettingsFileInUseIsNoFirstRunAndIsNotRewritten) {
    // A hand-kept file named by -I: its comment would not survive a rewrite.
    const fs::path settings = root_ / "SPOOLGATE.INI";
    std::ofstream(settings, std::ios::binary | std::ios::app) << "; spravuje IT oddělení\r\n";
    std::string before;
    {
        std::ifstream in(settings, std::ios::binary);
        before.assign(std::istreambuf_iterator<char>(in), {});
    }
    StartMonitor();
    ASSERT_TRUE(WaitUntil([&] { return monitor_->InotifyWatchCount() >= 4; }, 20s)) << MonitorErrors();
    ASSERT_TRUE(monitor_.Stop(20s).has_value());

    std::ifstream in(settings, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    EXPECT_FALSE(fs::exists(root_ / "SPOOLGATE.INI.bak"));
}

// With ExternalPrint each file goes to Jobfeed beside the program, which must print with the
// monitor's own settings file (here not the one beside the program): into its PDF folder.
TEST_F(MonitorEndToEnd, ExternalPrintHandsJobfeedTheMonitorsSettingsFile) {
    if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::CupsTestServer cups;  // so that no look-up reaches the system's scheduler
    const fs::path settings = root_ / "SPOOLGATE.INI";
    std::string text = test::ReadAll(settings.string());
    text.replace(text.find("[Paths]"), 0, "ExternalPrint=1\r\n\r\n");
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    StartMonitor();
    ASSERT_TRUE(WaitUntil([&] { return monitor_->InotifyWatchCount() >= 4; }, 20s)) << MonitorErrors();

    const fs::path spool = root_ / "prodej" / "KTISKU" / "EXTERNI.TXT";
    WriteSpoolFile(spool);
    EXPECT_TRUE(WaitUntil([&] { return PdfCount() == 1 && !fs::exists(spool); }, kWatchTimeout))
        << PdfCount() << " PDFs, spool file there: " << fs::exists(spool) << "\n"
        << MonitorErrors();

    EXPECT_TRUE(monitor_.Stop(20s).has_value()) << "the running monitor did not end";
}

// A settings file that is a FIFO nobody writes to (here the one beside the program, which -I
// would not take) is reported as a file that cannot be read, and the monitor still answers -U.
TEST_F(MonitorEndToEnd, ASettingsFileThatIsAFifoIsReportedAndTheMonitorStillEnds) {
    const fs::path install = root_ / "install";
    fs::create_directories(install);
    const fs::path program = install / "spoolgate";
    std::error_code linked;
    fs::create_hard_link(SG_SPOOLGATE_PROGRAM, program, linked);
    if (linked) fs::copy_file(SG_SPOOLGATE_PROGRAM, program);
    ASSERT_EQ(::mkfifo((install / "SPOOLGATE.INI").c_str(), 0600), 0);
    ChildProcess monitor(program.string(), {}, Environment(), (root_ / "monitor").string());
    EXPECT_TRUE(WaitUntil([&] { return monitor.Stderr().find("není to obyčejný soubor") != std::string::npos; }, 60s))
        << monitor.Stderr();

    ChildProcess::Run(program.string(), {"-U"}, Environment(), (root_ / "closer").string());
    EXPECT_TRUE(monitor.WaitForExit(60s).has_value()) << "the running monitor did not end\n" << monitor.Stderr();
}

// A settings file that another user may change is used for nothing: the monitor starts, prints
// nothing, says why (the file, who may change it, the command that mends it), and still ends on -U.
// That nothing printed is asked once the monitor has refused the file a second time, on a reload
// that it takes only after the pass of its start: by then that pass would have printed.
TEST_F(MonitorEndToEnd, ASettingsFileOthersMayChangePrintsNothing) {
    const fs::path settings = root_ / "SPOOLGATE.INI";
    ASSERT_EQ(::chmod(settings.c_str(), 0666), 0);
    const fs::path spool = installation_.Spool("prodej", "FAKTURA.TXT");
    WriteSpoolFile(spool);
    ASSERT_TRUE(test::AgeLastWrite(spool.string(), 60s));  // ready at once: the first pass takes it
    StartMonitor();
    const auto refusals = [&] {
        const std::string errors = MonitorErrors();
        int count = 0;
        for (std::size_t at = 0; (at = errors.find("mohou měnit i jiní uživatelé", at)) != std::string::npos; ++at)
            ++count;
        return count;
    };
    ASSERT_TRUE(WaitUntil([&] { return refusals() >= 1; }, 20s)) << MonitorErrors();
    EXPECT_NE(MonitorErrors().find("chmod o-w " + settings.string()), std::string::npos) << MonitorErrors();
    const std::string rooms = (root_ / "run/spoolgate").string();
    ASSERT_TRUE(PostMessage(FindWindow("TfrmSpoolgateMainForm", "SPOOLGATE", rooms), WM_RELOADSETTINGS, 0, 0, rooms));
    ASSERT_TRUE(WaitUntil([&] { return refusals() >= 2; }, 20s)) << MonitorErrors();
    EXPECT_TRUE(fs::exists(spool));
    EXPECT_EQ(PdfCount(), 0u);
    EXPECT_TRUE(monitor_.Stop(20s).has_value()) << "the running monitor did not end";
}

// A CUPS scheduler that takes connections and never answers holds up neither the single-instance
// lock nor the messages: the monitor has both before it first asks the scheduler anything, and -U
// ends it while that question still waits.
TEST_F(MonitorEndToEnd, ASilentSchedulerHoldsUpNeitherTheLockNorTheMessages) {
    const std::string lock = (root_ / "run/spoolgate/Spoolgate.lock").string();
    std::atomic<int> asked{0}, askedUnlocked{0};
    test::SilentScheduler silent([&] {
        ++asked;
        if (!test::FileLockListed(lock, false)) ++askedUnlocked;
    });
    StartMonitor({{"CUPS_SERVER", silent.Address()}});
    ASSERT_TRUE(WaitUntil([&] { return asked > 0 || test::FileLockListed(lock, false); }, 60s)) << MonitorErrors();
    EXPECT_EQ(askedUnlocked, 0) << "the scheduler was asked before the lock was taken";

    EXPECT_TRUE(monitor_.Stop(60s).has_value()) << MonitorErrors();
}

// Jobs that a killed program left at a scheduler that has gone silent since are settled while the
// monitor already answers: it holds its lock and -U ends it within moments, not after the
// scheduler's wait of 15 s (a question each).
TEST_F(MonitorEndToEnd, JobsLeftAtASilentSchedulerHoldUpNeitherTheStartNorTheEnd) {
    std::atomic<int> asked{0};
    test::SilentScheduler silent([&] { ++asked; });
    {
        const fs::path room = installation_.MonitorRoom();
        TJobJournal journal(room.string());
        const TFileIdentity gone{.Device = 1, .Inode = 4242, .Size = 40};  // a file no longer there
        for (const int ordinal : {1, 2}) {
            journal.PrinterJob((root_ / "prodej/KTISKU/GONE.TXT").string(), gone,
                               {ordinal, 40 + ordinal, TJobJournal::TJobState::Created, silent.Address(), "Kasa",
                                "Spoolgate: GONE.TXT", ""});
        }
    }
    const std::string lock = (root_ / "run/spoolgate/Spoolgate.lock").string();
    StartMonitor({{"CUPS_SERVER", silent.Address()}});
    EXPECT_TRUE(WaitUntil([&] { return test::FileLockListed(lock, false); }, 8s)) << MonitorErrors();
    ASSERT_TRUE(WaitUntil([&] { return asked > 0; }, 30s)) << MonitorErrors();

    const auto asking = std::chrono::steady_clock::now();
    EXPECT_TRUE(monitor_.Stop(60s).has_value()) << MonitorErrors();
    EXPECT_LT(std::chrono::steady_clock::now() - asking, 8s) << "-U waited for the scheduler";
}

// Without a runtime folder the programs meet in the temporary folder, where anybody may take their
// names first. What another user planted there is left alone: the monitor starts all the same,
// says where it meets the others instead, prints, and -U (which looks in the same place) ends it.
TEST_F(MonitorEndToEnd, FoldersPlantedUnderItsNamesInTheTemporaryFolderDoNotStopIt) {
    const fs::path temp = root_ / "tmp";
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(temp);
    fs::create_directories(elsewhere);
    const std::string uid = std::to_string(::geteuid());
    fs::create_directory_symlink(elsewhere, temp / ("spoolgate-" + uid));
    fs::create_directory_symlink(elsewhere, temp / ("Spoolgate-" + uid));
    const std::vector<std::pair<std::string, std::string>> noRuntime = {{"XDG_RUNTIME_DIR", ""},
                                                                        {"TMPDIR", temp.string()}};
    StartMonitor(noRuntime);
    ASSERT_TRUE(WaitUntil([&] { return monitor_->InotifyWatchCount() >= 4; }, 20s)) << MonitorErrors();
    ASSERT_TRUE(monitor_->Running()) << MonitorErrors();

    const fs::path spool = root_ / "prodej/KTISKU/PRODEJ.TXT";
    WriteSpoolFile(spool);
    EXPECT_TRUE(WaitUntil([&] { return PdfCount() == 1 && !fs::exists(spool); }, kWatchTimeout)) << MonitorErrors();
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_TRUE(fs::is_directory(root_ / "home/.local/state" / ("spoolgate-" + uid)));
    EXPECT_NE(MonitorErrors().find((temp / ("spoolgate-" + uid)).string()), std::string::npos) << MonitorErrors();

    std::vector<std::pair<std::string, std::string>> closer = Environment();
    closer.insert(closer.end(), noRuntime.begin(), noRuntime.end());
    ChildProcess::Run(SG_SPOOLGATE_PROGRAM, {"-U"}, closer, (root_ / "closer").string());
    EXPECT_TRUE(monitor_->WaitForExit(20s).has_value()) << "the running monitor did not end";
}

// A service account has no home and no runtime folder: its programs meet in the temporary folder,
// where a colleague made their names first (folders of his that anyone may write into). The
// monitor starts all the same, says once which folder it passed over and whose it is, and prints;
// Jobfeed of the account prints too, and -U, which looks where the monitor meets the others, ends
// it. Nothing is made in the colleague's folders.
TEST_F(MonitorEndToEnd, ATakenFolderStopsNeitherAServiceAccountNorItsJobfeed) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv to run the programs as another user";
    const std::string id = std::to_string(test::kFileOwner);
    const fs::path temp = root_ / "tmp";
    fs::create_directories(temp);
    fs::permissions(temp, fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    for (const char* own : {"PDF", "feed", "prodej/KTISKU", "sklad/KTISKU"}) {
        fs::create_directories(root_ / own);
        ASSERT_TRUE(test::GiveTo((root_ / own).string(), test::kFileOwner, 0700));
    }
    ASSERT_EQ(test::RunAsUser(test::kOtherUser,
                              [&] {
                                  for (const char* name : {"spoolgate-", "Spoolgate-"}) {
                                      const fs::path his = temp / (name + id);
                                      if (::mkdir(his.c_str(), 0777) != 0 || ::chmod(his.c_str(), 0777) != 0) return 2;
                                  }
                                  return 0;
                              }),
              0);
    const std::vector<std::string> asAccount{"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
    const test::MonitorProcess::TEnvironment account{
        {"HOME", "/nonexistent"}, {"XDG_RUNTIME_DIR", ""}, {"TMPDIR", temp.string()}};
    monitor_.Start(account, asAccount);
    ASSERT_TRUE(WaitUntil([&] { return monitor_->InotifyWatchCount() >= 4 || !monitor_->Running(); }, 20s))
        << MonitorErrors();
    ASSERT_TRUE(monitor_->Running()) << MonitorErrors();
    const fs::path spool = root_ / "prodej/KTISKU/PRODEJ.TXT";
    WriteSpoolFile(spool);
    EXPECT_TRUE(WaitUntil([&] { return PdfCount() == 1 && !fs::exists(spool); }, kWatchTimeout)) << MonitorErrors();

    test::MonitorProcess::TEnvironment environment = Environment();
    environment.insert(environment.end(), account.begin(), account.end());
    const fs::path fed = root_ / "feed/RUCNE.TXT";
    WriteSpoolFile(fed);
    ASSERT_TRUE(test::GiveTo(fed.string(), test::kFileOwner, 0600));
    std::vector<std::string> jobfeed = asAccount;
    jobfeed.insert(jobfeed.end(), {SG_JOBFEED_PROGRAM, fed.string(), installation_.SettingsSwitch()});
    std::string err;
    EXPECT_EQ(ChildProcess::Run(jobfeed[0], {jobfeed.begin() + 1, jobfeed.end()}, environment,
                                (root_ / "jobfeed").string(), nullptr, &err),
              0)
        << err;
    EXPECT_EQ(PdfCount(), 2u);

    const std::string errors = MonitorErrors();
    const std::string said = "[" + (temp / ("spoolgate-" + id)).string() + "]";
    ASSERT_NE(errors.find(said), std::string::npos) << errors;
    EXPECT_EQ(errors.find(said, errors.find(said) + 1), std::string::npos) << "said once\n" << errors;
    EXPECT_NE(errors.find(UserName(test::kOtherUser)), std::string::npos) << errors;
    EXPECT_TRUE(fs::is_empty(temp / ("spoolgate-" + id)));
    EXPECT_TRUE(fs::is_empty(temp / ("Spoolgate-" + id)));

    std::vector<std::string> closer = asAccount;
    closer.insert(closer.end(), {SG_SPOOLGATE_PROGRAM, "-U"});
    ChildProcess::Run(closer[0], {closer.begin() + 1, closer.end()}, environment, (root_ / "closer").string());
    EXPECT_TRUE(monitor_->WaitForExit(20s).has_value()) << "the running monitor did not end";
}

// Another user's writer, already writing when the monitor (run as a user of its own) starts, that
// pauses longer than "SpyTimeout": no lease and no watch can see it, so the file prints once quiet.
// It is kept for that time again; the lines that come meanwhile are neither lost nor printed twice.
TEST_F(MonitorEndToEnd, AnUnseenWritersFileIsKeptAfterPrintingAndWhatComesIsNotLost) {
    const uid_t nobody = 65534;
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv to run the monitor as another user";
    for (const char* sub : {"home", "run", "PDF"}) ASSERT_TRUE(test::GiveTo((root_ / sub).string(), nobody, 0700));
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root_ / "prodej/KTISKU", fs::perms::all);
    {
        // A SpyTimeout long beside the steps below, however slowly they come.
        const fs::path settings = root_ / "SPOOLGATE.INI";
        std::string text = test::ReadAll(settings.string());
        text.insert(text.find("[System]\r\n") + 10, "SpyTimeout=8000\r\n");
        std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    }
    const fs::path spool = root_ / "prodej/KTISKU/SESTAVA.TXT";
    const int writer = ::open(spool.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(writer, 0);
    const auto append = [writer](const std::string& text) {
        return ::write(writer, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    };
    ASSERT_TRUE(append("radek 1\r\n"));
    ASSERT_TRUE(test::AgeLastWrite(spool.string(), 60s));  // quiet for longer than SpyTimeout

    monitor_.Start({}, {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    ASSERT_TRUE(WaitUntil([&] { return PdfCount() == 1; }, 60s)) << MonitorErrors();
    EXPECT_TRUE(fs::exists(spool)) << "deleted while its writer still held it";
    for (int line = 2; line <= 9; ++line) ASSERT_TRUE(append("radek " + std::to_string(line) + "\r\n"));
    ::close(writer);

    EXPECT_TRUE(WaitUntil([&] { return MonitorErrors().find(spool.string()) != std::string::npos; }, 60s))
        << MonitorErrors();
    EXPECT_TRUE(fs::exists(spool));
    EXPECT_EQ(test::ReadAll(spool.string()).find("radek 9"), 8u * 9u);
    EXPECT_EQ(PdfCount(), 1u);
    ChildProcess::Run("/usr/bin/setpriv",
                      {"--reuid=65534", "--regid=65534", "--clear-groups", SG_SPOOLGATE_PROGRAM, "-U"}, Environment(),
                      (root_ / "closer").string());
    EXPECT_TRUE(monitor_->WaitForExit(20s).has_value()) << "the running monitor did not end";
}

}  // namespace
}  // namespace sg
