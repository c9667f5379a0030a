#include "pdfwriter/AdvanceRuns.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

struct Expected {
    std::size_t start, end;
    double given;
    bool hasSpacing;
    double spacing;
};

void ExpectRuns(std::vector<double> natural, std::vector<double> given, std::vector<std::uint8_t> kind,
                std::vector<Expected> expected) {
    const auto runs = SplitAdvanceRuns(natural, given, kind);
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].Start, expected[i].start) << i;
        EXPECT_EQ(runs[i].End, expected[i].end) << i;
        EXPECT_NEAR(runs[i].Given, expected[i].given, 1e-9) << i;
        EXPECT_EQ(runs[i].HasSpacing, expected[i].hasSpacing) << i;
        if (expected[i].hasSpacing) {
            EXPECT_NEAR(runs[i].Spacing, expected[i].spacing, 1e-9) << i;
        }
    }
}

TEST(AdvanceRuns, RunsEndAtAChangeOfKindOrAtTheFirstCharacterTooFarOff) {
    // All close: one run, the difference of the first two spread over them.
    ExpectRuns({0.5, 0.5, 0.5}, {0.55, 0.55, 0.9}, {0, 0, 0}, {{0, 3, 2.0, true, 0.05}});
    // The third is too far off: it closes the run with it; the fourth starts a new one.
    ExpectRuns({0.5, 0.5, 0.5, 0.5}, {0.5, 0.6, 0.7, 0.5}, {0, 0, 0, 0},
               {{0, 3, 1.8, true, 0.05}, {3, 4, 0.5, false, 0}});
    // A change of kind ends a run; single characters get no spacing (no division by zero).
    ExpectRuns({0.5, 0.5, 0.5}, {0.6, 0.6, 0.6}, {1, 0, 1},
               {{0, 1, 0.6, false, 0}, {1, 2, 0.6, false, 0}, {2, 3, 0.6, false, 0}});
    ExpectRuns({}, {}, {}, {});
}

}  // namespace
}  // namespace sg
