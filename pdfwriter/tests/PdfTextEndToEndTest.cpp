// A page of Czech and Western text, checked with the independent PDF and font readers.

#include "base/text/Ansi.h"
#include "pdfwriter/metafile/TEMWPageTextOutput.h"
#include "pdfwriter/metafile/TEMWParser.h"
#include "pdfwriter/tests/EmwTestSupport.h"
#include "pdfwriter/tests/PdfTextTestSupport.h"
#include "platform/metafile/TFontServiceMeasurer.h"

#include <gtest/gtest.h>

#include <regex>

namespace sg {
namespace {

using test::Quote;
using test::RunTool;
using test::TextPageTest;

// One page holds a charset-238 line in Courier New, a UTF-16 line in Times New Roman, plain and
// styled Helvetica, and an Arial line with two addresses; pdffonts, pdftotext and pdfinfo must
// each find what was written.
TEST_F(TextPageTest, ReadersSeeTheFontsTheTextAndTheLinks) {
    SG_REQUIRE_TOOL("pdffonts");
    SG_REQUIRE_TOOL("pdftotext");
    SG_REQUIRE_TOOL("pdfinfo");
    const std::string czech = "Příliš žluťoučký kůň úpěl ďábelské ódy";
    const std::string western = "Déjà vu: naïve café, 50 € — “quoted”";
    text_->SetActiveFont("Courier New", {}, 12, 238);
    text_->TextOut(Utf8ToAnsi(czech), 72, 72, 0);
    text_->SetActiveFont("Times New Roman", {}, 12, 0);
    text_->UnicodeTextOut(u"Déjà vu: naïve café, 50 € — “quoted”", 72, 100, 0);
    text_->SetActiveFont("Helvetica", {}, 12, 0);
    text_->TextOut("Plain Helvetica", 72, 128, 0);
    text_->SetActiveFont("Helvetica", {false, false, true, false}, 12, 0);
    text_->TextOut("Underlined line", 72, 156, 0);
    text_->SetActiveFont("Arial", {}, 12, 238);
    text_->TextOut("Viz http://example.cz/cesta a mailto:info@example.cz dnes", 72, 184, 0);
    const std::string pdf = Finish();

    // The pdffonts columns checked are name, type, encoding and the emb, sub and uni flags;
    // Helvetica with "no no no" is not embedded at all.
    const auto fonts = RunTool("pdffonts " + Quote(path_));
    ASSERT_EQ(fonts.status, 0) << fonts.output;
    EXPECT_TRUE(std::regex_search(fonts.output, std::regex("\nHelvetica +Type 1 +WinAnsi +no +no +no")))
        << fonts.output;
    // Tagged subsets: "sub yes"; the Type0 fonts with their ToUnicode map: "uni yes".
    EXPECT_TRUE(std::regex_search(fonts.output, std::regex("[A-Z]{6}\\+Courier.New +TrueType +WinAnsi +yes +yes +no")))
        << fonts.output;
    // Courier New shows up twice: once as a WinAnsi subset for the characters Windows-1252 holds,
    // and once as a CID font with Identity-H for the rest of the Czech line (ř, ů, ě ...).
    EXPECT_TRUE(
        std::regex_search(fonts.output, std::regex("[A-Z]{6}\\+Courier.New +CID TrueType +Identity-H +yes +yes +yes")))
        << fonts.output;

    // -layout keeps each line on one row so whole lines can be searched, -enc UTF-8 matches the
    // UTF-8 literals, and "-" sends the text to standard output.
    const auto text = RunTool("pdftotext -layout -enc UTF-8 " + Quote(path_) + " -");
    ASSERT_EQ(text.status, 0) << text.output;
    for (const std::string& line : {czech, western, std::string("Plain Helvetica"), std::string("Underlined line"),
                                    std::string("Viz http://example.cz/cesta a mailto:info@example.cz dnes")}) {
        EXPECT_NE(text.output.find(line), std::string::npos) << line << "\n" << text.output;
    }

    // pdfinfo -url lists the link targets, so both the http and the mailto address in the Arial
    // line must have become links.
    const auto urls = RunTool("pdfinfo -url " + Quote(path_));
    ASSERT_EQ(urls.status, 0) << urls.output;
    EXPECT_NE(urls.output.find("http://example.cz/cesta"), std::string::npos) << urls.output;
    EXPECT_NE(urls.output.find("mailto:info@example.cz"), std::string::npos) << urls.output;

    // The qpdf structure check runs only when qpdf is installed; its absence does not skip the
    // rest of the test.
    if (test::ToolExists("qpdf")) {
        const auto check = RunTool("qpdf --check " + Quote(path_));
        EXPECT_EQ(check.status, 0) << check.output;
    }
    // The script reads the embedded font programs; four are expected, and Helvetica, which is not
    // embedded, is not among them.
    if (test::HaveFontTools()) {
        const auto programs = RunTool("/usr/bin/python3 " SG_TEST_DATA_DIR "/check_pdf_fonts.py " + Quote(path_));
        EXPECT_EQ(programs.status, 0) << programs.output;
        EXPECT_NE(programs.output.find("programs 4"), std::string::npos) << programs.output;
    }
}

// Font programs and ToUnicode maps are encrypted like every other stream of a protected file.
// Text with combining marks (not from DOS data, but any metafile may hold it) is shown with the
// face's composed glyphs, and readers get the composed characters back.
TEST_F(TextPageTest, CombiningMarksComeOutComposed) {
    SG_REQUIRE_TOOL("pdftotext");
    emf::LogFontW font;
    font.height = -16;
    const std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), font.faceName);
    emf::TextOut line;
    line.reference = {40, 40};
    line.text = u"Cafe\u0301 a\u0300 la carte";
    // One advance of 9 per UTF-16 unit, the combining marks included.
    line.dx.assign(line.text.size(), 9);
    const std::vector<std::uint8_t> bytes =
        test::BuildMetafile({emf::CreateFont{1, font, {}}, emf::Value{emf::EMR_SELECTOBJECT, 1}, line});
    // The measurer and the text output use the same Liberation service, so the placement uses the
    // same face whose glyphs end up in the file.
    TFontServiceMeasurer measurer(test::LiberationFonts());
    TEMWPageTextOutput output(Page(), test::LiberationFonts());
    TEMWParser parser(Page(), measurer, &output, &test::LiberationFonts());
    parser.LoadMetafile(bytes);
    parser.Execute();
    EXPECT_TRUE(parser.Failures().empty());
    Finish();
    const auto text = RunTool("pdftotext -enc UTF-8 " + Quote(path_) + " -");
    ASSERT_EQ(text.status, 0) << text.output;
    // The search string holds the precomposed é and à, so text that came back as a base letter
    // plus a mark would not match.
    EXPECT_NE(text.output.find("Café à la carte"), std::string::npos) << text.output;
}

