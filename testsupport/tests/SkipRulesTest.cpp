#include "testsupport/ScopedEnv.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace sg::test {
namespace {

void WithoutZint() { SG_SKIP_MISSING_TOOL() << "zint is not installed"; }
void AsRootOnly() { SG_SKIP_AS_ROOT() << "root reads every file"; }

// What the skip helper reported, each result's type and message.
std::vector<std::pair<::testing::TestPartResult::Type, std::string>> Reported(const std::function<void()>& step) {
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        step();
    }
    std::vector<std::pair<::testing::TestPartResult::Type, std::string>> out;
    for (int i = 0; i < results.size(); ++i)
        out.emplace_back(results.GetTestPartResult(i).type(), results.GetTestPartResult(i).message());
    return out;
}

// A missing tool skips the test on a developer's machine; in scripts/test, which installs every
// tool, it fails the test.
TEST(SkipRules, AMissingToolFailsOnlyAStrictRun) {
    using Type = ::testing::TestPartResult::Type;
    const struct {
        const char* strict;
        Type outcome;
    } cases[] = {{nullptr, Type::kSkip}, {"0", Type::kSkip}, {"1", Type::kFatalFailure}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strict != nullptr ? c.strict : "unset");
        const ScopedEnv strict("SPOOLGATE_STRICT_SKIPS",
                               c.strict != nullptr ? std::optional<std::string>(c.strict) : std::nullopt);
        const auto results = Reported(&WithoutZint);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].first, c.outcome);
        EXPECT_NE(results[0].second.find("zint is not installed"), std::string::npos) << results[0].second;
    }
}

// As root in a strict run, what a test that needs another user reports: the outcome, with the
// text given in its message; nothing when the test does not run as root.
void ExpectAsRoot(::testing::TestPartResult::Type outcome, const char* text) {
    const ScopedEnv strict("SPOOLGATE_STRICT_SKIPS", "1");
    const auto results = Reported(&AsRootOnly);
    if (::geteuid() != 0) {
        EXPECT_TRUE(results.empty());
        return;
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, outcome);
    EXPECT_NE(results[0].second.find(text), std::string::npos) << results[0].second;
}

// A test whose name does not let the unprivileged run of scripts/test find it fails as root: no
// run would take it. (This test's own name lacks the mark.)
TEST(SkipRules, ATestForAnotherUserMustBeMarkedToSkipAsRoot) {
    ExpectAsRoot(::testing::TestPartResult::Type::kFatalFailure, "WithoutRoot");
}

TEST(SkipRules, AMarkedTestSkipsAsRootWithoutRoot) {
    ExpectAsRoot(::testing::TestPartResult::Type::kSkip, "other than root");
}

}  // namespace
}  // namespace sg::test
