// A real scheduler with a queue that has a driver (a PPD) hangs (stopped): it takes connections and
// answers nothing. On the real Spoolgate program, with a folder that prints on that queue and one
// that makes PDFs: only the queue's own files wait, the other folder's PDF is made meanwhile, the
// cause is said as it is, -U ends the monitor at once, and once the scheduler answers again the
// file prints, exactly once.
#include "testsupport/ChildProcess.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/MonitorProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SkipRules.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

// Generous: a loaded machine, and a pass every second.
constexpr auto kHungWait = 60s;
constexpr const char* kHungQueue = "Office_Laser";
// The scheduler's silence limit for the run: short, but well beyond the monitor's patience with a
// call (2 s), so that what happens before the silence is said shows that the pass went on.
const std::pair<std::string, std::string> kHungLimit{"SPOOLGATE_CUPS_SILENCE_SECONDS", "6"};
constexpr const char* kHungSilence = "neodpověděl do 6 s";

std::size_t LinesSaying(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) count += line.find(part) != std::string::npos;
    return count;
}

class FaultTableHungScheduler : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty())
            SG_SKIP_MISSING_TOOL() << why;
        cups_ = std::make_unique<test::CupsTestServer>();
        cups_->AddPpdQueue(kHungQueue, fs::path(SG_SOURCE_DIR) / "platform/tests/data/office-laser.ppd");
        // "prodej" prints on the queue, "sklad" into PDFs; a pass every second.
        installation_.WriteSettings(kHungQueue, 1, {{"sklad", ""}});
    }
    void TearDown() override {
        if (cups_) cups_->Resume();
        monitor_.Kill();
        if (HasFailure()) scratch_.Keep();
    }

    void Start() {
        monitor_.Start({kHungLimit});
        ASSERT_TRUE(monitor_.WaitWatching(kHungWait)) << Errors();
    }
    fs::path Drop(const std::string& folder, const std::string& name) const {
        const fs::path spool = installation_.Spool(folder, name);
        std::ofstream(spool, std::ios::binary) << "Faktura " << name << "\r\n\x0c";
        return spool;
    }
    // The jobs that reached the queue's backend, and whether one of them holds the text.
    std::size_t Printed() const { return cups_->CapturedJobIds(kHungQueue).size(); }
    std::size_t PrintedWith(const std::string& text) const {
        std::size_t count = 0;
        for (const int id : cups_->CapturedJobIds(kHungQueue))
            count += cups_->WaitForJob(kHungQueue, id).data.find(text) != std::string::npos;
        return count;
    }
    std::size_t Pdfs() const {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(installation_.PdfFolder())) {
            const std::string name = entry.path().filename().string();
            count += name[0] != '.' && (name.ends_with(".pdf") || name.ends_with(".PDF"));
        }
        return count;
    }
    std::string Errors() const { return monitor_.Errors(); }

    // A short name: the message layer's socket lives under it, and socket names are short.
    test::ScratchFolder scratch_{"hung"};
    test::MonitorInstallation installation_{scratch_.Root(), {"prodej", "sklad"}};
    std::unique_ptr<test::CupsTestServer> cups_;
    test::MonitorProcess monitor_{installation_, SG_SPOOLGATE_PROGRAM};
};

