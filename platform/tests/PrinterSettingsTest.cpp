/*
 * Tests the printer-settings functions against a fake printer system that holds two queues: a
 * duplex laser queue with three media and three trays, and a raw queue with no attributes. Each
 * test builds a TPrinter over the fake and calls the settings, list and lookup functions. It then
 * compares the printer's device mode, read through DevModeHandle, or the returned lists with
 * expected values. The resetDone flag marks the start of a job: a call made while it is false
 * rebuilds the device mode from the queue's defaults, read afresh, and sets the flag, so later
 * calls in that job build on the result.
 */
#include "platform/printing/PrinterSettings.h"

#include "base/text/Ansi.h"
#include "platform/printing/PaperBins.h"
#include "platform/printing/PaperSizes.h"
#include "platform/printing/PrinterError.h"
#include "testsupport/FakePrinterSystem.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

using test::FakePrinterSystem;

// Only the media keyword and display name are filled in; every other field keeps its default
// value.
TQueueMedia Media(const std::string& media, const std::string& name) {
    TQueueMedia m;
    m.media = media;
    m.name = name;
    return m;
}

class PrinterSettingsTest : public ::testing::Test {
protected:
    // Laser gets a description with non-ASCII letters so that name lookup by description can be
    // tested. Kasa gets the make-and-model that IsTextOnlyQueue treats as raw. Laser is made the
    // default so that a fresh TPrinter selects it without SetPrinterIndex.
    PrinterSettingsTest() {
        TQueueAttributes laser;
        // The driver lists "A4 Extra" before "A4", as some do.
        laser.media = {Media("iso_a4-extra_235.5x322.3mm", "A4 Extra"), Media("iso_a4_210x297mm", "A4"),
                       Media("na_letter_8.5x11in", "Letter")};
        laser.sources = {{"auto", "Automatic Selection"}, {"top", "Upper Tray"}, {"bottom", "Lower Tray"}};
        laser.duplex = true;
        laser.defaultMedia = "iso_a4_210x297mm";
        laser.defaultSource = "auto";
        laser.defaultSides = "one-sided";
        fake.AddQueue({"Laser", "Kancelářská laserová", "Spoolgate Office Laser", ""}, laser);
        fake.AddQueue({"Kasa", "", "Local Raw Printer", ""});
        fake.SetDefault("Laser");
    }

    // Dereferences the handle, so this is only used while a printer is selected and the fake is
    // reachable; ALoneQueueIsTheDefaultWhenNoneIsSet shows that the handle can be null.
    TDevMode Current() { return *printer.DevModeHandle(); }

    FakePrinterSystem fake;
    TPrinter printer{fake};
    // The device mode expected from Laser's default attributes: iso_a4 gives kPaperA4, "auto"
    // gives kBinAuto and "one-sided" gives simplex. The mask names the four members that are set.
    const TDevMode defaults{kDmOrientation | kDmPaperSize | kDmDefaultSource | kDmDuplex, kDmOrientPortrait, kPaperA4,
                            kBinAuto, kDmDupSimplex};
};

// Duplex codes as traced by the cases: 0 leaves it, 1 asks simplex, 2 gives long edge (vertical),
// 3 gives short edge (horizontal) and 7 is unknown. Orientation 2, as in "nothing asked", changes
// nothing, so cases about other settings pass it.
TEST_F(PrinterSettingsTest, OneCallFromTheDriversDefaults) {
    struct Case {
        const char* what;
        int paper, bin, duplex;
        bool force;
        int orientation;
        bool changed;
        TDevMode expected;
    };
    // Expected value for the cases whose device mode stays at the defaults even when the call
    // reports a change, such as simplex on a simplex default.
    TDevMode d = defaults;
    // Applies one change to a fresh copy of the defaults, so that each expected value differs from
    // the defaults only in what that case sets.
    const auto with = [&](auto change) {
        TDevMode m = defaults;
        change(m);
        return m;
    };
    const Case cases[] = {
        {"nothing asked", 0, 0, 0, false, 2, false, d},
        {"portrait on a portrait printer", 0, 0, 0, false, kPagePortrait, false, d},
        {"landscape", 0, 0, 0, false, kPageLandscape, true,
         with([](TDevMode& m) { m.orientation = kDmOrientLandscape; })},
        {"simplex asked", 0, 0, 1, false, 2, true, d},
        {"simplex forced", 0, 0, 0, true, 2, true, d},
        {"long edge", 0, 0, 2, false, 2, true, with([](TDevMode& m) { m.duplex = kDmDupVertical; })},
        {"short edge", 0, 0, 3, false, 2, true, with([](TDevMode& m) { m.duplex = kDmDupHorizontal; })},
        {"unknown duplex mode", 0, 0, 7, false, 2, true, d},
        {"paper and bin", kPaperLetter, kBinLower, 0, false, 2, true, with([](TDevMode& m) {
             m.paperSize = kPaperLetter;
             m.defaultSource = kBinLower;
         })},
        {"a paper the printer lacks is skipped, the bin still set", kPaperA3, kBinUpper, 0, false, 2, true,
         with([](TDevMode& m) { m.defaultSource = kBinUpper; })},
        {"a bin the printer lacks", 0, 14, 0, false, 2, false, d},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh false flag per case makes each call start from the driver defaults and not from
        // the previous case's mode.
        bool resetDone = false;
        EXPECT_EQ(SetPrinterProperties(printer, resetDone, c.paper, c.bin, c.duplex, c.force, c.orientation),
                  c.changed);
        // The call sets the flag even when it changes nothing, as in the first and last cases.
        EXPECT_TRUE(resetDone);
        EXPECT_EQ(Current(), c.expected);
    }
}

