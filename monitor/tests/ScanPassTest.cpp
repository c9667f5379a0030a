#include "monitor/TSpoolgateMonitor.h"
#include "platform/spool/TSpoolClaim.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/files/PathNames.h"
#include "base/text/Ansi.h"
#include "monitor/tests/MonitorFakes.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace sg {
namespace {

using test::Exists;

TPathRec Folder(const std::string& path, const std::string& masks = "", int status = 1) {
    TPathRec rec;
    rec.Path = Utf8ToAnsi(path);
    rec.FileSpec = masks;
    rec.CodePage = 852;
    rec.Status = status;
    return rec;
}

class ScanPass : public test::MonitorRig {
protected:
    ScanPass() { store.settings.Delay = 5; }

    // The print folder "<name>/" with its spool sub-folder.
    std::string SpoolFolder(const std::string& name) { return dir.MakeDir(name + "/KTISKU"); }
    void Start(bool firstRun = false) { monitor.StartForm(firstRun); }
};

TEST_F(ScanPass, DeletesWhatWasPrintedAndKeepsWhatFailed) {
    const std::string a = SpoolFolder("a"), b = SpoolFolder("b"), off = SpoolFolder("off");
    store.settings.Paths = {Folder(dir / "a"), Folder(dir / "off", "", 0), Folder(""), Folder(dir / "b/")};
    store.settings.Paths[3].CodePage = 895;
    const std::string ok = dir.Write("a/KTISKU/ok.txt", "x"), bad = dir.Write("b/KTISKU/bad.txt", "x");
    const std::string idle = dir.Write("off/KTISKU/idle.txt", "x");
    engine.print = [&](const std::string& f) { return f != bad; };
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    monitor.Now = [&now] { return now; };

    Start();

    EXPECT_EQ(engine.printed, (std::vector<std::string>{ok, bad}));
    EXPECT_EQ(engine.paths[1].CodePage, 895);  // the job gets its folder's settings
    EXPECT_FALSE(Exists(ok));
    EXPECT_TRUE(Exists(bad));   // tried again at the next pass
    EXPECT_TRUE(Exists(idle));  // inactive folders are not visited
    EXPECT_TRUE(host.errors.empty());
    EXPECT_FALSE(engine.busy);
    EXPECT_TRUE(host.printTimerOn);
    EXPECT_EQ(host.printInterval, 5000);
    EXPECT_EQ(host.trayImage, 0);

    engine.print = nullptr;
    now += TSpoolgateMonitor::RetryPause(1);  // the failed file waits out its pause
    monitor.tmPrintTimer();
    EXPECT_FALSE(Exists(bad));
}

TEST_F(ScanPass, AFileAJobfeedHoldsIsLeftToIt) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a")};
    const std::string file = dir.Write("a/KTISKU/report.txt", "x");
    monitor.ClaimFolder = dir.MakeDir("claims");
    {
        const auto jobfeed = TSpoolClaim::Take(file, monitor.ClaimFolder);
        ASSERT_TRUE(jobfeed);
        Start();
        EXPECT_TRUE(engine.printed.empty());
        EXPECT_TRUE(Exists(file));
    }
    monitor.tmPrintTimer();
    EXPECT_EQ(engine.printed, std::vector<std::string>{file});
    EXPECT_FALSE(Exists(file));
}

