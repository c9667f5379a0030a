// Engine-like pages drawn on page canvases with the system's fonts, read back by outside programs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/Ansi.h"
#include "pdfwriter/metafile/TEMWPageTextOutput.h"
#include "pdfwriter/metafile/TPDFMetafileCanvas.h"
#include "pdfwriter/tests/PdfTextTestSupport.h"
#include "platform/metafile/TFontServiceMeasurer.h"

namespace sg {
namespace {

using test::Quote;
using test::RunTool;

// Each document page gets a canvas that goes through a metafile to the page, with the Liberation
// measurer and a TEMWPageTextOutput of its own per page; with SetOnePass the file is written in
// one pass.
class EnginePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        SG_REQUIRE_LIBERATION();
        ASSERT_TRUE(dir_.Ok());
        // The services are filled in before Factory is built from them.
        services_.Measurer = &measurer_;
        services_.Fonts = &test::LiberationFonts();
        services_.TextOutput = [](TPDFPage& page) -> std::unique_ptr<IEMWTextOutput> {
            return std::make_unique<TEMWPageTextOutput>(page, test::LiberationFonts());
        };
        document_.SetCanvasFactory(TPDFMetafileCanvas::Factory(document_, services_));
        document_.SetOnePass(true);
        document_.SetFileName(path_.string());
    }

    // Draws a line glyph by glyph, as the engine does, in cells of the font's average width.
    void DrawLine(TCanvas& canvas, int y, const std::string& ansi) {
        // The cell is the font's average width in canvas units; spaces are never drawn, so the
        // word gaps come only from the glyph positions.
        const int cell = canvas.GetTextMetrics().aveCharWidth;
        for (std::size_t i = 0; i < ansi.size(); ++i) {
            if (ansi[i] == ' ') continue;
            canvas.TextOut(40 + static_cast<int>(i) * cell, y, ansi.substr(i, 1));
        }
    }

    // Members are initialised in declaration order, so dir_ must come before path_, which reads
    // dir_.Root(), and measurer_ before services_, which points at it.
    test::ScratchFolder dir_{"emwtext"};
    std::filesystem::path path_ = dir_.Root() / "page.pdf";
    TFontServiceMeasurer measurer_{test::LiberationFonts()};
    TPDFMetafileServices services_;
    TPDFDocument document_{test::FixedEnvironment()};
};

// Three lines drawn one glyph at a time must come back from pdftotext whole and in order, and the
// address line must become a URI link.
TEST_F(EnginePageTest, GlyphByGlyphLinesComeBackAsTextWithLinks) {
    document_.BeginDoc();
    TCanvas& canvas = *GetCanvas(document_);
    TLogFont font;
    font.FaceName = "Courier New";
    font.Height = -16;
    font.CharSet = 238;
    canvas.SetFont(font);
    const std::string czech = Utf8ToAnsi("Příliš žluťoučký kůň úpěl ďábelské ódy");
    DrawLine(canvas, 40, "Invoice 2024/117");
    DrawLine(canvas, 60, czech);
    DrawLine(canvas, 80, "See http://example.com/doc for terms");
    document_.EndDoc();

    // The checks run after EndDoc has written the file; SG_REQUIRE_TOOL skips the rest of the test
    // when the tool is missing.
    SG_REQUIRE_TOOL("qpdf");
    const test::ToolResult check = RunTool("qpdf --check " + Quote(path_));
    EXPECT_EQ(check.status, 0) << check.output;
    SG_REQUIRE_TOOL("pdftotext");
    const test::ToolResult text = RunTool("pdftotext -layout " + Quote(path_) + " -");
    const std::size_t a = text.output.find("Invoice 2024/117");
    const std::size_t b = text.output.find("Příliš žluťoučký kůň úpěl ďábelské ódy");
    const std::size_t c = text.output.find("See http://example.com/doc for terms");
    ASSERT_NE(a, std::string::npos) << text.output;
    ASSERT_NE(b, std::string::npos) << text.output;
    ASSERT_NE(c, std::string::npos) << text.output;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // The coalesced line holds the whole address, so it became a link.
    const std::string pdf = test::ReadFile(path_);
    EXPECT_NE(pdf.find("/URI (http://example.com/doc)"), std::string::npos);
}

