/*
 * Tests the process-wide wait counter. StartWait and StopWait nest, and the host given to
 * SetWaitCursorHost shows the cursor only when the count leaves 0. It restores the cursor when the
 * count returns to 0, or at once on a forced stop.
 */
#include "base/process/WaitCursor.h"

#include <gtest/gtest.h>

#include <string>

namespace sg {
namespace {

// Logs each host call in order, so a test can see how often the cursor was shown and restored.
class RecordingHost : public IWaitCursorHost {
public:
    void ShowWaitCursor() override { log += "show "; }
    void RestoreCursor() override { log += "restore "; }
    std::string log;
};

class WaitCursor : public ::testing::Test {
protected:
    void SetUp() override { SetWaitCursorHost(&host); }
    void TearDown() override {
        while (WaitCounter() > 0) StopWait();
        SetWaitCursorHost(nullptr);
    }
    RecordingHost host;
};

TEST_F(WaitCursor, OnlyTheOutermostPairShowsAndRestores) {
    {
        TWaitScope outer;
        TWaitScope inner;
        EXPECT_EQ(WaitCounter(), 2);
    }
    EXPECT_EQ(WaitCounter(), 0);
    EXPECT_EQ(host.log, "show restore ");
}

TEST_F(WaitCursor, StopAtZeroDoesNothing) {
    StopWait(false);
    StopWait(true);
    EXPECT_EQ(WaitCounter(), 0);
    EXPECT_EQ(host.log, "");
}

TEST_F(WaitCursor, ForceRestoresAtOnceButCountsDownByOne) {
    StartWait();
    StartWait();
    StartWait();
    // A forced stop restores the cursor at once, while the count only goes from 3 to 2.
    StopWait(true);
    EXPECT_EQ(host.log, "show restore ");
    EXPECT_EQ(WaitCounter(), 2);
    StopWait();
    StopWait();  // the cursor is already back: it is not restored twice
    EXPECT_EQ(host.log, "show restore ");
    // Once the count is back at 0, a new StartWait shows the cursor again.
    StartWait();
    EXPECT_EQ(host.log, "show restore show ");
}

}  // namespace
}  // namespace sg