// Printed files are deleted in batches, once their PDFs are synced together; until then each
// stays claimed, so that no Jobfeed prints it a second time, and none is left at the end.
TEST_F(ScanPass, PrintedFilesStayClaimedUntilTheirBatchIsDeleted) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a")};
    monitor.ClaimFolder = dir.MakeDir("claims");
    const std::size_t batch = TSpoolgateMonitor::kSyncBatchFiles;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < batch + 5; ++i) {
        files.push_back(dir.Write("a/KTISKU/f" + std::to_string(100 + i) + ".txt", "x"));
    }
    engine.print = [&](const std::string& f) {
        const std::size_t index = engine.printed.size() - 1;
        EXPECT_EQ(f, files[index]);  // in order
        const std::size_t batchStart = index - index % batch;
        for (std::size_t earlier = 0; earlier < batchStart; ++earlier) EXPECT_FALSE(Exists(files[earlier])) << earlier;
        for (std::size_t earlier = batchStart; earlier < index; ++earlier) {
            EXPECT_TRUE(Exists(files[earlier])) << earlier;
            EXPECT_FALSE(TSpoolClaim::Take(files[earlier], monitor.ClaimFolder)) << earlier;
        }
        return true;
    };
    Start();
    EXPECT_EQ(engine.printed.size(), files.size());
    for (const std::string& file : files) EXPECT_FALSE(Exists(file)) << file;
    EXPECT_TRUE(host.errors.empty());
}

// A runtime folder that takes no claim (no space or inodes left, gone, not a folder): nobody could
// tell whether a Jobfeed prints the file, so it waits, and the user hears why once, not once a
// file and pass. Once claims work again, everything prints.
TEST_F(ScanPass, ARuntimeFolderThatTakesNoClaimIsReportedOnceAndTheFilesWait) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a")};
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    monitor.Now = [&now] { return now; };
    const std::string claims = dir.MakeDir("claims");
    // As root, a small file system whose inodes are used up, where one can be mounted.
    std::string full;
    if (::geteuid() == 0) {
        full = dir.MakeDir("full");
        if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k,nr_inodes=2") != 0) full.clear();
    }
    struct TUnmount {
        const std::string& Folder;
        ~TUnmount() {
            if (!Folder.empty()) ::umount(Folder.c_str());
        }
    } unmount{full};
    if (!full.empty()) {
        for (int i = 0; std::ofstream(full + "f" + std::to_string(i)) && i < 16; ++i) {}
    }
    struct TCase {
        const char* Name;
        std::string Folder;
    };
    std::vector<TCase> cases = {{"a folder that is gone", dir / "gone/"},
                                {"a file in the folder's place", dir.Write("not-a-folder") + "/"}};
    if (!full.empty()) cases.push_back({"no inodes left", full});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string one = dir.Write("a/KTISKU/one.txt", "x"), two = dir.Write("a/KTISKU/two.txt", "x");
        host.errors.clear();
        engine.printed.clear();
        monitor.ClaimFolder = c.Folder;
        Start();
        EXPECT_TRUE(engine.printed.empty());
        EXPECT_TRUE(Exists(one));
        EXPECT_TRUE(Exists(two));
        // Said once (beside what the job journal, which cannot be kept there either, says).
        const auto claimReports = [&] {
            return std::count_if(host.errors.begin(), host.errors.end(), [&](const std::string& e) {
                return e.find(Utf8ToAnsi("nelze převzít k tisku")) != std::string::npos &&
                       e.find(RemoveBackSlash(c.Folder)) != std::string::npos;
            });
        };
        EXPECT_EQ(claimReports(), 1) << host.errors[0];
        now += TSpoolgateMonitor::RetryPause(1);
        monitor.ScanPass();
        EXPECT_EQ(claimReports(), 1);

        monitor.ClaimFolder = claims;
        now += TSpoolgateMonitor::RetryPause(2);
        monitor.ScanPass();
        EXPECT_EQ(engine.printed, (std::vector<std::string>{one, two}));
        EXPECT_FALSE(Exists(one));
        EXPECT_FALSE(Exists(two));
        EXPECT_EQ(claimReports(), 1);
    }
}

