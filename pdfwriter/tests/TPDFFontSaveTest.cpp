/*
 * Checks how fonts come out in a finished PDF. Text is drawn through the fixture's page text and
 * `Finish` returns the file as a string. `ObjectWith` then picks a single object through the
 * cross-reference table, and `All` gathers regex captures across the file. The cases cover simple
 * TrueType ranges and widths, descriptor flags, italic angle and embedding, distinct subset tags,
 * the Type0/CIDFontType2 pair, standard Type1 fonts, fonts that are found but never drawn, and
 * `SubsetTag` itself.
 */
#include "pdfwriter/fonts/TPDFFont.h"

#include "pdfwriter/tests/PdfTextTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace sg {
namespace {

using test::ObjectText;
using test::TextPageTest;

// The object that holds `key`, found through the cross-reference table.
std::string ObjectWith(const std::string& pdf, const std::string& key) {
    // Returns the first object, in the order `XrefOffsets` yields them, whose text contains `key`.
    // When nothing matches it returns an empty string, so a later `find` on it fails rather than
    // crashing.
    for (const auto& [number, offset] : test::XrefOffsets(pdf)) {
        const std::string text = ObjectText(pdf, number);
        if (text.find(key) != std::string::npos) return text;
    }
    return {};
}

// Collects capture group 1 of every match, so `pattern` needs at least one group.
std::vector<std::string> All(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

TEST_F(TextPageTest, SimpleTrueTypeFontCoversTheUsedCodes) {
    text_->SetActiveFont("Arial", {}, 10, 0);
    text_->TextOut("A", 0, 0, 0);
    text_->TextOut("a", 0, 20, 0);
    const std::string pdf = Finish();
    const std::string font = ObjectWith(pdf, "/Subtype /TrueType");
    // "A" is code 65 and "a" is 97, so the range covers only the codes actually drawn.
    EXPECT_NE(font.find("/FirstChar 65\r\n/LastChar 97\r\n/Encoding /WinAnsiEncoding\r\n"), std::string::npos) << font;
    // 33 widths, those between the two codes 0, a line break after the codes 80 and 96.
    EXPECT_NE(font.find("/Widths [667 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n556 ]"),
              std::string::npos)
        << font;
    const std::string descriptor = ObjectWith(pdf, "/Type /FontDescriptor");
    EXPECT_TRUE(std::regex_search(descriptor, std::regex("/FontName /[A-Z]{6}\\+Arial\r\n"))) << descriptor;
    EXPECT_TRUE(std::regex_search(descriptor, std::regex("/FontFile2 [0-9]+ 0 R"))) << descriptor;
    EXPECT_NE(descriptor.find("/ItalicAngle 0\r\n"), std::string::npos);
    // In the PDF font flags 32 is the nonsymbolic bit; the italic test below adds 64 (italic) for
    // 96, and Courier adds 1 (fixed pitch) for 33.
    EXPECT_NE(descriptor.find("/Flags 32\r\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Filter /FlateDecode /Length "), std::string::npos);
}

TEST_F(TextPageTest, DescriptorsTellItalicFixedPitchAndEmbedding) {
    // Given in upper case: the match ignores case, so Times New Roman Bold is written without a
    // program.
    doc_.SetNonEmbeddedFont({"TIMES NEW ROMAN"});
    text_->SetActiveFont("Arial", {false, true, false, false}, 10, 0);
    text_->TextOut("i", 0, 0, 0);
    text_->SetActiveFont("Courier New", {}, 10, 0);
    text_->TextOut("c", 0, 20, 0);
    text_->SetActiveFont("Times New Roman", {true, false, false, false}, 10, 0);
    text_->TextOut("t", 0, 40, 0);
    const std::string pdf = Finish();

    // The trailing `/ItalicAngle` selects the descriptor rather than the font dictionary, which
    // also carries the face name.
    const std::string italic = ObjectWith(pdf, "Arial#20Italic\r\n/ItalicAngle");
    EXPECT_NE(italic.find("/ItalicAngle -12\r\n"), std::string::npos) << italic;  // degrees
    EXPECT_NE(italic.find("/Flags 96\r\n"), std::string::npos) << italic;
    const std::string mono = ObjectWith(pdf, "Courier#20New\r\n/ItalicAngle");
    EXPECT_NE(mono.find("/Flags 33\r\n"), std::string::npos) << mono;
    // Not embedded: no program and no subset tag.
    const std::string times = ObjectWith(pdf, "/FontName /Times#20New#20Roman#20Bold\r\n");
    ASSERT_FALSE(times.empty()) << pdf;
    EXPECT_EQ(times.find("/FontFile2"), std::string::npos);
    EXPECT_NE(pdf.find("/BaseFont /Times#20New#20Roman#20Bold\r\n"), std::string::npos);
}

TEST_F(TextPageTest, EveryEmbeddedProgramHasItsOwnTag) {
    // Code page 238 needs a Unicode font for ř but keeps "a" in a simple font. Bold Arial adds a
    // third embedded program, so there are three descriptors with tags.
    text_->SetActiveFont("Arial", {}, 10, 238);
    text_->TextOut(
        "\xF8"
        "a",
        0, 0, 0);  // ř in Windows-1250, then a: one Type0 and one simple font
    text_->SetActiveFont("Arial", {true, false, false, false}, 10, 0);
    text_->TextOut("a", 0, 20, 0);
    const std::string pdf = Finish();
    const auto tags = All(pdf, std::regex("/FontName /([A-Z]{6})\\+"));
    ASSERT_EQ(tags.size(), 3u) << pdf;
    EXPECT_NE(tags[0], tags[1]);
    EXPECT_NE(tags[0], tags[2]);
    EXPECT_NE(tags[1], tags[2]);
    // The Type0 font and its descendant carry the tag of their program.
    const std::string type0 = ObjectWith(pdf, "/Subtype /Type0");
    EXPECT_NE(type0.find("/Encoding /Identity-H\r\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(type0, std::regex("/ToUnicode [0-9]+ 0 R")));
    const std::string cid = ObjectWith(pdf, "/Subtype /CIDFontType2");
    EXPECT_NE(cid.find("/CIDSystemInfo <</Ordering(Identity)/Registry(Adobe)/Supplement 0>>\r\n/DW 1000\r\n/W["),
              std::string::npos)
        << cid;
}

TEST_F(TextPageTest, StandardFontsAndMeasuringOnlyFontsWriteAsTheyShould) {
    // Found but never drawn: it keeps TT1, yet neither a /TT1 resource nor a simple TrueType
    // dictionary is written, and the Unicode face becomes TT2.
    TPDFFont& measured = fonts_->FindFont("Arial", {}, TPDFFontMode::Ansi);  // never selected
    EXPECT_EQ(measured.ResourceName(), "TT1");
    text_->SetActiveFont("Arial", {}, 10, 238);
    text_->UnicodeTextOut(u"\u0159", 0, 0, 0);  // the Type0 font is the second TrueType font
    text_->SetActiveFont("Symbol", {}, 10, 0);
    text_->TextOut("a", 0, 20, 0);
    const std::string pdf = Finish();
    EXPECT_NE(pdf.find("/TT2 "), std::string::npos);
    EXPECT_EQ(pdf.find("/TT1 "), std::string::npos);
    EXPECT_EQ(pdf.find("/Subtype /TrueType"), std::string::npos);
    const std::string symbol = ObjectWith(pdf, "/BaseFont /Symbol");
    EXPECT_NE(symbol.find("/Subtype /Type1\r\n/BaseFont /Symbol\r\n/FirstChar 32\r\n/LastChar 255\r\n"),
              std::string::npos)
        << symbol;
    // The page's font resources list TT2 first.
    EXPECT_NE(pdf.find("/Font <<\r\n/TT2 "), std::string::npos);
}

TEST(SubsetTag, SixLettersThatFollowTheProgram) {
    // The tag depends on the program bytes: changing one byte changes it.
    EXPECT_EQ(SubsetTag({1, 2, 3}).size(), 6u);
    EXPECT_NE(SubsetTag({1, 2, 3}), SubsetTag({1, 2, 4}));
}

}  // namespace
}  // namespace sg
