// The real monitor while a queue of the tests' private CUPS refuses jobs (cupsreject): the queue is
// asked again once per pause, not once per file that waits for it; an invoice into another folder
// becomes its PDF meanwhile; once the queue takes jobs again, every file prints once, in the order
// it arrived.
#include "testsupport/CupsTestServer.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/MonitorProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SkipRules.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

constexpr const char* kRefusingQueue = "Kasa";
constexpr int kFiles = 20;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(RefusingQueueEndToEnd, IsAskedOncePerPauseAndEveryFileGoesOnceItTakesJobs) {
    if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::ScratchFolder scratch("rfq");
    test::CupsTestServer cups;
    cups.AddRawQueue(kRefusingQueue);
    cups.RejectJobs(kRefusingQueue);
    test::MonitorInstallation installation(scratch.Root(), {"sklad", "prodej"});
    installation.WriteSettings("", 60, {{"sklad", kRefusingQueue}});
    installation.AddToEnvironment("CUPS_SERVER", cups.Address());
    test::MonitorProcess monitor(installation, SG_SPOOLGATE_PROGRAM);
    monitor.Start();
    ASSERT_TRUE(monitor.WaitWatching(60s)) << monitor.Errors();
    // The scheduler's own account of the job requests it answered.
    const auto asked = [&] { return Count(test::ReadAll(cups.Root() / "log/access_log"), "Create-Job"); };
    const auto refused = [&] { return Count(monitor.Errors(), "nepřijala tiskovou úlohu"); };

    std::vector<std::string> titles;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "S" + std::to_string(100 + i) + ".TXT";
        std::ofstream(installation.Spool("sklad", name), std::ios::binary) << "Skladova karta " << i << "\r\n\x0c";
        titles.push_back(installation.Spool("sklad", name).string());
    }
    ASSERT_TRUE(WaitUntil([&] { return refused() >= kFiles; }, 60s)) << monitor.Errors();
    const std::size_t before = asked();
    EXPECT_GE(before, 1u);

    // An invoice into the other folder meanwhile.
    std::ofstream(installation.Spool("prodej", "FAKTURA.TXT"), std::ios::binary) << "Faktura 2026/1\r\n\x0c";
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(installation.PdfFolder() / "FAKTURA.PDF"); }, 30s))
        << monitor.Errors();

    // Pauses of 2 s, then 4 s: in 7 s the queue is asked twice (three times on a slow start), not
    // again and again for each of the files.
    std::this_thread::sleep_for(7s);
    EXPECT_LE(asked() - before, 3u) << test::ReadAll(cups.Root() / "log/access_log");
    EXPECT_EQ(refused(), static_cast<std::size_t>(kFiles)) << monitor.Errors();  // each said once

    cups.AcceptJobs(kRefusingQueue);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return cups.CapturedJobIds(kRefusingQueue).size() >= static_cast<std::size_t>(kFiles) &&
                   fs::is_empty(installation.Root() / "sklad/KTISKU");
        },
        90s))
        << cups.CapturedJobIds(kRefusingQueue).size() << " printed\n"
        << monitor.Errors();
    std::vector<std::string> printed;
    for (const int id : cups.CapturedJobIds(kRefusingQueue))
        printed.push_back(cups.WaitForJob(kRefusingQueue, id).title);
    EXPECT_EQ(printed, titles);
    EXPECT_TRUE(monitor.Stop(60s).has_value());
}

}  // namespace
}  // namespace sg
