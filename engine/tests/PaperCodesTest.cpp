#include "engine/PaperCodes.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(PaperCodes, PrinterNumbersAndWriterCodesNameTheSameSheet) {
    struct Case {
        int paper;
        int pageCode;
    };
    // Letter, A4, A3, Legal, A5, Executive, envelope DL; 0 is the default on both sides.
    const Case cases[] = {{1, 1}, {9, 2}, {8, 3}, {5, 4}, {11, 9}, {7, 11}, {27, 15}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(PdfPageCodeOfPaper(c.paper), c.pageCode) << c.paper;
        EXPECT_EQ(PaperOfPdfPageCode(c.pageCode), c.paper) << c.pageCode;
    }
    // Sizes the other side does not know become its default.
    EXPECT_EQ(PdfPageCodeOfPaper(66), 0);  // A2
    EXPECT_EQ(PdfPageCodeOfPaper(-1), 0);
    EXPECT_EQ(PaperOfPdfPageCode(20), 0);
    EXPECT_EQ(PdfPageCodeOfSheet(842, 595), 2);  // A4 across
}

}  // namespace
}  // namespace sg