TEST_F(PrinterSettingsTest, LaterCallsOfAJobBuildOnTheFirst) {
    bool resetDone = false;
    // The first call of the job resets to the defaults and sets the upper tray. The next calls see
    // resetDone true and keep that tray.
    EXPECT_TRUE(SetPrinterProperties(printer, resetDone, 0, kBinUpper, 0, false, 2));
    EXPECT_TRUE(SetPrinterProperties(printer, resetDone, kPaperLetter, 0, 2, false, 2));
    EXPECT_TRUE(SetPrinterPageOrientation(printer, resetDone, kPageLandscape));
    // Landscape is already set, so the second request reports no change.
    EXPECT_FALSE(SetPrinterPageOrientation(printer, resetDone, kPageLandscape));
    EXPECT_EQ(Current(), (TDevMode{defaults.fields, kDmOrientLandscape, kPaperLetter, kBinUpper, kDmDupVertical}));

    // The next job starts again from the driver's defaults, read afresh.
    const int reads = fake.AttributeCalls();
    resetDone = false;
    EXPECT_FALSE(SetPrinterProperties(printer, resetDone, 0, 0, 0, false, 2));
    EXPECT_EQ(Current(), defaults);
    EXPECT_EQ(fake.AttributeCalls(), reads + 1);
}

TEST_F(PrinterSettingsTest, NoDeviceModeWhenTheSchedulerCannotTell) {
    fake.SetReachable(false);
    bool resetDone = false;
    // With the scheduler unreachable, no call can build a device mode, so both setters report no
    // change.
    EXPECT_FALSE(SetPrinterProperties(printer, resetDone, kPaperA4, kBinUpper, 2, true, 1));
    EXPECT_FALSE(SetPrinterPageOrientation(printer, resetDone, kPageLandscape));
    // Only the id-0 entry that the true argument adds is left, with no driver papers.
    EXPECT_EQ(LoadPrinterPapers(printer, true), (PrinterList{{Utf8ToAnsi("Výchozí nastavení"), 0}}));
    EXPECT_EQ(GetPrinterBinId(printer, kBinUpper), -1);
    // A missing scheduler is not a missing printer.
    EXPECT_THROW(CheckPrinterName(printer, "Laser"), PrinterError);
}

// Papers keep the driver's order. A4 Extra has no named constant and gets id 53. The lookups
// return the position among the driver's entries, without the id-0 entry: A4 is 1 and the lower
// tray is 2, while a size the queue lacks gives -1.
TEST_F(PrinterSettingsTest, PaperAndBinLists) {
    const std::string byDefault = Utf8ToAnsi("Výchozí nastavení");
    EXPECT_EQ(LoadPrinterPapers(printer, true),
              (PrinterList{{byDefault, 0}, {"A4 Extra", 53}, {"A4", kPaperA4}, {"Letter", kPaperLetter}}));
    EXPECT_EQ(LoadPrinterBins(printer, false),
              (PrinterList{{"Automatic Selection", kBinAuto}, {"Upper Tray", kBinUpper}, {"Lower Tray", kBinLower}}));
    EXPECT_EQ(GetPrinterPageFormatId(printer, kPaperA4), 1);
    EXPECT_EQ(GetPrinterPageFormatId(printer, kPaperA3), -1);
    EXPECT_EQ(GetPrinterBinId(printer, kBinLower), 2);

    // The raw queue offers nothing.
    printer.SetPrinterIndex(printer.IndexOf("Kasa"));
    EXPECT_EQ(LoadPrinterPapers(printer, true), (PrinterList{{byDefault, 0}}));
    EXPECT_TRUE(LoadPrinterBins(printer, false).empty());
}