// Another user's writer, already writing when the monitor started and pausing longer than
// "SpyTimeout": nothing can see it (no lease on another user's file, no watch history), so only
// quiet times speak for the file. Printed, it is kept until it stayed as printed far longer than a
// writer pauses (UnwatchedHold) before it is deleted; a writer that goes on meanwhile, even after
// a pause of several "SpyTimeout"s, loses nothing, and nothing is printed twice.
// A monitor whose check can ask no lease, as for files of another user, with no folder watch
// that saw their writers, and "SpyTimeout" 1000 ms.
class UnseenWriter : public ScanPass {
protected:
    UnseenWriter() {
        SpoolFolder("a");
        store.settings.Paths = {Folder(dir / "a")};
        store.settings.SpyTimeout = 1000;
        watcher.ClaimFolder = dir.MakeDir("claims");
        watcher.Now = [this] { return now; };
    }

    TSpoolFileCheck othersFiles{std::chrono::milliseconds(50), TOpenerCheck::LockOnly};
    TSpoolgateMonitor watcher{host, engine, store, othersFiles, dir.Path()};
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
};

TEST_F(UnseenWriter, AFileNobodyCanSeeTheWriterOfIsKeptAWhileAfterItPrinted) {
    using namespace std::chrono_literals;
    struct TCase {
        const char* What;
        std::chrono::milliseconds Pause;  // after the print, before the writer goes on or ends
        bool GoesOn;
    };
    for (const TCase& c : {TCase{"the writer goes on at once", 500ms, true},
                           TCase{"the writer goes on after three times SpyTimeout", 3s, true},
                           TCase{"the writer is done", 500ms, false}}) {
        SCOPED_TRACE(c.What);
        const std::string file = dir / "a/KTISKU/sestava.txt";
        const int writer = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::write(writer, "line 1\r\n", 8), 8);
        ASSERT_TRUE(test::AgeLastWrite(file, std::chrono::seconds(5)));
        engine.printed.clear();
        host.errors.clear();

        watcher.StartForm(false);
        EXPECT_EQ(engine.printed, std::vector<std::string>{file});
        EXPECT_TRUE(Exists(file));  // printed, but kept
        EXPECT_TRUE(host.spyTimerOn);

        // Passes come during the pause: the file stays.
        for (auto passed = 0ms; passed < c.Pause; passed += 500ms) {
            now += 500ms;
            watcher.ScanPass();
            ASSERT_TRUE(Exists(file));
        }
        if (c.GoesOn) {
            for (int line = 2; line <= 9; ++line) {
                const std::string text = "line " + std::to_string(line) + "\r\n";
                ASSERT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
            }
            ASSERT_TRUE(test::AgeLastWrite(file, std::chrono::seconds(5)));
        }
        ::close(writer);
        now += std::chrono::seconds(1);
        watcher.ScanPass();
        watcher.ScanPass();
        EXPECT_EQ(engine.printed.size(), 1u);  // never twice
        if (c.GoesOn) {
            ASSERT_TRUE(Exists(file));
            std::ifstream in(file, std::ios::binary);
            const std::string all{std::istreambuf_iterator<char>(in), {}};
            EXPECT_NE(all.find("line 9"), std::string::npos);
            ASSERT_EQ(host.errors.size(), 1u);  // said once
            EXPECT_NE(host.errors[0].find(file), std::string::npos) << host.errors[0];
            ::unlink(file.c_str());
        } else {
            EXPECT_TRUE(Exists(file));  // still within the hold
            now += UnwatchedHold();
            watcher.ScanPass();
            EXPECT_FALSE(Exists(file));
            EXPECT_EQ(engine.printed.size(), 1u);
            EXPECT_TRUE(host.errors.empty());
        }
    }
}