// Built by hand instead of with TextPageTest, so that protection with a 128-bit key and equal user
// and owner passwords can be set before BeginDoc.
TEST(PdfTextEndToEnd, ProtectedFilesKeepTheirText) {
    SG_REQUIRE_LIBERATION();
    SG_REQUIRE_TOOL("pdftotext");
    test::ScratchFolder dir("pdftextprotected");
    ASSERT_TRUE(dir.Ok());
    TPDFDocument doc(test::FixedEnvironment());
    doc.SetFileName((dir.Root() / "out.pdf").string());
    doc.SetProtectionKeyLength(TPDFKeyLength::kl128);
    doc.SetUserPassword("heslo");
    doc.SetOwnerPassword("heslo");
    doc.SetProtectionEnabled(true);
    doc.SetProtectionOptions(187);
    doc.BeginDoc();
    // The registry and the page text are made after BeginDoc, in the same order as
    // TextPageTest::SetUp.
    TPDFFontRegistry fonts(doc, test::LiberationFonts());
    TPDFPageText text(*doc.CurrentPage(), fonts);
    text.SetActiveFont("Arial", {}, 12, 238);
    text.TextOut(Utf8ToAnsi("Kůň úpěl ódy"), 72, 72, 0);
    doc.EndDoc();
    // -upw gives pdftotext the user password; without it the encrypted file cannot be read.
    const auto result = RunTool("pdftotext -upw heslo " + Quote(dir.Root() / "out.pdf") + " -");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Kůň úpěl ódy"), std::string::npos) << result.output;
    if (test::ToolExists("qpdf")) {
        // qpdf needs the same password to check the file.
        const auto check = RunTool("qpdf --password=heslo --check " + Quote(dir.Root() / "out.pdf"));
        EXPECT_EQ(check.status, 0) << check.output;
    }
}

}  // namespace
}  // namespace sg
