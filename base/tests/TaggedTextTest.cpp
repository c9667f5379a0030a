/*
 * Tests for the tagged-text helpers: stripping tags to plain text, escaping, spotting tag starts,
 * and drawing styled pieces with colours, selection states and word wrap. FakeCanvas stands in for
 * a real canvas. It has fixed metrics and logs each TextOut as a string, so a test can check every
 * piece's text, position and style, and can read back the font and brush the drawer left behind.
 * Each test starts from a fresh canvas, so no state carries over between cases.
 */
#include "base/drawing/TaggedText.h"

#include "base/SpoolgateError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace sg {
namespace {

using ::testing::ElementsAre;

// A canvas with fixed metrics: every character is 10 units wide (12 in bold), a line is 16 high.
// It records what is drawn as "text@x,y" with "/b", "/i", "/u" and "/$colour" when they are on.
class FakeCanvas : public ITextCanvas {
public:
    // Width follows the current style, so a bold piece of n characters is 12n wide; the drawing
    // tests' expected x offsets and widths rest on this.
    int TextWidth(std::string_view text) override { return static_cast<int>(text.size()) * (style_.Bold ? 12 : 10); }
    int TextHeight(std::string_view) override { return 16; }
    void TextOut(int x, int y, std::string_view text) override {
        // Throwing on a chosen text lets a test break drawing halfway and then check that the font
        // was restored.
        if (text == failOn) throw SpoolgateError("drawing failed");
        std::string entry = std::string(text) + "@" + std::to_string(x) + "," + std::to_string(y);
        if (style_.Bold) entry += "/b";
        if (style_.Italic) entry += "/i";
        if (style_.Underline) entry += "/u";
        // The colour is logged only when it differs from clWindowText, so an entry without a
        // colour suffix means the default text colour was in force.
        if (color_ != clWindowText) entry += "/" + ColorToString(color_);
        drawn.push_back(entry);
    }
    void FillRect(const TRect& rect) override { filled.push_back({rect, brush_}); }

    TFontStyles FontStyle() const override { return style_; }
    void SetFontStyle(TFontStyles style) override { style_ = style; }
    TColor FontColor() const override { return color_; }
    void SetFontColor(TColor color) override { color_ = color; }
    TColor BrushColor() const override { return brush_; }
    void SetBrushColor(TColor color) override { brush_ = color; }

