// The monitor with its real folder watch and readiness check, over a spool file whose openers it
// cannot ask (as another user's file in a shared folder): a writer that pauses in the middle of its
// report, far longer than any settle time, gets it printed whole once it closes it, and only once.
#include "monitor/app/TfrmSpoolgateMainForm.h"

#include "monitor/tests/MonitorFakes.h"
#include "platform/spool/TFileWriters.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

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
};

TEST_F(FaultTableWriterEndToEnd, AWriterThatPausesIsNotPrintedInPart) {
    test::ScratchFolder rooms, programs, data;
    data.MakeDir("p/KTISKU");
    test::FakeEngine engine;
    test::FakeStore store;
    TPathRec path;
    path.Path = data / "p";
    path.Status = 1;
    store.settings.Paths = {path};
    store.settings.Delay = 0.1f;         // passes all through the pause
    store.settings.SpyTimeout = 300.0f;  // the settle time where nobody can tell
    OthersFilesCheck check;
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm::TOptions options;
    options.ProgramFolder = programs.Path();
    TfrmSpoolgateMainForm form(platform, engine, store, check, options);
    form.StartForm();
    // The folder and its "KTISKU/" watched, so that the watch sees the writer from its start.
    ASSERT_TRUE(test::PumpUntil([] { return test::InotifyWatchCount(::getpid()) >= 2; }, 60000));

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

}  // namespace
}  // namespace sg