// Whoever may write a print folder can make many files whose writers nobody sees: each is held
// after it printed, but past a bounded number none keeps a descriptor, and each still goes once
// its time is up.
TEST_F(UnseenWriter, ManyHeldFilesHoldNoDescriptorEach) {
    const auto openDescriptors = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    constexpr int kFiles = 600;
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) {
        files.push_back(dir.Write("a/KTISKU/s" + std::to_string(i) + ".txt", "line 1\r\n"));
        ASSERT_TRUE(test::AgeLastWrite(files.back(), std::chrono::seconds(5)));
    }
    const auto before = openDescriptors();
    watcher.StartForm(false);
    EXPECT_EQ(engine.printed.size(), static_cast<std::size_t>(kFiles));
    EXPECT_TRUE(std::all_of(files.begin(), files.end(), [](const std::string& f) { return Exists(f); }));
    EXPECT_LT(openDescriptors() - before, 100);

    now += UnwatchedHold();
    watcher.ScanPass();
    EXPECT_TRUE(std::none_of(files.begin(), files.end(), [](const std::string& f) { return Exists(f); }));
    EXPECT_EQ(engine.printed.size(), static_cast<std::size_t>(kFiles));  // never twice
}

// The same file found printed by an earlier run (a monitor killed before the deletion): the
// journal spares it a second print, and its unseen writer gets the same time before it goes.
TEST_F(UnseenWriter, AFileFoundPrintedWhoseWriterNobodyCanSeeIsKeptAWhileToo) {
    const std::string file = dir.Write("a/KTISKU/sestava.txt", "line 1\r\n");
    ASSERT_TRUE(test::AgeLastWrite(file, std::chrono::seconds(5)));
    ASSERT_TRUE(
        TJobJournal(watcher.ClaimFolder).Finished(file, TFileIdentity::Of(file), TJobJournal::TOutput::Durable));

    watcher.StartForm(false);
    EXPECT_TRUE(engine.printed.empty());
    EXPECT_TRUE(Exists(file));
    now += std::chrono::milliseconds(1500);
    watcher.ScanPass();
    EXPECT_TRUE(Exists(file));
    now += UnwatchedHold();
    watcher.ScanPass();
    EXPECT_TRUE(engine.printed.empty());
    EXPECT_FALSE(Exists(file));
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(ScanPass, UnreadableStoredSecretsAreListedAtEveryLoad) {
    store.settings.DecryptionErrors = {"Decryption error: bad block"};
    Start();
    EXPECT_EQ(host.errors, (std::vector<std::string>{"Decryption error: bad block"}));
    monitor.ReloadSettings();
    EXPECT_EQ(host.errors.size(), 2u);
}

// A job that fails, whether it raised (nothing it says proves that the file can never print: a
// full disk, a runtime folder that cannot be made) or answered "not printed" after saying why (a
// queue that rejects jobs, CUPS down, a PDF folder that cannot be written): the file stays, the
// failure is reported once, and the file is tried again after growing pauses, at once when it
// changed.
TEST_F(ScanPass, AFileWhoseJobFailedStaysAndIsTriedAgainAfterAPause) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a")};
    Start();
    for (const bool raises : {true, false}) {
        SCOPED_TRACE(raises ? "the job raises" : "the job answers not printed");
        const std::string file = dir.Write("a/KTISKU/x.txt", "x");
        auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
        monitor.Now = [&now] { return now; };
        engine.printed.clear();
        host.errors.clear();
        bool broken = true;
        engine.print = [&](const std::string&) -> bool {
            if (broken && raises) throw SpoolgateError("porucha");
            return !broken;
        };

        monitor.ScanPass();
        EXPECT_EQ(engine.printed.size(), 1u);
        // The engine says itself why a job did not print; the monitor says why one raised.
        ASSERT_EQ(host.errors.size(), raises ? 1u : 0u);
        if (raises) { EXPECT_EQ(host.errors[0], Utf8ToAnsi("Chyba při tisku ") + file + " :: porucha"); }
        EXPECT_TRUE(Exists(file));
        EXPECT_FALSE(engine.busy);

        monitor.ScanPass();  // within the pause: not tried, not reported again
        EXPECT_EQ(engine.printed.size(), 1u);
        EXPECT_TRUE(host.spyTimerOn);  // looked at again when the pause is over
        now += TSpoolgateMonitor::RetryPause(1);
        monitor.ScanPass();
        EXPECT_EQ(engine.printed.size(), 2u);
        now += TSpoolgateMonitor::RetryPause(1);  // the second pause is longer
        monitor.ScanPass();
        EXPECT_EQ(engine.printed.size(), 2u);
        EXPECT_EQ(host.errors.size(), raises ? 1u : 0u);

        monitor.ReloadSettings();  // new settings (a printer set up meanwhile): tried at once
        EXPECT_EQ(engine.printed.size(), 3u);
        EXPECT_EQ(host.errors.size(), raises ? 2u : 0u);

        std::ofstream(file, std::ios::app) << "y";  // a new report: tried at once
        broken = false;
        monitor.ScanPass();
        EXPECT_EQ(engine.printed.size(), 4u);
        EXPECT_FALSE(Exists(file));
    }
}

