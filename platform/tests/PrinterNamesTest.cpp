#include "platform/printing/PrinterNames.h"

#include "base/text/Ansi.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(PrinterNames, MatchesQueueNameOrDescription) {
    const std::vector<TPrinterQueue> queues = {
        {"HP_LaserJet_4", "Laser v kanceláři", "HP LaserJet 4 Plus", ""},
        {"Alpha", "Beta", "", ""},
        {"Beta", "", "", ""},
        {"Uctarna", "Účtárna – Epson LQ", "", ""},
        {"Kasa2", "", "", ""},
    };
    struct Case {
        const char* name;  // UTF-8 here, Windows-1250 when asked
        int expected;
    };
    const Case cases[] = {
        {"HP LaserJet 4", 0},      // blank for "_"
        {"  hp_laserjet_4\t", 0},  // case and surrounding blanks
        {"LASER V KANCELÁŘI", 0},  // the description, Czech letters upper-cased
        {"beta", 2},               // a queue's name goes before another's description
        {"ÚČTÁRNA – EPSON LQ", 3},
        {"Kasa", -1},                // no prefixes
        {"HP LaserJet 4 Plus", -1},  // the driver's name is not the printer's
        {"", -1},
        {"   ", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindPrinterQueue(queues, Utf8ToAnsi(c.name)), c.expected);
    }
}

TEST(PrinterNames, KeyIgnoresCaseBlanksAndUnderscores) {
    EXPECT_TRUE(SamePrinterName(Utf8ToAnsi(" Tiskárna_ŽĎÁR "), Utf8ToAnsi("tiskárna žďár")));
    EXPECT_FALSE(SamePrinterName("Tiskarna A", "Tiskarna  A"));       // one blank is not two
    EXPECT_EQ(PrinterNameKey(Utf8ToAnsi("ß÷ÿ")), Utf8ToAnsi("ß÷ÿ"));  // no upper case of their own
}

}  // namespace
}  // namespace sg
