#pragma once

// When a test may skip. A test skips for a tool that is not installed, or for a user it does not
// run as; scripts/test installs every tool (scripts/install-deps) and runs each test as the user
// it needs, so there, with SPOOLGATE_STRICT_SKIPS=1, such a skip is a failure: a test that no run
// takes must not pass unseen.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace sg::test {

// True in the runs of scripts/test (SPOOLGATE_STRICT_SKIPS=1).
inline bool StrictSkips() {
    const char* value = std::getenv("SPOOLGATE_STRICT_SKIPS");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// The mark in the name of a test that needs a user other than root: scripts/test runs the tests
// whose names hold it once more as an unprivileged user.
constexpr const char* kWithoutRootMark = "WithoutRoot";

inline bool CurrentTestIsMarkedWithoutRoot() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) return false;
    const auto has = [](const char* text) { return text != nullptr && std::strstr(text, kWithoutRootMark) != nullptr; };
    return has(info->test_suite_name()) || has(info->name());
}

// How a test that cannot run as root leaves a run as root: skipped when the test is marked (the
// unprivileged run takes it); a failure in a strict run when it is not, since no run would.
inline bool UnmarkedAsRootFails() { return StrictSkips() && !CurrentTestIsMarkedWithoutRoot(); }

inline ::testing::TestPartResult::Type OutcomeAsRoot() {
    return UnmarkedAsRootFails() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

inline const char* WhyAsRoot() {
    return UnmarkedAsRootFails() ? "no run of scripts/test takes this test: its name must hold WithoutRoot; "
                                 : "needs a user other than root: ";
}

}  // namespace sg::test

// Skips the test for a tool (program, font, Python module) that scripts/install-deps provides and
// that is not installed; fails in a strict run. Stream the reason after it, as after GTEST_SKIP():
//     if (!HaveZint()) SG_SKIP_MISSING_TOOL() << "zint is not installed";
#define SG_SKIP_MISSING_TOOL()                                                                                   \
    return GTEST_MESSAGE_("missing tool: ", ::sg::test::StrictSkips() ? ::testing::TestPartResult::kFatalFailure \
                                                                      : ::testing::TestPartResult::kSkip)

// Skips the test when it runs as root (who reads and writes every file); its name must hold
// "WithoutRoot", so that scripts/test runs it again as an unprivileged user.
#define SG_SKIP_AS_ROOT()   \
    if (::geteuid() != 0) { \
    } else                  \
        return GTEST_MESSAGE_(::sg::test::WhyAsRoot(), ::sg::test::OutcomeAsRoot())

// Skips the test when it does not run as root (it acts as another user); fails in a strict run,
// which runs every test as root but those marked "WithoutRoot": a test that cannot run there must
// not pass unseen.
#define SG_SKIP_NOT_ROOT()                                                                                     \
    return GTEST_MESSAGE_("needs root: ", ::sg::test::StrictSkips() ? ::testing::TestPartResult::kFatalFailure \
                                                                    : ::testing::TestPartResult::kSkip)
