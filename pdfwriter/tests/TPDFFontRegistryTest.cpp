#include "pdfwriter/document/TPDFFontRegistry.h"

#include "pdfwriter/TPDFException.h"
#include "pdfwriter/tests/PdfTextTestSupport.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

using test::TextPageTest;
using Mode = TPDFFontMode;

constexpr TFontStyles kRegular{};
constexpr TFontStyles kBold{true, false, false, false};
constexpr TFontStyles kItalic{false, true, false, false};
constexpr TFontStyles kBoldItalicUnderline{true, true, true, false};

TEST_F(TextPageTest, FindsStandardAndTrueTypeFonts) {
    struct Case {
        const char* name;
        TFontStyles style;
        Mode mode;
        const char* resource;
        bool standard;
        const char* fontName;  // as the system spells it (standard: the base font)
    };
    const Case cases[] = {
        {"helvetica", kBoldItalicUnderline, Mode::Ansi, "F3", true, "Helvetica-BoldOblique"},
        {"TIMES", kItalic, Mode::Ansi, "F6", true, "Times-Italic"},
        {"ZapfDingbats", kBold, Mode::Ansi, "F13", true, "ZapfDingbats"},
        {"arial", kRegular, Mode::Ansi, "TT1", false, "Arial"},
        {"Arial", kRegular, Mode::Unicode, "TT2", false, "Arial"},
        {"ARIAL", kRegular, Mode::Ansi, "TT1", false, "Arial"},  // the same font again
        {"Courier New", kBold, Mode::Unicode, "TT3", false, "Courier New"},
        // Not installed: Helvetica for 8-bit text, Arial for Unicode text.
        {"No Such Face", kBold, Mode::Ansi, "F1", true, "Helvetica-Bold"},
        {"No Such Face", kRegular, Mode::Unicode, "TT2", false, "Arial"},
    };
    for (const Case& c : cases) {
        TPDFFont& font = fonts_->FindFont(c.name, c.style, c.mode);
        EXPECT_EQ(font.ResourceName(), c.resource) << c.name;
        EXPECT_EQ(font.IsStandard(), c.standard) << c.name;
        EXPECT_EQ(font.Name(), c.fontName) << c.name;
        EXPECT_FALSE(font.Style().Underline);
    }
}

TEST_F(TextPageTest, EmulatesStandardFontsForEightBitTextOnly) {
    doc_.EndDoc();
    doc_.SetEmulateStandardFont(true);
    doc_.BeginDoc();
    TPDFFont& ansi = fonts_->FindFont("Courier New", kBold, Mode::Ansi);
    EXPECT_TRUE(ansi.IsStandard());
    EXPECT_EQ(ansi.ResourceName(), "F9");
    TPDFFont& unicode = fonts_->FindFont("Courier New", kBold, Mode::Unicode);
    EXPECT_FALSE(unicode.IsStandard());
    EXPECT_EQ(unicode.Mode(), Mode::Unicode);
}

TEST_F(TextPageTest, NonEmbeddedFontsAreComparedWithoutCase) {
    doc_.SetNonEmbeddedFont({"arial"});
    EXPECT_FALSE(fonts_->FindFont("Arial", kRegular, Mode::Ansi).Embed());
    EXPECT_TRUE(fonts_->FindFont("Times New Roman", kRegular, Mode::Ansi).Embed());
}

