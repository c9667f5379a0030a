#include "pdfwriter/document/AdvanceRuns.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sg {
namespace {

struct Expected {
    std::size_t start, end;
    bool hasSpacing;
    double spacing;
    bool moves;
    double given;
};

// Places the characters as a PDF viewer does: Tj advances by natural width plus spacing, Td moves
// from the start of the stretch. Every character must end up within tolerance of its given place.
void ExpectPlacedWithin(const std::vector<TAdvanceRun>& runs, const std::vector<double>& natural,
                        const std::vector<double>& given, const std::vector<std::uint8_t>& blank, double tolerance) {
    double stretch = 0, pen = 0, truth = 0;
    std::size_t next = 0;
    for (const TAdvanceRun& run : runs) {
        ASSERT_EQ(run.Start, next);
        for (std::size_t j = run.Start; j < run.End; ++j) {
            if (!blank[j]) { EXPECT_LE(std::fabs(pen - truth), tolerance + 1e-9) << "character " << j; }
            pen += natural[j] + (run.HasSpacing ? run.Spacing : 0);
            truth += given[j];
        }
        next = run.End;
        if (run.Moves) pen = stretch += run.Given;
    }
    EXPECT_EQ(next, natural.size());
}

void ExpectRuns(std::vector<double> natural, std::vector<double> given, std::vector<std::uint8_t> kind,
                double tolerance, std::vector<Expected> expected) {
    const std::vector<std::uint8_t> blank(natural.size(), 0);
    const auto runs = SplitAdvanceRuns(natural, given, kind, blank, tolerance);
    ExpectPlacedWithin(runs, natural, given, blank, tolerance);
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].Start, expected[i].start) << i;
        EXPECT_EQ(runs[i].End, expected[i].end) << i;
        EXPECT_EQ(runs[i].HasSpacing, expected[i].hasSpacing) << i;
        if (expected[i].hasSpacing) { EXPECT_NEAR(runs[i].Spacing, expected[i].spacing, 1e-9) << i; }
        EXPECT_EQ(runs[i].Moves, expected[i].moves) << i;
        if (expected[i].moves) { EXPECT_NEAR(runs[i].Given, expected[i].given, 1e-9) << i; }
    }
}

TEST(AdvanceRuns, StretchesKeepEveryCharacterNearItsPlace) {
    // All close: one stretch; the last character's advance costs nothing.
    ExpectRuns({0.5, 0.5, 0.5}, {0.55, 0.55, 0.9}, {0, 0, 0}, 0.05, {{0, 3, true, 0.05, false, 0}});
    // A wide gap (a tab) after the third character: it closes its stretch, which moves on.
    ExpectRuns({0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, {0.5, 0.5, 3.0, 0.5, 0.5, 0.5}, {0, 0, 0, 0, 0, 0}, 0.05,
               {{0, 3, true, 0, true, 4.0}, {3, 6, true, 0, false, 0}});
    // A change of kind changes the font only: the pieces share the stretch and its spacing.
    ExpectRuns({0.5, 0.5, 0.5}, {0.6, 0.6, 0.6}, {1, 0, 1}, 0.05,
               {{0, 1, true, 0.1, false, 0}, {1, 2, true, 0.1, false, 0}, {2, 3, true, 0.1, false, 0}});
    // A proportional face in fixed cells strays at once: stretches of two.
    ExpectRuns({0.2, 0.8, 0.2, 0.8}, {0.5, 0.5, 0.5, 0.5}, {0, 0, 0, 0}, 0.05,
               {{0, 2, true, 0.3, true, 1.0}, {2, 4, true, 0.3, false, 0}});
    // A lone character needs no spacing (no division by zero).
    ExpectRuns({0.5}, {0.7}, {0}, 0.05, {{0, 1, false, 0, false, 0}});
    ExpectRuns({}, {}, {}, 0.05, {});
}

TEST(AdvanceRuns, GridTextAtWholeDeviceUnitsIsOneStretch) {
    // Cells of 7.87 units cut to whole units, glyphs 7 units wide, 16 units to the em; a skipped
    // blank gets what its neighbour's glyph leaves of two cells. The cells come out 7, 8 or 9
    // wide, which must not break the line (a viewer extracting text sees a gap, and splits a
    // word, wherever a stretch ends).
    const double em = 16;
    const auto cell = [](int k) { return std::floor(3.4 + k * 7.87); };
    std::vector<double> natural, given;
    for (int k = 0; k < 120; ++k) {
        natural.push_back(7 / em);
        given.push_back((cell(k + 1) - cell(k)) / em);
    }
    for (int k = 4; k + 2 < 120; k += 6) {
        given[k] = 7 / em;
        given[k + 1] = (cell(k + 2) - cell(k) - 7) / em;
    }
    std::vector<std::uint8_t> blank(natural.size(), 0);
    for (int k = 4; k + 2 < 120; k += 6) blank[k + 1] = 1;
    const std::vector<std::uint8_t> kind(natural.size(), 0);
    const auto runs = SplitAdvanceRuns(natural, given, kind, blank, 1 / em);
    ExpectPlacedWithin(runs, natural, given, blank, 1 / em);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].Spacing, 0.87 / em, 0.01 / em);
}

TEST(AdvanceRuns, UnevenAdvancesAreAlwaysPlacedWithinTolerance) {
    // Deterministic mixes of jitter, gaps and kinds; only the placement is checked.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        unsigned state = seed;
        const auto random = [&state] { return (state = state * 1103515245u + 12345u) >> 16 & 0x7fff; };
        std::vector<double> natural, given;
        std::vector<std::uint8_t> kind, blank;
        const int n = static_cast<int>(random() % 60);
        for (int k = 0; k < n; ++k) {
            natural.push_back(0.3 + (random() % 50) / 100.0);
            given.push_back(random() % 10 == 0 ? 2.5 : 0.5 + (random() % 20) / 100.0);
            kind.push_back(static_cast<std::uint8_t>(random() % 4 == 0));
            blank.push_back(static_cast<std::uint8_t>(random() % 5 == 0));
        }
        ExpectPlacedWithin(SplitAdvanceRuns(natural, given, kind, blank, 0.05), natural, given, blank, 0.05);
    }
}

}  // namespace
}  // namespace sg