// A spool file named by a DOS program in its code page (ÚČET.TXT in 852, no UTF-8) is named in the
// monitor's own messages as the engine names it: read in its print folder's code page.
TEST_F(ScanPass, ADosNameIsReadInItsFoldersCodePageInTheMonitorsMessages) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a")};
    Start();
    const std::string dosName =
        "\xE9\xAC"
        "ET.TXT";  // ÚČET.TXT in code page 852
    const std::string file = dir.Write("a/KTISKU/" + dosName, "x");
    const std::string named = Utf8ToAnsi(dir / "a/KTISKU/ÚČET.TXT");
    struct TCase {
        const char* what;
        std::function<bool(const std::string&)> print;
        std::string said;
    };
    const TCase cases[] = {
        {"the job raises", [](const std::string&) -> bool { throw SpoolgateError("porucha"); },
         Utf8ToAnsi("Chyba při tisku ") + named + " :: porucha"},
        {"written to while it printed",
         [&](const std::string&) {
             std::ofstream(file, std::ios::app) << "y";
             return true;
         },
         Format(Utf8ToAnsi("Tiskový soubor [%s] se během tisku změnil, zůstává pro další průchod.").c_str(), named)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        host.errors.clear();
        engine.print = c.print;
        monitor.ReloadSettings();  // tried at once
        monitor.ScanPass();
        ASSERT_FALSE(host.errors.empty());
        EXPECT_EQ(host.errors[0], c.said);
    }
}

TEST_F(ScanPass, MasksMatchWithoutRegardToCaseAndVisitEachFileOnce) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a", "*.TXT; *.prn;*.t?t")};
    const std::string txt = dir.Write("a/KTISKU/faktura č 1.txt", "x");
    const std::string prn = dir.Write("a/KTISKU/B.PRN", "x");
    const std::string doc = dir.Write("a/KTISKU/c.doc", "x");
    dir.MakeDir("a/KTISKU/sub.txt");

    Start();

    std::vector<std::string> printed = engine.printed;
    std::sort(printed.begin(), printed.end());
    EXPECT_EQ(printed, (std::vector<std::string>{prn, txt}));
    EXPECT_TRUE(Exists(doc));
    EXPECT_TRUE(Exists(dir / "a/KTISKU/sub.txt"));
}

TEST_F(ScanPass, AnEmptyMaskMeansEveryFile) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a", " ")};
    dir.Write("a/KTISKU/README", "x");
    Start();
    EXPECT_EQ(engine.printed.size(), 1u);
}

