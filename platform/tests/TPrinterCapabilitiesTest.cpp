/*
 * Checks how a print queue's attributes become a printer description and how that description is
 * read back. DescribeQueue turns the queue's media names and paper sources into numbered papers
 * and bins, and folds the queue's defaults into a device mode. DevModeJobOptions and
 * PageGeometryOf then read a device mode against that description to give job options or a page
 * measured in printer dots. Standard names keep fixed constants, and other names get numbers that
 * depend only on the name. The paper table must map numbers to names and back.
 */
#include "platform/printing/TPrinterCapabilities.h"

#include "platform/printing/PaperBins.h"
#include "platform/printing/PaperSizes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sg {
namespace {

// Sizes are in hundredths of a millimetre, so A4 is 21000 by 29700. The margins stay at their
// defaults, which the page test shows produce no offset.
TQueueMedia Media(const std::string& name, int width = 0, int length = 0) {
    TQueueMedia m;
    m.media = name;
    m.width = width;
    m.length = length;
    return m;
}

// Gives -1 rather than 0 for a media that was not described, so a miss is told apart from the 0
// the table lookups return for a name they do not know.
int PaperId(const TPrinterCapabilities& caps, const std::string& media) {
    for (const auto& p : caps.papers) {
        if (p.media.media == media) return p.id;
    }
    return -1;
}

// The same search over the bins by source keyword, also -1 on a miss.
int BinId(const TPrinterCapabilities& caps, const std::string& source) {
    for (const auto& b : caps.bins) {
        if (b.source == source) return b.id;
    }
    return -1;
}

TEST(TPrinterCapabilities, StandardSizesAndSourcesKeepTheirWindowsNumbers) {
    TQueueAttributes q;
    q.media = {Media("iso_a4_210x297mm"), Media("na_letter_8.5x11in"), Media("iso_dl_110x220mm")};
    q.sources = {{"auto", ""}, {"top", ""}, {"bottom", ""}, {"manual", ""}, {"tray-3", ""}};
    const TPrinterCapabilities caps = DescribeQueue(q);
    EXPECT_EQ(PaperId(caps, "iso_a4_210x297mm"), kPaperA4);
    EXPECT_EQ(PaperId(caps, "na_letter_8.5x11in"), kPaperLetter);
    // A standard size with no named constant still gets its fixed table number, not one from the
    // queue range.
    EXPECT_EQ(PaperId(caps, "iso_dl_110x220mm"), 27);
    EXPECT_EQ(BinId(caps, "auto"), kBinAuto);
    EXPECT_EQ(BinId(caps, "top"), kBinUpper);
    EXPECT_EQ(BinId(caps, "bottom"), kBinLower);
    EXPECT_EQ(BinId(caps, "manual"), kBinManual);
    // A numbered tray keyword maps to the first-tray constant plus its number.
    EXPECT_EQ(BinId(caps, "tray-3"), kBinFirstTray + 3);
    // Without a driver's name, the keyword stands for it.
    EXPECT_EQ(caps.bins[0].name, "auto");
}

// The second queue lists the same nonstandard names in another order, adds a standard size and an
// extra source, and the numbers must still match.
TEST(TPrinterCapabilities, OtherNumbersDoNotDependOnTheDriversOrder) {
    TQueueAttributes one;
    one.media = {Media("oe_photo_4x6in"), Media("om_card_85x54mm")};
    one.sources = {{"drawer", ""}, {"side", ""}};
    TQueueAttributes other;
    other.media = {Media("om_card_85x54mm"), Media("iso_a4_210x297mm"), Media("oe_photo_4x6in")};
    other.sources = {{"side", ""}, {"by-pass-tray", ""}, {"drawer", ""}};
    const TPrinterCapabilities a = DescribeQueue(one);
    const TPrinterCapabilities b = DescribeQueue(other);
    for (const char* media : {"oe_photo_4x6in", "om_card_85x54mm"}) {
        SCOPED_TRACE(media);
        EXPECT_EQ(PaperId(a, media), PaperId(b, media));
        // These numbers fall in the half-open range from kFirstQueueNumber to kFirstQueueNumber +
        // kQueueNumberCount.
        EXPECT_GE(PaperId(a, media), kFirstQueueNumber);
        EXPECT_LT(PaperId(a, media), kFirstQueueNumber + kQueueNumberCount);
    }
    EXPECT_NE(PaperId(a, "oe_photo_4x6in"), PaperId(a, "om_card_85x54mm"));
    EXPECT_EQ(BinId(a, "drawer"), BinId(b, "drawer"));
    EXPECT_EQ(BinId(a, "side"), BinId(b, "side"));
    EXPECT_NE(BinId(a, "drawer"), BinId(a, "side"));
}

TEST(TPrinterCapabilities, ASizeListedTwiceIsOnePaper) {
    TQueueAttributes q;
    q.media = {Media("iso_a4_210x297mm"), Media("iso_a4_210x297mm"), Media("iso_a5_148x210mm")};
    // Duplicates collapse by media name, so three entries give two papers.
    EXPECT_EQ(DescribeQueue(q).papers.size(), 2u);
}

// Each default the queue names sets both its value and its field bit. Here landscape becomes
// kDmOrientLandscape and two-sided-short-edge becomes kDmDupHorizontal.
TEST(TPrinterCapabilities, DefaultsBecomeTheDriversDeviceMode) {
    TQueueAttributes q;
    q.media = {Media("iso_a4_210x297mm"), Media("iso_a5_148x210mm")};
    q.sources = {{"auto", ""}, {"bottom", ""}};
    q.duplex = true;
    q.defaultMedia = "iso_a5_148x210mm";
    q.defaultSource = "bottom";
    q.defaultSides = "two-sided-short-edge";
    q.defaultLandscape = true;
    const TPrinterCapabilities caps = DescribeQueue(q);
    EXPECT_EQ(caps.defaults, (TDevMode{kDmOrientation | kDmPaperSize | kDmDefaultSource | kDmDuplex, kDmOrientLandscape,
                                       kPaperA5, kBinLower, kDmDupHorizontal}));
    EXPECT_EQ(caps.resolution, 600);  // the queue did not say

    // A raw queue offers nothing: only the orientation has a value.
    const TPrinterCapabilities raw = DescribeQueue(TQueueAttributes{});
    EXPECT_EQ(raw.defaults, (TDevMode{kDmOrientation, kDmOrientPortrait, 0, 0, 0}));
}

// The two descriptions differ only in the duplex flag, so the cases can show how that flag gates
// the sides option.
TEST(TPrinterCapabilities, DeviceModeBecomesJobOptions) {
    TQueueAttributes q;
    q.media = {Media("iso_a4_210x297mm", 21000, 29700)};
    q.sources = {{"tray-2", ""}};
    q.duplex = true;
    const TPrinterCapabilities duplex = DescribeQueue(q);
    q.duplex = false;
    const TPrinterCapabilities simplex = DescribeQueue(q);
    const std::uint32_t all = kDmOrientation | kDmPaperSize | kDmDefaultSource | kDmDuplex;
    const int tray2 = kBinFirstTray + 2;
    using Options = std::vector<TJobOption>;
    struct Case {
        const char* what;
        TDevMode devMode;
        const TPrinterCapabilities& caps;
        Options expected;
    };
    // Options come out in a fixed order: media, media-col, sides, orientation-requested. A value
    // counts only when its field bit is set. A paper or bin the description lacks is dropped.
    // Media-col holds the paper's size only when the paper bit is set, as in the bin-alone case.
    // Two-sided requests are dropped on a one-sided queue, while one-sided is kept. Landscape
    // gives "4" and portrait "3".
    const Case cases[] = {
        {"everything",
         {all, kDmOrientLandscape, kPaperA4, tray2, kDmDupVertical},
         duplex,
         {{"media", "iso_a4_210x297mm"},
          {"media-col", "{media-size={x-dimension=21000 y-dimension=29700} media-source=tray-2}"},
          {"sides", "two-sided-long-edge"},
          {"orientation-requested", "4"}}},
        {"short edge", {kDmDuplex, 0, 0, 0, kDmDupHorizontal}, duplex, {{"sides", "two-sided-short-edge"}}},
        {"two sides on a one-sided queue", {kDmDuplex, 0, 0, 0, kDmDupVertical}, simplex, {}},
        {"one side",
         {kDmDuplex | kDmOrientation, kDmOrientPortrait, 0, 0, kDmDupSimplex},
         simplex,
         {{"sides", "one-sided"}, {"orientation-requested", "3"}}},
        {"a paper and a bin the queue does not have", {kDmPaperSize | kDmDefaultSource, 0, kPaperA5, 3, 0}, duplex, {}},
        {"a bin alone", {kDmDefaultSource, 0, kPaperA4, tray2, 0}, duplex, {{"media-col", "{media-source=tray-2}"}}},
        {"values without their bits", {0, kDmOrientLandscape, kPaperA4, tray2, kDmDupVertical}, duplex, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DevModeJobOptions(c.devMode, c.caps), c.expected);
    }
}

TEST(TPrinterCapabilities, PageAtThePrintersResolution) {
    TQueueAttributes q;
    // The expected values read as resolution, page width and height, left and top offset, and
    // printable width and height, all in dots.
    TQueueMedia a4 = Media("iso_a4_210x297mm", 21000, 29700);
    a4.left = 500;  // asymmetric, to show where each margin goes
    a4.bottom = 1000;
    a4.right = 250;
    a4.top = 750;
    q.media = {a4, Media("na_letter_8.5x11in", 21590, 27940)};
    q.defaultMedia = "na_letter_8.5x11in";
    q.resolution = 300;
    const TPrinterCapabilities caps = DescribeQueue(q);
    struct Case {
        const char* what;
        TDevMode devMode;
        TPageGeometry expected;
    };
    // At 300 dpi one hundredth of a millimetre is 300 / 2540 of a dot, rounded. A4's 21000 gives
    // 2480 and its 29700 gives 3508. The 500 left margin gives 59 and the 750 top gives 89. The
    // printable width 21000 - 500 - 250 = 20250 gives 2392. In landscape the page turns, so the
    // 1000 bottom margin becomes the left offset of 118. An A3 the queue lacks falls back to the
    // default letter size, 2550 by 3300.
    const Case cases[] = {
        {"portrait",
         {kDmPaperSize | kDmOrientation, kDmOrientPortrait, kPaperA4, 0, 0},
         {300, 2480, 3508, 59, 89, 2392, 3301}},
        {"landscape",
         {kDmPaperSize | kDmOrientation, kDmOrientLandscape, kPaperA4, 0, 0},
         {300, 3508, 2480, 118, 59, 3301, 2392}},
        {"a paper the queue lacks: its default",
         {kDmPaperSize, 0, kPaperA3, 0, 0},
         {300, 2550, 3300, 0, 0, 2550, 3300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PageGeometryOf(c.devMode, caps), c.expected);
    }
    // A queue that says nothing: A4 at 600 dpi.
    EXPECT_EQ(PageGeometryOf(TDevMode{}, DescribeQueue(TQueueAttributes{})),
              (TPageGeometry{600, 4961, 7016, 0, 0, 4961, 7016}));
}

TEST(TPrinterCapabilities, PaperNumbersMapBothWays) {
    // Every paper number from 1 to 199 that has a media name must come back from that name.
    // Numbers with no name give an empty view and are skipped.
    for (int paper = 1; paper < 200; ++paper) {
        const std::string_view media = MediaForPaperNumber(paper);
        if (!media.empty()) { EXPECT_EQ(PaperNumberForMedia(media), paper) << media; }
    }
    EXPECT_EQ(MediaForPaperNumber(kPaperA4), "iso_a4_210x297mm");
    // A custom size has no paper number and gives 0. A tray keyword with a non-numeric or empty
    // suffix also gives 0.
    EXPECT_EQ(PaperNumberForMedia("custom_100x100mm_100x100mm"), 0);
    EXPECT_EQ(BinNumberForSource("tray-12"), kBinFirstTray + 12);
    EXPECT_EQ(BinNumberForSource("tray-x"), 0);
    EXPECT_EQ(BinNumberForSource("tray-"), 0);
}

}  // namespace
}  // namespace sg
