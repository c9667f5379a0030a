// The monitor with its real folder watch and readiness check, over a spool file whose openers it
// cannot ask (as another user's file in a shared folder): a writer that pauses in the middle of its
// report, far longer than any settle time, gets it printed whole once it closes it, and only once.
#include "monitor/app/TfrmSpoolgateMainForm.h"

#include "base/text/Ansi.h"
#include "base/trust/Accounts.h"
#include "monitor/app/TfrmErrors.h"
#include "monitor/tests/MonitorFakes.h"
#include "platform/spool/TFileWriters.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

namespace sg {
namespace {

// The real check, taking every file for another user's, counting its looks at each file.
class OthersFilesCheck : public ISpoolFileCheck {
public:
    TSpoolCheck Check(const std::string& path) override {
        ++looks[path];
        return real.Check(path);
    }
    void SetUncheckedSettle(std::chrono::milliseconds settle) override { real.SetUncheckedSettle(settle); }
    void SetWriters(std::shared_ptr<const TFileWriters> value) override {
        writers = value;
        real.SetWriters(std::move(value));
    }

    TSpoolFileCheck real{kDefaultSpoolSettle, TOpenerCheck::LockOnly};
    std::shared_ptr<const TFileWriters> writers;
    std::map<std::string, int> looks;
};

class FaultTableWriterEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }

    // The monitor's window on the print folder "p/" of data with its "KTISKU/" (files of masks),
    // a pass every 100 ms all through the writers' pauses, spyTimeout the settle time where nobody
    // can tell; once the folder and its "KTISKU/" are watched, so that the watch sees every writer
    // from its start.
    void StartMonitor(float spyTimeout, const std::string& masks = {}) {
        data.MakeDir("p/KTISKU");
        TPathRec path;
        path.Path = data / "p";
        path.FileSpec = masks;
        path.Status = 1;
        store.settings.Paths = {path};
        store.settings.Delay = 0.1f;
        store.settings.SpyTimeout = spyTimeout;
        TfrmSpoolgateMainForm::TOptions options;
        options.ProgramFolder = programs.Path();
        form = std::make_unique<TfrmSpoolgateMainForm>(platform, engine, store, check, options);
        form->StartForm();
        ASSERT_TRUE(test::PumpUntil([] { return test::InotifyWatchCount(::getpid()) >= 2; }, 60000));
    }

    // A third user's report into the print folder's "KTISKU/" (spool), a line at a time, each pause far
    // longer than "SpyTimeout": it must be printed once, whole, after its writer closed it, and deleted
    // only then.
    void ExpectAReportLineByLinePrintedWhole(const std::string& spool) {
        using namespace std::chrono_literals;
        const std::string report = spool + "SESTAVA.TXT";
        constexpr int kLines = 5;
        std::string whole;
        for (int line = 1; line <= kLines; ++line) whole += "Faktura radek " + std::to_string(line) + "\r\n";
        // The writer is a process of its own, polled while the monitor's events run.
        std::optional<int> writerResult;
        std::vector<std::string> printed;
        pid_t writer = -1;
        engine.print = [&](const std::string& file) {
            // The writer ends right after its close, long before the monitor can have seen that: a
            // moment's grace for it to be gone, far shorter than any of its pauses.
            for (int tries = 0; !writerResult && tries < 100; ++tries) {
                writerResult = test::ChildAnswer(writer, false);
                if (!writerResult) std::this_thread::sleep_for(2ms);
            }
            EXPECT_TRUE(writerResult) << "printed while its writer still had it open";
            printed.push_back(test::ReadAll(file));
            return true;
        };
        writer = test::StartAsUser(test::kFileOwner, [&] {
            const int fd = ::open(report.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) return 2;
            for (int line = 1; line <= kLines; ++line) {
                const std::string text = "Faktura radek " + std::to_string(line) + "\r\n";
                if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 3;
                if (line < kLines) std::this_thread::sleep_for(700ms);  // over three times SpyTimeout
            }
            return ::close(fd) == 0 ? 0 : 4;
        });
        const bool done = test::PumpUntil(
            [&] {
                if (!writerResult) writerResult = test::ChildAnswer(writer, false);
                return writerResult && !test::Exists(report);
            },
            60000);
        if (!writerResult) writerResult = test::ChildAnswer(writer);
        ASSERT_EQ(writerResult, 0);
        EXPECT_TRUE(done);
        EXPECT_EQ(printed, std::vector<std::string>{whole});
    }

    // The messages of the error list, one a line.
    std::string Errors() const {
        std::string text;
        if (const TfrmErrors* list = form ? form->ErrorList() : nullptr)
            for (int row = 0; row < list->RowCount(); ++row) text += list->Cell(row, 1) + "\n";
        return text;
    }

    test::ScratchFolder rooms, programs, data, runtime;
    // Claims and the journal of its own, shared with no other test that runs meanwhile.
    test::ScopedEnv runtimeFolder{"XDG_RUNTIME_DIR", runtime.Path()};
    test::FakeEngine engine;
    test::FakeStore store;
    OthersFilesCheck check;
    TMonitorPlatform platform{rooms.Path()};
    std::unique_ptr<TfrmSpoolgateMainForm> form;
};