TEST_F(ScanPass, FilesThatAreNotReadyAreNeitherPrintedNorTouched) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a")};
    const std::string open = dir.Write("a/KTISKU/open.txt", "half");
    const std::string target = dir.Write("elsewhere.txt", "keep");
    const std::string link = dir / "a/KTISKU/link.txt";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string settling = dir.Write("a/KTISKU/settling.txt", "x");
    check.answers[settling] = {TSpoolReadiness::NotYet, 150};
    const int writer = ::open(open.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);

    Start();

    EXPECT_TRUE(engine.printed.empty());
    EXPECT_TRUE(Exists(open) && Exists(link) && Exists(settling));
    EXPECT_EQ(test::ReadAll(target), "keep");
    // The settling file is looked at again when it may be ready, long before the next period.
    EXPECT_TRUE(host.spyTimerOn);
    EXPECT_EQ(host.spyInterval, 150);

    ::close(writer);
    check.answers.clear();
    monitor.tmPrintTimer();
    EXPECT_EQ(engine.printed.size(), 2u);  // open.txt and settling.txt; the link never
    EXPECT_FALSE(Exists(open));
    EXPECT_TRUE(Exists(link));
}

TEST_F(ScanPass, AFolderThatCannotBeReadIsReportedOnceAndTheOthersServed) {
    SpoolFolder("good");
    dir.Write("plain-file", "x");
    store.settings.Paths = {Folder(dir / "missing"), Folder(dir / "plain-file"), Folder(dir / "good")};
    const std::string file = dir.Write("good/KTISKU/a.txt", "x");

    Start();
    monitor.tmPrintTimer();

    EXPECT_FALSE(Exists(file));
    ASSERT_EQ(host.errors.size(), 2u);  // not again at the second pass
    EXPECT_NE(host.errors[0].find(dir / "missing/KTISKU/"), std::string::npos);
    EXPECT_NE(host.errors[1].find(dir / "plain-file/KTISKU/"), std::string::npos);
}

TEST_F(ScanPass, AChangeDuringAPassRepeatsItAtOnce) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a")};
    dir.Write("a/KTISKU/first.txt", "x");
    std::string late;
    engine.print = [&](const std::string&) {
        EXPECT_TRUE(engine.busy);
        EXPECT_FALSE(host.printTimerOn);  // no tick starts a second pass meanwhile
        if (late.empty()) {
            late = dir.Write("a/KTISKU/late.txt", "x");
            monitor.PrintPathChanged();
            EXPECT_FALSE(host.spyTimerOn);  // the running pass repeats instead
            monitor.tmPrintTimer();         // a tick inside the job does nothing
        }
        return true;
    };

    Start();

    EXPECT_EQ(engine.printed.size(), 2u);
    EXPECT_FALSE(Exists(late));
    EXPECT_FALSE(monitor.RescanRequested());

    monitor.PrintPathChanged();  // when idle: one pass soon
    EXPECT_TRUE(host.spyTimerOn);
    EXPECT_EQ(host.spyInterval, TSpoolgateMonitor::kSpyDelayMs);
}

TEST_F(ScanPass, EventsBetweenTwoFilesNeverStartASecondPass) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a")};
    dir.Write("a/KTISKU/1.txt", "x");
    dir.Write("a/KTISKU/2.txt", "x");
    std::string late;
    host.onProcessMessages = [&] {
        // The job is over and the engine no longer busy, but the pass goes on.
        EXPECT_TRUE(monitor.Running());
        if (!late.empty()) return;
        late = dir.Write("a/KTISKU/3.txt", "x");
        const std::size_t before = engine.printed.size();
        monitor.PrintPathChanged();
        monitor.ReloadSettings();
        monitor.tmPrintTimer();
        EXPECT_EQ(engine.printed.size(), before);
        EXPECT_FALSE(host.spyTimerOn);
        EXPECT_EQ(store.loads, 1);
    };

    Start();

    EXPECT_EQ(engine.printed.size(), 3u);  // 3.txt in the repeated pass
    EXPECT_EQ(store.loads, 2);             // the reload after the pass
    EXPECT_FALSE(monitor.Running());
}

