#include "pdfwriter/document/TPDFPageText.h"

#include "base/text/Ansi.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/tests/PdfTextTestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

namespace sg {
namespace {

using test::TextPageTest;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(TextPageTest, PlacesTextByItsTopWithTheSizeInTheMatrix) {
    // Helvetica 8 pt by default: the top of the line lies 5.824 pt above the baseline.
    text_->TextOut("Hi (1)", 10, 20, 0);
    EXPECT_EQ(Drawn(), "BT\r\n8 0 0 8 10 816.18 Tm\r\n/F0 1 Tf\r\n(Hi \\(1\\)) Tj\r\n");

    // On the baseline, turned by 90 degrees: the ascent no longer moves the origin.
    text_->SetTextBaseline(true);
    text_->SetActiveFont("Times", {true, false, false, false}, 10, 0);
    text_->TextOut("x", 10, 20, 90);
    EXPECT_NE(Content().find("0 10 -10 0 10 822 Tm\r\n/F5 1 Tf\r\n(x) Tj\r\n"), std::string::npos) << Content();
}

TEST_F(TextPageTest, MovesTheLineStartWithinOneTextObject) {
    // Upright at the same size in the same text object: the move from the last line's start.
    text_->TextOut("a", 10, 20, 0);
    text_->TextOut("b", 30, 40, 0);
    EXPECT_EQ(Drawn(), "BT\r\n8 0 0 8 10 816.18 Tm\r\n/F0 1 Tf\r\n(a) Tj\r\n2.5 -2.5 Td\r\n(b) Tj\r\n");
    // The start follows the moves between stretches too: the next line goes back by them.
    const std::vector<double> gap = {8, 80, 8};
    text_->ExtUnicodeTextOut(u"cde", 30, 60, 0, gap);
    text_->TextOut("f", 30, 80, 0);
    EXPECT_NE(Content().find("(cd) Tj\r\n11 0 Td\r\n(e) Tj\r\n-11 -2.5 Td\r\n(f) Tj\r\n"), std::string::npos)
        << Content();
    EXPECT_EQ(Count(Content(), "Tm"), 1) << Content();

    // A turned text, a new size or a new text object starts from a whole matrix again.
    text_->TextOut("f", 30, 100, 90);
    text_->TextOut("g", 30, 120, 0);
    text_->SetActiveFont("Helvetica", {}, 9, 0);
    text_->TextOut("h", 30, 140, 0);
    Page().MoveTo(0, 0);
    text_->SetActiveFont("Helvetica", {}, 9, 0);
    text_->TextOut("i", 30, 160, 0);
    EXPECT_EQ(Count(Content(), "Tm"), 5) << Content();
}

TEST_F(TextPageTest, WritesSpacingOnlyWhenItChangesAndAgainAfterRestore) {
    text_->SetCharacterSpacing(2);
    text_->SetCharacterSpacing(2);
    text_->SetWordSpacing(1.5);
    text_->SetWordSpacing(1.5);
    text_->SetHorizontalScaling(50);
    text_->SetHorizontalScaling(50);
    EXPECT_EQ(Drawn(), "BT\r\n2 Tc\r\n1.5 Tw\r\n50 Tz\r\n");

    // A value set inside "q" ... "Q" is gone after the "Q": setting it again must write it.
    Page().GStateSave();
    text_->SetHorizontalScaling(200);
    Page().GStateRestore();
    text_->SetHorizontalScaling(200);
    EXPECT_EQ(Count(Content(), "200 Tz"), 2);
    text_->SetHorizontalScaling(50);
    EXPECT_EQ(Count(Content(), "50 Tz"), 2);
}

TEST_F(TextPageTest, SelectsTheFontAgainAfterARestoreBelowIt) {
    text_->TextOut("a", 0, 0, 0);
    text_->TextOut("b", 0, 10, 0);
    EXPECT_EQ(Count(Content(), "/F0 1 Tf"), 1);
    Page().GStateSave();
    text_->TextOut("c", 0, 20, 0);  // no change of font: not selected again inside the "q"
    Page().GStateRestore();
    text_->TextOut("d", 0, 30, 0);
    EXPECT_EQ(Count(Content(), "/F0 1 Tf"), 1);
    text_->SetActiveFont("Courier", {}, 8, 0);
    Page().GStateSave();
    text_->TextOut("e", 0, 40, 0);
    Page().GStateRestore();
    text_->TextOut("f", 0, 50, 0);
    EXPECT_EQ(Count(Content(), "/F8 1 Tf"), 2);
}

TEST_F(TextPageTest, UnderlinesAndStrikesOutUnderTheText) {
    text_->SetActiveFont("Helvetica", {false, false, true, true}, 10, 0);
    text_->TextOut("AB", 0, 0, 0);
    // Width 2 x 667/1000 x 10; baseline 842 - 7.28.
    EXPECT_NE(Content().find("(AB) Tj\r\nET\r\n0 834.22 13.34 -0.5 re\r\nf\r\n0 837.22 13.34 0.5 re\r\nf\r\n"),
              std::string::npos)
        << Content();

    text_->SetActiveFont("Helvetica", {false, false, true, false}, 10, 0);
    text_->TextOut("AB", 0, 0, 90);
    EXPECT_NE(Content().find(" m\r\n"), std::string::npos);
    EXPECT_EQ(Count(Content(), " l\r\n"), 4);
}

TEST_F(TextPageTest, EightBitAdvancesMoveCharacterByCharacter) {
    text_->SetActiveFont("Helvetica", {}, 10, 0);
    text_->SetHorizontalScaling(80);
    const std::vector<double> advances = {12, 15};
    text_->ExtTextOut("AB", 0, 0, 0, advances);
    EXPECT_NE(Content().find("100 Tz\r\n/F0 1 Tf\r\n(A) Tj 1.2 0 Td\r\n(B) Tj 1.5 0 Td\r\n"), std::string::npos)
        << Content();
    const std::vector<double> tooFew = {12};
    EXPECT_THROW(text_->ExtTextOut("AB", 0, 0, 0, tooFew), TPDFException);
}

TEST_F(TextPageTest, UnicodeAdvancesFormRunsWithCharacterSpacing) {
    text_->SetActiveFont("Helvetica", {}, 10, 0);
    // 0.7 given against 0.667 natural: one run, the difference spread over the first two.
    const std::vector<double> close = {7, 7, 7};
    text_->ExtUnicodeTextOut(u"AAA", 0, 0, 0, close);
    EXPECT_NE(Content().find("0.033 Tc\r\n(AAA) Tj\r\n"), std::string::npos) << Content();

    // The raw spacing is the one in force: setting 0 afterwards must write it.
    text_->SetCharacterSpacing(0);
    EXPECT_NE(Content().find("(AAA) Tj\r\n0 Tc\r\n"), std::string::npos) << Content();

    // PDF scales the spacing with the glyphs: at 50 % the natural 0.3335 needs 0.3665 more, which
    // is written as 0.733 so that each character still advances by the 0.7 it was given.
    Page().Content().Clear();
    text_->SetHorizontalScaling(50);
    text_->ExtUnicodeTextOut(u"AAA", 0, 0, 0, close);
    EXPECT_NE(Content().find("0.733 Tc\r\n(AAA) Tj\r\n"), std::string::npos) << Content();
    text_->SetHorizontalScaling(100);

    // A wide gap after the second character closes its stretch: a move by what the stretch was
    // given, then the rest at the same spacing (written once). A lone character spreads nothing
    // (never a division by zero).
    Page().Content().Clear();
    const std::vector<double> gap = {7, 20, 7, 7};
    text_->ExtUnicodeTextOut(u"AAAA", 0, 0, 0, gap);
    EXPECT_NE(Content().find("0.033 Tc\r\n(AA) Tj\r\n2.7 0 Td\r\n(AA) Tj\r\n"), std::string::npos) << Content();
    // Blanks that end a stretch show nothing and place nothing: the move says where the next
    // stretch starts, so they are not written; a piece of blanks alone is not written at all.
    Page().Content().Clear();
    const std::vector<double> wide = {7, 7, 20, 7, 7};
    text_->ExtUnicodeTextOut(u"AA AA", 0, 0, 0, wide);
    EXPECT_NE(Content().find("(AA) Tj\r\n3.4 0 Td\r\n(AA) Tj\r\n"), std::string::npos) << Content();
    Page().Content().Clear();
    text_->SetActiveFont("Arial", {}, 10, 0);
    text_->ExtUnicodeTextOut(u"A\u0158  A", 0, 0, 0, std::vector<double>{7, 7, 7, 20, 7});
    const std::regex blanksLeftOut("<[0-9A-F]{4}> Tj\r\n4.1 0 Td\r\n/TT[0-9] 1 Tf\r\n\\(A\\) Tj\r\n");
    EXPECT_TRUE(std::regex_search(Content(), blanksLeftOut)) << Content();
    Page().Content().Clear();
    const std::vector<double> far = {10, 10, 10};
    text_->SetCharacterSpacing(0);
    text_->ExtUnicodeTextOut(u"A", 0, 0, 0, far);
    EXPECT_EQ(Count(Content(), "Tc"), 1) << Content();  // only the reset to 0
    EXPECT_EQ(Content().find("INF"), std::string::npos);

    // A font of size 0 (from damaged print data) gives plain numbers, never "inf" or "nan".
    text_->SetActiveFont("Helvetica", {}, 0, 0);
    text_->ExtUnicodeTextOut(u"AB", 0, 0, 0, far);
    text_->ExtTextOut("AB", 0, 0, 0, far);
    EXPECT_EQ(Content().find("inf"), std::string::npos) << Content();
    EXPECT_EQ(Content().find("nan"), std::string::npos) << Content();
}

// The spacing of a line comes from the widths of the font and scaling in force, whatever the
// lines before it were set in: "iii" in cells of 0.7 em is spread by 0.7 - 0.6 in Courier New
// and by 0.7 - 0.222 in Arial; at 50 % by (0.7 - 0.3) / 0.5 and (0.7 - 0.111) / 0.5. Times' "n"
// (0.5 em) in cells of 0.75 em at 100 % and of 0.5 em at 50 % takes the same 0.25 beyond its
// width, written as it is and as 0.25 / 0.5.
TEST_F(TextPageTest, SpacingFollowsTheFontAndScalingInForce) {
    struct Step {
        const char* face;
        double scaling;
        double cell;
        const char* spacing;
    };
    const Step steps[] = {{"Courier New", 100, 7, "0.1 Tc"}, {"Courier New", 50, 7, "0.8 Tc"},
                          {"Arial", 50, 7, "1.178 Tc"},      {"Arial", 100, 7, "0.478 Tc"},
                          {"Courier New", 100, 7, "0.1 Tc"}, {"Times", 100, 7.5, "0.25 Tc"},
                          {"Times", 50, 5, "0.5 Tc"}};
    for (const Step& step : steps) {
        text_->SetActiveFont(step.face, {}, 10, 0);
        text_->SetHorizontalScaling(step.scaling);
        Page().Content().Clear();
        const std::vector<double> cells(3, step.cell);
        text_->ExtUnicodeTextOut(std::string_view(step.face) == "Times" ? u"nnn" : u"iii", 0, 0, 0, cells);
        EXPECT_NE(Content().find(std::string(step.spacing) + "\r\n"), std::string::npos)
            << step.face << " " << step.scaling << ": " << Content();
    }
}

// Text with advances (all the engine's text) goes into its literal strings as other text does:
// parentheses and backslashes escaped, control characters and no-break spaces as blanks.
TEST_F(TextPageTest, TextWithAdvancesIsEscapedInItsLiteralStrings) {
    text_->SetActiveFont("Courier New", {}, 10, 0);
    const std::vector<double> cells(7, 6);
    text_->ExtUnicodeTextOut(u"(a)\\\x01\u00A0\n", 0, 0, 0, cells);
    EXPECT_NE(Content().find("(\\(a\\)\\\\   ) Tj\r\n"), std::string::npos) << Content();
}

TEST_F(TextPageTest, CzechTextAlternatesBetweenTheSimpleAndTheType0Font) {
    text_->SetActiveFont("Arial", {}, 12, 238);
    text_->TextOut(Utf8ToAnsi("Příliš"), 0, 0, 0);
    // P (WinAnsi) | ř (Type0) | íliš (WinAnsi: š is in Windows-1252).
    const std::regex runs(
        "/TT1 1 Tf\r\n\\(P\\) Tj\r\n/TT2 1 Tf\r\n<[0-9A-F]{4}> Tj\r\n/TT1 1 Tf\r\n\\(\xEDli\x9A\\) Tj\r\n");
    EXPECT_TRUE(std::regex_search(Content(), runs)) << Content();
    // A character the face does not have is drawn as the missing-character glyph.
    text_->UnicodeTextOut(u"\u4E2D", 0, 20, 0);
    EXPECT_NE(Content().find("<0000> Tj"), std::string::npos);

    // A word with letters from both fonts stays one stretch: the font changes, the spacing of
    // the fractional cells (6.75 points at size 10 against Courier's 0.6) goes on, nothing moves.
    Page().Content().Clear();
    text_->SetActiveFont("Courier New", {}, 10, 238);
    const std::vector<double> cells = {6.75, 6.75, 6.75};
    text_->ExtUnicodeTextOut(u"a\u0158a", 0, 40, 0, cells);
    const std::regex word(
        "0.075 Tc\r\n\\(a\\) Tj\r\n/TT[0-9] 1 Tf\r\n<[0-9A-F]{4}> Tj\r\n/TT[0-9] 1 Tf\r\n\\(a\\) Tj\r\n");
    EXPECT_TRUE(std::regex_search(Content(), word)) << Content();
    EXPECT_EQ(Count(Content(), " 0 Td"), 0) << Content();
}

TEST_F(TextPageTest, MakesLinksOnlyForUnturnedAddresses) {
    text_->TextOut("see http://example.cz/a and xhttp://no", 10, 10, 0);
    text_->TextOut("http://turned.cz", 10, 30, 90);
    text_->UnicodeTextOut(u"Mail: MAILTO:Jan@Example.cz", 10, 50, 0);
    const std::string pdf = Finish();
    EXPECT_NE(pdf.find("/URI (http://example.cz/a)"), std::string::npos);
    EXPECT_NE(pdf.find("/URI (MAILTO:Jan@Example.cz)"), std::string::npos);
    EXPECT_EQ(pdf.find("turned"), pdf.rfind("turned"));  // only in the content, not as a link
    EXPECT_EQ(pdf.find("/URI (http://no"), std::string::npos);
}

TEST_F(TextPageTest, WidthsCountSpacingAsTheOutputDoes) {
    text_->SetActiveFont("Courier", {}, 10, 0);
    EXPECT_DOUBLE_EQ(text_->TextWidth("ab"), 12);
    text_->SetWordSpacing(1);
    text_->SetCharacterSpacing(0.5);
    // Two characters and a trailing blank: the last blank is no blank, every character counts.
    EXPECT_DOUBLE_EQ(text_->TextWidth("a b "), 24 + 1 + 4 * 0.5);
    text_->SetHorizontalScaling(0);
    EXPECT_DOUBLE_EQ(text_->TextWidth("ab"), 0);
    EXPECT_DOUBLE_EQ(text_->TextWidth(""), 0);
}

TEST_F(TextPageTest, GlyphsGoToTheType0Font) {
    text_->SetActiveFont("Arial", {}, 10, 0);
    const std::vector<std::uint16_t> glyphs = {36, 37};
    text_->ExtGlyphTextOut(glyphs, 0, 0, 0, {});
    // The ascent came from the face's 8-bit font (TT1), the glyphs go to its Type0 font.
    EXPECT_NE(Content().find("/TT2 1 Tf\r\n<00240025> Tj\r\n"), std::string::npos) << Content();
}

}  // namespace
}  // namespace sg
