// Font commands of the print data through the whole engine into a PDF, with the real fonts.
#include "DeviceOutputStandIns.h"
#include "SpoolFixturePrintTest.h"
#include "base/text/Ansi.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sg {
namespace {

using FontCommandPrintTest = test::SpoolFixturePrintTest;

// A font that is not installed is a fault of that one command: it is reported once, the text
// goes on in the font set before it, and the file is printed (not failed and tried again).
TEST_F(FontCommandPrintTest, AFontThatIsNotInstalledKeepsTheFontBefore) {
    if (test::RunCommand("command -v pdffonts").empty()) SG_SKIP_MISSING_TOOL() << "pdffonts missing";
    const std::string esc = "\x1b";
    const std::string data = esc + "{FONT:Times New Roman;14}" + "Pred zmenou\r\n" + esc +
                             "{FONT:Neexistujici Pismo;12;BOLD}" + "Po zmene\r\n" + "Dalsi radek\r\n";
    std::vector<std::string> reports;
    job.Request.OnError = [&reports](const std::string& message, const std::exception*) { reports.push_back(message); };
    const std::string pdf = PrintToPdf({"FONT.TXT", 852, 0, 1, {}, {}, 0, 0.0}, &data);
    ASSERT_FALSE(pdf.empty()) << ::testing::PrintToString(reports) << test::HostErrors(host);
    ASSERT_EQ(reports.size(), 1u) << ::testing::PrintToString(reports);
    EXPECT_NE(reports[0].find(Utf8ToAnsi("Font [Neexistujici Pismo] není nainstalován")), std::string::npos)
        << AnsiToUtf8(reports[0]);

    // Proportional letters in the cells of the grid: pdftotext splits the words, not the lines.
    const std::string text = test::RunCommand("pdftotext '" + pdf + "' - 2>&1");
    EXPECT_NE(text.find("Po zmene"), std::string::npos) << text;
    // Every line in the face set before the failed command, in its style: the one font of the PDF.
    const std::string fonts = test::RunCommand("pdffonts '" + pdf + "' 2>&1");
    EXPECT_NE(fonts.find("+Times New Roman "), std::string::npos) << fonts;
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 3) << fonts;
}

}  // namespace
}  // namespace sg