TEST_F(ScanPass, SuspendingStopsThePassAfterTheCurrentFile) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a")};
    dir.Write("a/KTISKU/1.txt", "x");
    dir.Write("a/KTISKU/2.txt", "x");
    engine.print = [&](const std::string&) {
        monitor.SetPrintingEnabled(false);
        return true;
    };

    Start();

    EXPECT_EQ(engine.printed.size(), 1u);
    EXPECT_FALSE(host.printTimerOn);
    EXPECT_EQ(host.trayImage, 2);
    monitor.tmPrintTimer();  // suspended: nothing happens
    EXPECT_EQ(engine.printed.size(), 1u);
}

TEST_F(ScanPass, QuittingDuringAJobAsksAndEndsAfterThePass) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a")};
    dir.Write("a/KTISKU/1.txt", "x");
    dir.Write("a/KTISKU/2.txt", "x");
    host.answer = false;
    engine.print = [&](const std::string&) {
        monitor.RequestQuit();
        if (!monitor.FormCloseQuery()) {
            host.answer = true;  // the user thinks again at the second file
            return true;
        }
        EXPECT_TRUE(engine.cancelled);
        return false;
    };

    Start();

    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[0], Utf8ToAnsi("Opravdu přerušit probíhající tisk?"));
    EXPECT_EQ(engine.printed.size(), 2u);
    EXPECT_EQ(host.quits, 1);
    EXPECT_FALSE(monitor.PrintingEnabled());

    TSpoolgateMonitor idle(host, engine, store, check, dir.Path());
    host.questions.clear();
    EXPECT_TRUE(idle.FormCloseQuery());  // nothing running: no question
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(ScanPass, AReloadDuringAPassWaitsForItsEnd) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a")};
    dir.Write("a/KTISKU/1.txt", "x");
    Start();
    ASSERT_EQ(store.loads, 1);

    dir.Write("a/KTISKU/2.txt", "x");
    engine.print = [&](const std::string&) {
        store.settings.Delay = 2.5f;
        monitor.ReloadSettings();
        EXPECT_EQ(store.loads, 1);
        return true;
    };
    monitor.tmPrintTimer();
    EXPECT_EQ(store.loads, 2);
    EXPECT_EQ(host.printInterval, 2500);
}

TEST_F(ScanPass, DelayGivesThePeriodAndZeroTurnsItOff) {
    struct Case {
        float delay;
        int interval;
    };
    for (const Case& c : {Case{5, 5000}, Case{0.25f, 250}, Case{0, 0}, Case{-3, 0}, Case{1e9f, 86400000}}) {
        store.settings.Delay = c.delay;
        Start();
        EXPECT_EQ(monitor.PrintInterval(), c.interval) << c.delay;
        EXPECT_EQ(host.printTimerOn, c.interval > 0) << c.delay;
    }
}

TEST_F(ScanPass, FirstRunAsksForTheFoldersUnlessThereAreNone) {
    SpoolFolder("a");
    store.settings.Paths = {Folder(dir / "a")};
    dir.Write("a/KTISKU/1.txt", "x");

    host.answer = true;
    EXPECT_FALSE(monitor.StartForm(true));
    EXPECT_EQ(host.setupRequests, 1);
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find(Utf8ToAnsi("adresáře účetnictví Abacor")), std::string::npos);
    EXPECT_TRUE(engine.printed.empty());  // no pass on the first run

    host.answer = false;
    EXPECT_TRUE(monitor.StartForm(true));
    EXPECT_EQ(store.saves, 1);
    EXPECT_TRUE(monitor.Settings().NoPaths);
    EXPECT_FALSE(monitor.Settings().AutoStart);

    store.settings.NoPaths = true;
    EXPECT_TRUE(monitor.StartForm(true));
    EXPECT_EQ(host.questions.size(), 2u);  // not asked again

    EXPECT_TRUE(monitor.StartForm(false));
    EXPECT_EQ(engine.printed.size(), 1u);  // otherwise one pass at once
    EXPECT_EQ(host.watched.size(), 1u);
}

}  // namespace
}  // namespace sg