// The engine centres each glyph in a cell of the printer's pitch, which is rarely a whole number
// of points: where a word switches between the face's 8-bit font and its Type0 font, a glyph set
// off its recorded place by a fraction of a point reads as a word break.
TEST_F(EnginePageTest, WordsMixingBothFontsStayWhole) {
    const std::vector<std::string> lines = {"Účetní kancelář Řehoř & Dvořák", "Příliš žluťoučký kůň úpěl ďábelské ódy"};
    struct Case {
        int height;
        int cell;  // 0: the font's average width
    };
    // Six font and pitch cases, two lines each: twelve rows, 40 units apart.
    const Case cases[] = {{-16, 0}, {-13, 8}, {-16, 9}, {-15, 10}, {-11, 7}, {-20, 13}};
    document_.BeginDoc();
    TCanvas& canvas = *GetCanvas(document_);
    int y = 40;
    for (const Case& c : cases) {
        TLogFont font;
        font.FaceName = "Courier New";
        font.Height = c.height;
        font.CharSet = 238;
        canvas.SetFont(font);
        const int cell = c.cell != 0 ? c.cell : canvas.GetTextMetrics().aveCharWidth;
        const int glyph = canvas.GetTextMetrics().aveCharWidth;
        for (const std::string& line : lines) {
            const std::string ansi = Utf8ToAnsi(line);
            for (std::size_t i = 0; i < ansi.size(); ++i) {
                if (ansi[i] == ' ') continue;
                // A glyph of width g is centred in its cell: with cell 8 and g 7, character i goes
                // to 40 + 8i + 4 - 3, because of integer division.
                canvas.TextOut(40 + static_cast<int>(i) * cell + cell / 2 - glyph / 2, y, ansi.substr(i, 1));
            }
            y += 40;
        }
    }
    document_.EndDoc();

    SG_REQUIRE_TOOL("pdftotext");
    // The text is read both without and with -layout, since the two modes group glyphs into words
    // differently.
    for (const std::string options : {"", "-layout "}) {
        const test::ToolResult text = RunTool("pdftotext -enc UTF-8 " + options + Quote(path_) + " -");
        ASSERT_EQ(text.status, 0) << text.output;
        std::vector<std::string> got;
        std::size_t start = 0;
        // Rows are split on newlines, leading spaces and form feeds are stripped and empty rows
        // dropped; each row must equal its line exactly, so any extra word break fails.
        while (start < text.output.size()) {
            std::size_t end = text.output.find('\n', start);
            if (end == std::string::npos) end = text.output.size();
            std::string row = text.output.substr(start, end - start);
            row.erase(0, row.find_first_not_of(" \f"));
            if (!row.empty()) got.push_back(row);
            start = end + 1;
        }
        std::vector<std::string> want;
        // The expected rows are the two lines repeated once per case.
        for (std::size_t i = 0; i < std::size(cases); ++i) want.insert(want.end(), lines.begin(), lines.end());
        EXPECT_EQ(got, want) << options << "\n" << text.output;
    }
}

TEST_F(EnginePageTest, PlainReportPageStaysSmall) {
    document_.BeginDoc();
    TCanvas& canvas = *GetCanvas(document_);
    TLogFont font;
    font.FaceName = "Courier New";
    font.Height = -13;
    canvas.SetFont(font);
    const int line = canvas.GetTextMetrics().height;
    std::string row;
    // 80 characters cycling A to Z, drawn on 66 rows one text height apart.
    for (int i = 0; i < 80; ++i) row.push_back(static_cast<char>('A' + i % 26));
    for (int y = 0; y < 66; ++y) DrawLine(canvas, 20 + y * line, row);
    document_.EndDoc();
    const std::string pdf = test::ReadFile(path_);
    // One text run per line: the 5,280 characters cost far less than an object per glyph.
    const std::size_t length = pdf.find("/Length ");
    ASSERT_NE(length, std::string::npos);
    // The number after the first "/Length " in the file is taken as the size of the content.
    const long contentBytes = std::stol(pdf.substr(length + 8));
    EXPECT_LT(contentBytes, 40000) << contentBytes;
    // The size is also stored as a property in the test results.
    RecordProperty("ContentBytes", std::to_string(contentBytes));
    SG_REQUIRE_TOOL("pdftotext");
    const test::ToolResult text = RunTool("pdftotext -layout " + Quote(path_) + " -");
    std::size_t count = 0;
    // Every one of the 66 rows must appear in full.
    for (std::size_t at = text.output.find(row); at != std::string::npos; at = text.output.find(row, at + 1)) ++count;
    EXPECT_EQ(count, 66U) << text.output.substr(0, 400);
}

}  // namespace
}  // namespace sg