TEST_F(PrinterSettingsTest, LongNamesAreShortened) {
    TQueueAttributes q;
    q.media = {Media("oe_long_5x5in", std::string(80, 'P'))};
    q.sources = {{"side", "Side Tray For Very Long Envelopes"}};
    fake.AddQueue({"Long", "", "", ""}, q);
    printer.SetPrinterIndex(printer.IndexOf("Long"));
    // With false there is no id-0 entry, so entry 0 is the long paper, cut to kPaperNameLength
    // characters.
    EXPECT_EQ(LoadPrinterPapers(printer, false)[0].name, std::string(kPaperNameLength, 'P'));
    // The bin name is cut to its first 24 characters, and the trailing space stays.
    EXPECT_EQ(LoadPrinterBins(printer, false)[0].name, "Side Tray For Very Long ");
}

TEST_F(PrinterSettingsTest, PaperByName) {
    // Matching ignores case. The whole name "A4" is preferred over "A4 Extra", which comes earlier
    // in the list. True returns the paper id and false returns the list position.
    EXPECT_EQ(GetPrinterPageFormatIdFromString(printer, "a4", true), kPaperA4);  // not "A4 Extra"
    EXPECT_EQ(GetPrinterPageFormatIdFromString(printer, "a4", false), 1);
    // A part of a name is enough when no whole name matches: "extra" finds A4 Extra (id 53), and
    // "Lett" finds Letter at position 2.
    EXPECT_EQ(GetPrinterPageFormatIdFromString(printer, "extra", true), 53);
    EXPECT_EQ(GetPrinterPageFormatIdFromString(printer, "Lett", false), 2);
    EXPECT_EQ(GetPrinterPageFormatIdFromString(printer, "B5", true), -1);
    EXPECT_EQ(GetPrinterPageFormatIdFromString(printer, "", true), -1);
}

TEST_F(PrinterSettingsTest, PrinterNames) {
    // Surrounding blanks and case are ignored, the description also finds the queue, and the
    // queue's own name is returned. An unknown name gives an empty string, not an error.
    EXPECT_EQ(CheckPrinterName(printer, "  laser "), "Laser");
    EXPECT_EQ(CheckPrinterName(printer, Utf8ToAnsi("KANCELÁŘSKÁ LASEROVÁ")), "Laser");
    EXPECT_EQ(CheckPrinterName(printer, "Jehlickova"), "");
    // True only for the raw queue. An unknown name gives false.
    EXPECT_TRUE(GenericTextOnlyPrinter(printer, "kasa"));
    EXPECT_FALSE(GenericTextOnlyPrinter(printer, "Laser"));
    EXPECT_FALSE(GenericTextOnlyPrinter(printer, "Jehlickova"));
}

TEST(TextOnlyQueue, DriverNameOrRawQueue) {
    struct Case {
        const char* model;
        bool textOnly;
    };
    const Case cases[] = {
        {"Local Raw Printer", true},  {"Generic Text-Only Printer", true}, {"Generic / Text Only", true},
        {"generic text-only", false},  // the driver's spelling, not any spelling
        {"Text Only", false},         {"Generic PCL 6 Printer", false},    {"", false},
    };
    // Only the exact driver names listed match. A lower-case spelling or a shortened name fails,
    // and so does an empty model.
    for (const auto& c : cases) { EXPECT_EQ(IsTextOnlyQueue({"Q", "", c.model, ""}), c.textOnly) << c.model; }
}

TEST(PrinterDefault, ALoneQueueIsTheDefaultWhenNoneIsSet) {
    FakePrinterSystem fake;
    fake.AddQueue({"Only", "", "", ""});
    TPrinter printer(fake);
    // With no default set and a single queue, that queue is selected.
    EXPECT_EQ(printer.PrinterName(), "Only");
    fake.AddQueue({"Second", "", "", ""});
    // After Refresh there are two queues and still no default, so nothing is selected. The
    // accessors then throw, return null or record an error.
    printer.Refresh();
    EXPECT_FALSE(printer.HasPrinter());
    EXPECT_THROW(printer.CurrentQueue(), PrinterError);
    EXPECT_EQ(printer.DevModeHandle(), nullptr);
    EXPECT_FALSE(printer.LastError().empty());
}

}  // namespace
}  // namespace sg