TEST_F(FaultTableWriterEndToEnd, AWriterThatPausesIsNotPrintedInPart) {
    ASSERT_NO_FATAL_FAILURE(StartMonitor(300.0f));

    const std::string report = data / "p/KTISKU/SESTAVA.TXT";
    int writer = -1;
    std::vector<std::string> printed;
    engine.print = [&](const std::string& file) {
        EXPECT_EQ(writer, -1) << "printed while its writer still had it open";
        std::ifstream in(file, std::ios::binary);
        printed.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    };
    writer = ::open(report.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "Faktura 1\r\n", 11), 11);
    ASSERT_TRUE(test::PumpUntil(
        [&] { return check.writers && check.writers->State(report, 11) == TWriteState::Writing; }, 60000));

    // A pause of a second, over three times the settle time, while the passes keep looking.
    QElapsedTimer pause;
    pause.start();
    ASSERT_TRUE(test::PumpUntil([&] { return pause.elapsed() > 1000 && check.looks[report] >= 5; }, 60000));
    EXPECT_TRUE(engine.printed.empty());

    ASSERT_EQ(::write(writer, "Faktura 2\r\n", 11), 11);
    ::close(writer);
    writer = -1;
    EXPECT_TRUE(test::PumpUntil([&] { return !test::Exists(report); }, 60000));
    EXPECT_EQ(printed, std::vector<std::string>{"Faktura 1\r\nFaktura 2\r\n"});
}

// Another user makes thousands of files in a moment in the print folder and keeps none open
// (made read-only, or by mknod); then a third user's report comes a line at a time. The files
// nobody holds take no place in the watch, which still follows the report.
TEST_F(FaultTableWriterEndToEnd, AFloodOfFilesNobodyHoldsLeavesAThirdUsersReportWatched) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    // The flood is not printed (*.DAT), it only fills the folder.
    ASSERT_NO_FATAL_FAILURE(StartMonitor(200.0f, "*.TXT"));
    const std::string spool = data / "p/KTISKU/";
    ASSERT_EQ(::chmod(data.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(spool.c_str(), 01777), 0);

    ASSERT_EQ(test::RunAsUser(test::kOtherUser,
                              [&] {
                                  for (int i = 0; i < 4100; ++i) {
                                      const std::string name = spool + "F" + std::to_string(i) + ".DAT";
                                      if (i % 2 == 0) {
                                          if (::mknod(name.c_str(), S_IFREG | 0644, 0) != 0) return 2;
                                      } else {
                                          const int fd = ::open(name.c_str(), O_CREAT | O_RDONLY | O_CLOEXEC, 0644);
                                          if (fd < 0) return 3;
                                          ::close(fd);
                                      }
                                  }
                                  return 0;
                              }),
              0);
    ExpectAReportLineByLinePrintedWhole(spool);
}

// A colleague holds more files of his open in the print folder, read-only, than the watch's table
// has places, and keeps them open; then a third user's report comes a line at a time. His files
// fill only his share of the table: the report is still followed and printed whole, and the error
// list names whose files fill the table.
TEST_F(FaultTableWriterEndToEnd, ThousandsOfOpenFilesLeaveAThirdUsersReportWatched) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    constexpr int kHeld = static_cast<int>(TFileWriters::kDefaultLimit) + 4;
    // Descriptors enough for him (root may raise the limit his child takes along).
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_cur < kHeld + 64u) {
        limit.rlim_cur = kHeld + 64u;
        limit.rlim_max = std::max(limit.rlim_max, limit.rlim_cur);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    ASSERT_NO_FATAL_FAILURE(StartMonitor(200.0f, "*.TXT"));
    const std::string spool = data / "p/KTISKU/";
    ASSERT_EQ(::chmod(data.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(spool.c_str(), 01777), 0);

    // His files are not printed (*.DAT); he holds them until the end.
    test::HoldingAsUser colleague(test::kOtherUser, [&] {
        for (int i = 0; i < kHeld; ++i) {
            const std::string name = spool + "C" + std::to_string(i) + ".DAT";
            if (::open(name.c_str(), O_CREAT | O_RDONLY, 0644) < 0) return 2;
        }
        return 0;
    });
    const std::string last = spool + "C" + std::to_string(kHeld - 1) + ".DAT";
    ASSERT_TRUE(test::PumpUntil([&] { return test::Exists(last) || colleague.Failed(); }, 60000));
    ASSERT_FALSE(colleague.Failed());
    // Once the watch has seen his last file, his share is full.
    ASSERT_TRUE(test::PumpUntil([&] { return Errors().find(Utf8ToAnsi("uživatele")) != std::string::npos; }, 60000));

    ExpectAReportLineByLinePrintedWhole(spool);
    EXPECT_EQ(colleague.Release(), 0);
    EXPECT_NE(Errors().find(Utf8ToAnsi("souborů uživatele " + UserName(test::kOtherUser) + ":")), std::string::npos)
        << Errors();
}

}  // namespace
}  // namespace sg