TEST_F(FaultTableHungScheduler, OnlyItsOwnFilesWaitAndEachPrintsOnceItAnswers) {
    Start();
    // The main road first: the monitor has met the queue and its driver.
    const fs::path first = Drop("prodej", "PRVNI.TXT");
    ASSERT_TRUE(WaitUntil([&] { return !fs::exists(first) && Printed() == 1; }, kHungWait)) << Errors();

    cups_->Pause();
    const fs::path invoice = Drop("prodej", "FAKTURA.TXT");
    std::this_thread::sleep_for(200ms);  // its job asks the scheduler first
    const fs::path letter = Drop("sklad", "DOPIS.TXT");
    // The other folder's PDF is made while the invoice waits, before its wait has ended.
    ASSERT_TRUE(WaitUntil([&] { return Pdfs() == 1 && !fs::exists(letter); }, kHungWait)) << Errors();
    EXPECT_EQ(Errors().find(invoice.string()), std::string::npos) << "the PDF waited for the scheduler\n" << Errors();
    // The cause as it is, never a printer said to be missing.
    ASSERT_TRUE(WaitUntil([&] { return Errors().find(kHungSilence) != std::string::npos; }, kHungWait)) << Errors();
    EXPECT_EQ(Errors().find("není nainstalována"), std::string::npos) << Errors();
    EXPECT_TRUE(fs::exists(invoice));
    EXPECT_EQ(Printed(), 1u);

    // The scheduler answers again: the same monitor prints the invoice, once, and said it once.
    cups_->Resume();
    ASSERT_TRUE(WaitUntil([&] { return !fs::exists(invoice) && Printed() == 2; }, kHungWait))
        << "spool file there: " << fs::exists(invoice) << ", printed " << Printed() << "\n"
        << Errors() << cups_->LogTail();
    EXPECT_EQ(PrintedWith("FAKTURA.TXT"), 1u);
    EXPECT_EQ(LinesSaying(Errors(), kHungSilence), 1u) << Errors();

    // -U while a job waits for the hung scheduler: the monitor ends within a second (here loosely,
    // for a loaded machine, but far below the scheduler's limit), and the file stays.
    cups_->Pause();
    const fs::path second = Drop("prodej", "DRUHA.TXT");
    std::this_thread::sleep_for(1s);  // seen, and its job asks
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(monitor_.Stop(kHungWait).has_value()) << Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 3s) << "-U waited for the scheduler";
    EXPECT_TRUE(fs::exists(second));

    cups_->Resume();
    Start();
    ASSERT_TRUE(WaitUntil([&] { return !fs::exists(second) && Printed() == 3; }, kHungWait)) << Errors();
    EXPECT_EQ(PrintedWith("DRUHA.TXT"), 1u);
    EXPECT_EQ(Printed(), 3u);
}

// With "ExternalPrint" each file goes to a Jobfeed of its own. A scheduler that cannot be asked has
// not lost the folder's printer: that Jobfeed gets the folder's queue (never the main settings'
// printer, here the internal PDF writer, which would make a PDF of a file meant for the queue),
// says why it cannot print, and the file prints on its queue once the scheduler answers.
TEST_F(FaultTableHungScheduler, ExternalPrintWaitsForTheQueueAndPrintsNowhereElse) {
    // "prodej" prints on the queue, the main settings' printer is the internal PDF writer.
    const fs::path settings = installation_.WriteSettings("", 1, {{"prodej", kHungQueue}});
    std::string text = test::ReadAll(settings.string());
    text.replace(text.find("[Paths]"), 0, "ExternalPrint=1\r\n\r\n");
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    Start();

    cups_->Pause();
    const fs::path invoice = Drop("prodej", "FAKTURA.TXT");
    // Its Jobfeed asked the queue and said why it could not print.
    ASSERT_TRUE(WaitUntil([&] { return Errors().find(kHungSilence) != std::string::npos; }, kHungWait)) << Errors();
    EXPECT_TRUE(fs::exists(invoice));
    EXPECT_EQ(Pdfs(), 0u) << "the file meant for the queue became a PDF\n" << Errors();

    cups_->Resume();
    ASSERT_TRUE(WaitUntil([&] { return !fs::exists(invoice) && Printed() == 1; }, kHungWait))
        << "spool file there: " << fs::exists(invoice) << ", printed " << Printed() << "\n"
        << Errors() << cups_->LogTail();
    EXPECT_EQ(PrintedWith("FAKTURA.TXT"), 1u);
    EXPECT_EQ(Pdfs(), 0u);
}

}  // namespace
}  // namespace sg
