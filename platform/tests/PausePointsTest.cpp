// The tests' pause points: what a program does at one, in the form a build with the seam has and
// in the form the programs a user runs have.
#include "platform/spool/PausePoints.h"
#include "platform/spool/PausePoints_wait.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <optional>

namespace sg {
namespace {

using namespace std::chrono_literals;

class PausePoints : public ::testing::Test {
protected:
    // Runs the pause point "job-created" with the variable naming file; true when it came back
    // within the time given.
    template <bool SeamBuilt>
    bool ReturnsWithin(const std::string& file, std::chrono::milliseconds time) {
        const test::ScopedEnv pause("SPOOLGATE_PAUSE_AT", "job-created:" + file);
        pending_ = std::async(std::launch::async, [] { detail::PauseAtPoint<SeamBuilt>("job-created"); });
        return pending_.wait_for(time) == std::future_status::ready;
    }
    void TearDown() override {
        held_.reset();
        if (pending_.valid()) pending_.wait();
    }

    test::ScratchFolder scratch_{"pause"};
    std::string lock_ = (scratch_.Root() / "pause.lock").string();
    std::optional<test::HeldLock> held_{std::in_place, lock_};
    std::future<void> pending_;
};

// A build without the seam passes the point whatever the variable says.
TEST_F(PausePoints, WithoutTheSeamTheVariableIsIgnored) { EXPECT_TRUE(ReturnsWithin<false>(lock_, 2s)); }

TEST_F(PausePoints, WithTheSeamItWaitsForTheLockAndGoesOnOnceFree) {
    EXPECT_FALSE(ReturnsWithin<true>(lock_, 300ms));
    held_.reset();
    EXPECT_EQ(pending_.wait_for(10s), std::future_status::ready);
}

// Not a regular file: a FIFO nobody writes would hold the open itself.
TEST_F(PausePoints, WithTheSeamAFifoDoesNotHoldTheProgram) {
    const std::string fifo = (scratch_.Root() / "pause.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(ReturnsWithin<true>(fifo, 2s));
}

}  // namespace
}  // namespace sg