// A system without any usable TrueType face: 8-bit text still has Helvetica, Unicode text gets a
// clear error rather than looking for "Arial" for ever, and the document is still written.
TEST(TPDFFontRegistry, WithoutAnyFontTheUnicodeFallbackEnds) {
    test::ScratchFolder dir("nofonts");
    ASSERT_TRUE(dir.Ok());
    std::filesystem::create_directory(dir.Root() / "fonts");
    TSystemFontService none({.systemFonts = false, .fontDirs = {(dir.Root() / "fonts").string()}});
    TPDFDocument doc(test::FixedEnvironment());
    doc.SetFileName((dir.Root() / "out.pdf").string());
    doc.BeginDoc();
    TPDFFontRegistry fonts(doc, none);
    EXPECT_EQ(fonts.FindFont("Arial", kRegular, Mode::Ansi).ResourceName(), "F0");
    try {
        fonts.FindFont("Arial", kRegular, Mode::Unicode);
        ADD_FAILURE() << "no exception";
    } catch (const TPDFException& e) {
        EXPECT_STREQ(e.what(), "Font \"Arial\" is not installed and no TrueType font can stand in for it");
    }
    TPDFPageText text(*doc.CurrentPage(), fonts);
    text.SetActiveFont("Arial", kRegular, 10, 238);
    EXPECT_THROW(text.UnicodeTextOut(u"\u0159", 0, 0, 0), TPDFException);
    text.TextOut("still here", 0, 20, 0);
    doc.EndDoc();
    EXPECT_TRUE(std::filesystem::exists(dir.Root() / "out.pdf"));
}

// The font service's fixture faces: "Spoolgate Test Sans" (regular and italic, unhinted: no
// 'cvt ', 'fpgm' or 'prep'), "Spoolgate Test Bare" (no OS/2 table) and "Spoolgate Test CFF" (CFF
// outlines only, which cannot be embedded as TrueType).
TEST(TPDFFontRegistry, UnusualFacesAreEmbeddedOrReplaced) {
    test::ScratchFolder dir("oddfonts");
    ASSERT_TRUE(dir.Ok());
    TSystemFontService service(
        {.systemFonts = false, .fontDirs = {SG_TEST_DATA_DIR "/../../../platform/tests/data/fonts"}});
    TPDFDocument doc(test::FixedEnvironment());
    doc.SetFileName((dir.Root() / "out.pdf").string());
    doc.SetResolution(72);
    doc.BeginDoc();
    TPDFFontRegistry fonts(doc, service);

    EXPECT_EQ(fonts.FindFont("Spoolgate Test CFF", kRegular, Mode::Ansi).ResourceName(), "F0");
    try {
        const TPDFFont& standIn = fonts.FindFont("Spoolgate Test CFF", kRegular, Mode::Unicode);
        EXPECT_NE(standIn.Name(), "Spoolgate Test CFF");
    } catch (const TPDFException&) {}
    // Bold italic is missing: the style falls back to what the face has.
    const TPDFFont& relaxed = fonts.FindFont("spoolgate test sans", {true, true, false, false}, Mode::Ansi);
    EXPECT_EQ(relaxed.Name(), "Spoolgate Test Sans");
    EXPECT_EQ(relaxed.Style(), kRegular);

    TPDFPageText text(*doc.CurrentPage(), fonts);
    text.SetActiveFont("Spoolgate Test Sans", kItalic, 12, 238);
    text.TextOut("Aa \xF8", 10, 10, 0);  // ř is not in the face: the missing-character glyph
    text.SetActiveFont("Spoolgate Test Bare", kRegular, 12, 0);
    text.TextOut("aA", 10, 30, 0);
    doc.EndDoc();
    const std::string pdf = test::ReadFile(dir.Root() / "out.pdf");
    EXPECT_NE(pdf.find("<0000> Tj"), std::string::npos);
    EXPECT_NE(pdf.find("Spoolgate#20Test#20Bare"), std::string::npos);
    if (test::HaveFontTools()) {
        const auto programs = test::RunTool("/usr/bin/python3 " SG_TEST_DATA_DIR "/check_pdf_fonts.py " +
                                            test::Quote(dir.Root() / "out.pdf"));
        EXPECT_EQ(programs.status, 0) << programs.output;
        EXPECT_NE(programs.output.find("programs 3"), std::string::npos) << programs.output;
    }
}

// A font selected for no text at all still writes a valid range of codes.
TEST_F(TextPageTest, AFontWithoutTextStillHasARange) {
    TPDFFont& font = fonts_->FindFont("Arial", kRegular, Mode::Ansi);
    Page().UseFont(font);
    const std::string pdf = Finish();
    EXPECT_NE(pdf.find("/FirstChar 32\r\n/LastChar 32\r\n"), std::string::npos);
}

}  // namespace
}  // namespace sg
