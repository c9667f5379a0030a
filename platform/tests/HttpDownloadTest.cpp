// The HTTPS download against a loopback server with a certificate of its own.
#include "platform/mail/HttpDownload.h"

#include "base/text/Ansi.h"
#include "testsupport/LoopbackHttps.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace sg {
namespace {

using TStatus = THttpDownloadResult::TStatus;

// Each test gets a loopback HTTPS server that serves data.bin, a scratch folder, and options that
// trust only the server's own certificate authority.
class HttpDownload : public ::testing::Test {
protected:
    void SetUp() override {
        // The 300000-byte body holds zeros and high bytes. Every seventh byte is the low byte of
        // its index, so byte 14 is 14 and byte 259 is 3. A byte-for-byte comparison then catches
        // text-mode writing or a stop at the first NUL.
        body_ = std::string(300000, 'x');
        for (std::size_t i = 0; i < body_.size(); i += 7) body_[i] = static_cast<char>(i);
        // Written in binary so the served file equals body_ exactly.
        std::ofstream(server_.Root() + "data.bin", std::ios::binary) << body_;
        // Downloads succeed only through this CA file; the failure cases clear it to make the
        // certificate untrusted.
        options_.CaFile = server_.CaFile();
    }
    // The folder holds the target alone: no part file was left.
    int EntriesIn(const std::string& folder) const {
        // Counts every entry, hidden ones included, so a leftover part file raises the count.
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
        return n;
    }

    test::LoopbackHttps server_;
    test::ScratchFolder scratch_{"download"};
    THttpDownloadOptions options_;
    std::string body_;
};

TEST_F(HttpDownload, FetchesTheWholeFileWithProgressIntoANewFolder) {
    // The "new" folder does not exist yet, so the download must create it.
    const std::string target = scratch_.Path() + "new/data.bin";
    int lastPercent = -1, pumps = 0;
    // The percent must never go down between calls; returning false lets the download go on.
    options_.Pump = [&](int percent) {
        ++pumps;
        EXPECT_GE(percent, lastPercent);
        lastPercent = percent;
        return false;
    };
    const THttpDownloadResult got = FTPFileReceive(server_.Url("/data.bin"), target, options_);
    ASSERT_TRUE(got.Ok()) << got.Error;
    EXPECT_EQ(got.HttpCode, 200);
    EXPECT_EQ(test::ReadAll(target), body_);
    EXPECT_EQ(test::ModeOf(target), 0600u);
    EXPECT_GT(pumps, 0);
    // One entry means the target alone, with no temporary file next to it.
    EXPECT_EQ(EntriesIn(scratch_.Path() + "new"), 1);
}

// Every failure keeps the file that was there and leaves no part of the new one.
TEST_F(HttpDownload, FailuresKeepTheOldFileAndLeaveNoPart) {
    // One failure each: maxBytes 1000 is far below the 300000-byte body, and cancel makes the pump
    // ask to stop.
    struct Case {
        const char* name;
        std::string url;
        bool trustServer;
        std::int64_t maxBytes;
        bool cancel;
        TStatus status;
    } cases[] = {
        {"404", server_.Url("/missing.bin"), true, 0, false, TStatus::NotFound},
        {"certificate not trusted", server_.Url("/data.bin"), false, 0, false, TStatus::Failed},
        {"plain http", "http://127.0.0.1:1/data.bin", true, 0, false, TStatus::Failed},
        {"server down", test::LoopbackHttps::DeadUrl("/data.bin"), true, 0, false, TStatus::Failed},
        {"larger than allowed", server_.Url("/data.bin"), true, 1000, false, TStatus::TooLarge},
        {"stopped", server_.Url("/data.bin"), true, 0, true, TStatus::Cancelled},
        {"empty address", "", true, 0, false, TStatus::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own old file named after it, so the folder ends with exactly one
        // file per case.
        const std::string target = scratch_.Write(std::string("old-") + c.name, "old contents");
        THttpDownloadOptions o = options_;
        if (!c.trustServer) o.CaFile.clear();
        o.MaxBytes = c.maxBytes;
        // The lambda captures c by reference; a true return stops the download at the first pump.
        o.Pump = [&](int) { return c.cancel; };
        const THttpDownloadResult got = FTPFileReceive(c.url, target, o);
        EXPECT_EQ(got.Status, c.status) << got.Error;
        EXPECT_FALSE(got.Error.empty());
        // What went wrong in the user's words, never the library's English.
        EXPECT_EQ(got.Error.find("Operation"), std::string::npos) << got.Error;
        EXPECT_EQ(got.Error.find("SSL"), std::string::npos) << got.Error;
        EXPECT_EQ(test::ReadAll(target), "old contents");
    }
    // Seven is the number of cases; any part file left behind would raise it.
    EXPECT_EQ(EntriesIn(scratch_.Path()), 7);
}

TEST_F(HttpDownload, AStalledServerTimesOutWhileThePumpRuns) {
    // The /stall/ path never answers, so only the 1000 ms stall limit ends the download, well
    // inside the 5 s bound below.
    options_.StallTimeoutMs = 1000;
    int pumps = 0;
    options_.Pump = [&](int) {
        ++pumps;
        return false;
    };
    const auto start = std::chrono::steady_clock::now();
    const THttpDownloadResult got = FTPFileReceive(server_.Url("/stall/x"), scratch_.Path() + "x", options_);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(got.Status, TStatus::Failed);
    // Error is in the ANSI code page, so it is converted before being compared with the UTF-8
    // literal.
    EXPECT_EQ(AnsiToUtf8(got.Error), "Soubor ze serveru nelze stáhnout: server neodpověděl v časovém limitu.");
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_GT(pumps, 10);  // about every 50 ms
    // A timed-out download leaves no target file at all.
    EXPECT_FALSE(test::Exists(scratch_.Path() + "x"));
}

}  // namespace
}  // namespace sg