    struct Fill {
        TRect rect;
        TColor brush;
    };
    std::vector<std::string> drawn;
    std::vector<Fill> filled;
    std::string failOn;

private:
    TFontStyles style_;
    TColor color_ = clWindowText;
    // The brush starts as clBtnFace rather than a window colour, so a test can tell whether the
    // drawer changed it.
    TColor brush_ = clBtnFace;
};

// Wide enough that no text used with it reaches the right edge.
const TRect kWide{0, 0, 400, 100};

TEST(TaggedText, PlainTextDropsOurTagsAndLineBreaksOnly) {
    struct Case {
        const char* text;
        const char* plain;
    };
    const Case cases[] = {
        {"<b>Pozor</b>\r\n<c:red>text</c>", "Pozortext"},
        {"<B>a</B><I>b</i><u>c</U><C:clBlue>d</C>", "abcd"},
        {"<x>a</x> <br>", "<x>a</x> <br>"},
        {"a < b <", "a < b <"},
        {"a<b", "a<b"},
        {"x<c:red", "x"},
        {"a\rb\nc\n\rd", "a\rb\nc\n\rd"},
        {"", ""},
    };
    // Only the b, i, u and c tags and CR LF pairs go. A lone CR, a lone LF and LF CR stay, unknown
    // tags stay, and an unclosed colour tag at the end ("x<c:red") is dropped with the rest of the
    // text.
    for (const Case& c : cases) EXPECT_EQ(ItemHtPlain(c.text), c.plain) << c.text;
}

// A file name with tag-like parts, escaped into a bold tag, comes out whole and on one line, and
// the escaped text stays bold to its end.
TEST(TaggedText, EscapedTextShowsAsItIs) {
    const std::string name = "/home/x/</b><c:red>a<lt>\r\nb.ini";
    EXPECT_EQ(ItemHtPlain("Soubor: <b>" + EscapeTags(name) + "</b>"), "Soubor: /home/x/</b><c:red>a<lt> b.ini");
    FakeCanvas canvas;
    ItemHtDrawEx(&canvas, {0, 0, 900, 100}, 0, "<b>" + EscapeTags("a</b>c") + "</b>", {});
    ASSERT_FALSE(canvas.drawn.empty());
    for (const std::string& piece : canvas.drawn) {
        // Only the part from the last '@' is searched, so a "/b" inside the file name itself
        // cannot satisfy the check.
        EXPECT_NE(piece.substr(piece.rfind('@')).find("/b"), std::string::npos) << piece;
    }
}

TEST(TaggedText, ContHtmlSyntaxLooksForTagStarts) {
    // A tag start counts even when unclosed ("<i", "<C:"). A colour tag needs its colon ("<c>" is
    // false), and a closing tag alone ("</b") is not a start.
    for (const char* text : {"<BR>", "x<b>", "<i", "<U>", "<c:red>", "<C:"}) EXPECT_TRUE(ContHtmlSyntax(text)) << text;
    for (const char* text : {"", "a < b", "<x>", "<c>", "c:", "</b"}) EXPECT_FALSE(ContHtmlSyntax(text)) << text;
}

TEST(TaggedText, DrawsPiecesInTheirStyleAndRestoresTheCanvas) {
    FakeCanvas canvas;
    canvas.SetFontStyle({.Italic = true});
    // Worked widths: "ab" at x 5 is 20 wide and "cd" in bold is 24, so "e" starts at 49. The line
    // is 20+24+10 = 54 wide. The second line is at y 10+16 = 26, and "</I>" has ended the italic
    // style there.
    THtDrawResult r = ItemHtDrawEx(&canvas, {5, 10, 400, 100}, 0, "ab<b>cd</b><u>e</I>\r\nf<c:red>g</c>h", {});
    EXPECT_THAT(canvas.drawn,
                ElementsAre("ab@5,10/i", "cd@25,10/b/i", "e@49,10/i/u", "f@5,26/u", "g@15,26/u/clRed", "h@25,26/u"));
    EXPECT_EQ(r.PlainText, "abcdefgh");
    EXPECT_EQ(r.Width, 54);
    EXPECT_EQ(r.Height, 32);
    EXPECT_EQ(canvas.FontStyle(), TFontStyles{.Italic = true});
    EXPECT_EQ(canvas.FontColor(), clWindowText);
    ASSERT_EQ(canvas.filled.size(), 1u);
    EXPECT_EQ(canvas.filled[0].rect, (TRect{5, 10, 400, 100}));
}

TEST(TaggedText, ColourTags) {
    struct Case {
        const char* text;
        TOwnerDrawState state;
        bool hideSel;
        const char* drawn;
    };
    const Case cases[] = {
        {"<c:$0000FF>x", 0, false, "x@0,0/clRed"},
        {"<c:Red>x", 0, false, "x@0,0/clRed"},
        {"<c:clRed>x", 0, false, "x@0,0/clRed"},
        {"<c:CLRED>x", 0, false, "x@0,0/clRed"},
        {"<c:$00123456>x", 0, false, "x@0,0/$00123456"},
        {"<c:255>x", 0, false, "x@0,0"},
        {"<c:nonsense>x", 0, false, "x@0,0"},
        {"<c:>x", 0, false, "x@0,0"},
        // A selected item keeps the selection colours unless they are hidden.
        {"<c:red>x", odSelected, false, "x@0,0"},
        {"<c:red>x", odSelected, true, "x@0,0/clRed"},
        {"<c:red></c>x", 0, false, "x@0,0"},
    };
    // Only "$" hex and colour names with or without the "cl" prefix, in any case, are taken. A
    // bare number or an empty value draws in the default colour.
    for (const Case& c : cases) {
        FakeCanvas canvas;
        ItemHtDraw(canvas, kWide, c.state, c.text, c.hideSel, false);
        EXPECT_THAT(canvas.drawn, ElementsAre(c.drawn)) << c.text;
        EXPECT_EQ(canvas.FontColor(), clWindowText) << c.text;
    }
}

TEST(TaggedText, HiddenSelectionDrawsInWindowColours) {
    FakeCanvas canvas;
    canvas.SetFontColor(clHighlightText);
    canvas.SetBrushColor(clHighlight);
    // With the selection hidden, the background is filled with clWindow. The font colour the
    // caller set is back on the canvas afterwards.
    ItemHtDraw(canvas, kWide, odSelected, "a<c:blue>b</c>c", true, false);
    ASSERT_EQ(canvas.filled.size(), 1u);
    EXPECT_EQ(canvas.filled[0].brush, clWindow);
    // The end of a colour tag goes back to the window-text colour, not the selection's.
    EXPECT_THAT(canvas.drawn, ElementsAre("a@0,0", "b@10,0/clBlue", "c@20,0"));
    EXPECT_EQ(canvas.FontColor(), clHighlightText);
}

TEST(TaggedText, MeasuringDrawsAndFillsNothing) {
    FakeCanvas canvas;
    // 2 bold characters at 12 plus 2 plain at 10 give 44.
    EXPECT_EQ(ItemHtWidth(canvas, kWide, 0, "<b>ab</b>cd", true), 44);
    // The bottom is 10 + 3×16 = 58, so the line after the final CR LF is counted. The right is 5 +
    // 24 = 29.
    EXPECT_EQ(ItemHtRect(canvas, {5, 10, 400, 100}, 0, "<b>ab</b>\r\ncd\r\n", false, false), (TRect{5, 10, 29, 58}));
    EXPECT_TRUE(canvas.drawn.empty());
    EXPECT_TRUE(canvas.filled.empty());
    EXPECT_EQ(canvas.BrushColor(), clBtnFace);
    EXPECT_EQ(canvas.FontStyle(), TFontStyles{});

    // With no canvas, only the plain text is worked out, and width and height stay 0.
    THtDrawResult none = ItemHtDrawEx(nullptr, {5, 10, 400, 100}, 0, "<b>ab</b>\r\ncd", {});
    EXPECT_EQ(none.PlainText, "abcd");
    EXPECT_EQ(none.Width, 0);
    EXPECT_EQ(none.Height, 0);
}

TEST(TaggedText, FontIsRestoredWhenDrawingFails) {
    FakeCanvas canvas;
    canvas.failOn = "boom";
    // The throw comes while bold, underline and red are all on; the drawer must still put back the
    // style and colour it found.
    EXPECT_THROW(ItemHtDraw(canvas, kWide, 0, "<b><u><c:red>boom", false, false), SpoolgateError);
    EXPECT_EQ(canvas.FontStyle(), TFontStyles{});
    EXPECT_EQ(canvas.FontColor(), clWindowText);
}

TEST(TaggedText, WordWrap) {
    struct Case {
        const char* name;
        const char* text;
        int right;
        std::vector<std::string> drawn;
        int width;
        int height;
    };
    // Example: at right 100, "aaaa bbbb " is exactly 100, and "cccc" would pass the edge, so the
    // line is cut after that blank. The blank is not drawn, and the reported width is 90.
    const Case cases[] = {
        {"cut behind the last blank that fits", "aaaa bbbb cccc dd", 100, {"aaaa bbbb@0,0", "cccc dd@0,16"}, 90, 32},
        {"each remainder wraps again", "aa bb cc dd ee", 50, {"aa bb@0,0", "cc dd@0,16", "ee@0,32"}, 50, 48},
        {"a first word wider than the line is cut behind",
         "aaaaaaaaaaaa bb",
         100,
         {"aaaaaaaaaaaa@0,0", "bb@0,16"},
         120,
         32},
        {"a piece without a blank is drawn whole", "aaaaaaaaaaaaaa", 100, {"aaaaaaaaaaaaaa@0,0"}, 140, 16},
        {"a new word moves to the next line", "aaaa <b>bbbbbbb</b>", 100, {"aaaa @0,0", "bbbbbbb@0,16/b"}, 84, 32},
        {"the rest of a word stays on its line", "aaaa<b>bbbbbbb</b>", 100, {"aaaa@0,0", "bbbbbbb@40,0/b"}, 124, 16},
        {"a word wider than the line moves once",
         "aaaa <b>bbbbbbbbbbbbbbbbbbbb</b> c",
         100,
         {"aaaa @0,0", "bbbbbbbbbbbbbbbbbbbb@0,16/b", "c@0,32"},
         240,
         48},
        {"a word at the start of a line is not moved",
         "aaaa \r\n<b>bbbbbbbbbbbb</b>",
         100,
         {"aaaa @0,0", "bbbbbbbbbbbb@0,16/b"},
         144,
         32},
        {"trailing blanks open no line", "aaaaaaaaa      ", 100, {"aaaaaaaaa @0,0"}, 100, 16},
        {"a line break starts the line again", "aaaa\r\nbbbb cccc", 80, {"aaaa@0,0", "bbbb@0,16", "cccc@0,32"}, 40, 48},
        {"no right edge, no wrap", "aaaa bbbb cccc", 0, {"aaaa bbbb cccc@0,0"}, 140, 16},
    };
    for (const Case& c : cases) {
        FakeCanvas canvas;
        // The third option turns wrapping on. A right edge of 0 disables it, as the last case
        // shows.
        THtDrawResult r = ItemHtDrawEx(&canvas, {0, 0, c.right, 100}, 0, c.text, {false, false, true});
        EXPECT_EQ(canvas.drawn, c.drawn) << c.name;
        EXPECT_EQ(r.Width, c.width) << c.name;
        EXPECT_EQ(r.Height, c.height) << c.name;
    }
    FakeCanvas canvas;
    // The same text through ItemHtDraw with these arguments stays on one line, so wrapping is not
    // on in this call.
    ItemHtDraw(canvas, {0, 0, 100, 100}, 0, "aaaa bbbb cccc dd", false, false);
    EXPECT_THAT(canvas.drawn, ElementsAre("aaaa bbbb cccc dd@0,0"));
}

}  // namespace
}  // namespace sg
