/*
 * Checks TEmfCanvas, which records drawing calls as an EMF metafile. Most tests draw, take the
 * bytes from Finish and read them back with ReadMetafile and DecodeAll. They then compare the
 * decoded records, summarised one line each by Describe, or the file header against what the calls
 * should give. Much of it concerns text: glyphs drawn one per call join into one EXTTEXTOUTW
 * record per line, with blanks filled by spacing values, until a change of font, colour, position
 * or other drawing ends the run. Other tests cover object slots, save and restore, bitmaps, played
 * metafiles, JPEGs, the size limit and saving to a file.
 */
#include "platform/metafile/TEmfCanvas.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "platform/metafile/EmfError.h"
#include "platform/metafile/EmfReader.h"
#include "platform/metafile/EmfRecordNames.h"
#include "platform/metafile/TDib.h"
#include "testsupport/FixedTextMeasurer.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SkipRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace sg {
namespace {

using namespace emf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One line per record, enough to read a recording: "SELECTOBJECT 1", "TEXT 10,20 "Hi" 5,5".
std::string Describe(const Record& record) {
    // Drops the first four characters of the name, so lines read as in the expectations below.
    // RESTOREDC shows its level signed, so a relative -1 reads as -1, and stock objects show their
    // number without the flag bit.
    std::ostringstream s;
    s << RecordName(TypeOf(record)).substr(4);
    if (const auto* v = std::get_if<Value>(&record)) {
        if (v->type == EMR_RESTOREDC)
            s << " " << v->Signed();
        else if (v->value & kStockObjectFlag)
            s << " stock " << (v->value & ~kStockObjectFlag);
        else
            s << " " << v->value;
    } else if (const auto* p = std::get_if<Pair>(&record)) {
        s << " " << p->x << "," << p->y;
    } else if (const auto* b = std::get_if<Box>(&record)) {
        s << " " << b->rect.left << "," << b->rect.top << "," << b->rect.right << "," << b->rect.bottom;
    } else if (const auto* t = std::get_if<emf::TextOut>(&record)) {
        // The UTF-16 text goes back through the ANSI code page to UTF-8. The spacing values then
        // follow, separated by commas.
        s << " " << t->reference.x << "," << t->reference.y << " \"" << AnsiToUtf8(Utf16ToAnsi(t->text)) << "\"";
        for (std::size_t i = 0; i < t->dx.size(); ++i) s << (i ? "," : " ") << t->dx[i];
    } else if (const auto* pen = std::get_if<CreatePen>(&record)) {
        s << " " << pen->index;
    } else if (const auto* brush = std::get_if<CreateBrush>(&record)) {
        s << " " << brush->index;
    } else if (const auto* font = std::get_if<CreateFont>(&record)) {
        s << " " << font->index;
    }
    return s.str();
}

// Holds the finished bytes, the parsed file with its header, and the decoded records.
struct Recording {
    std::vector<std::uint8_t> bytes;
    emf::Metafile file;
    std::vector<Record> records;  // without header, with EMR_EOF

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const Record& r : records) lines.push_back(Describe(r));
        return lines;
    }
    std::vector<emf::TextOut> Texts() const {
        std::vector<emf::TextOut> texts;
        for (const Record& r : records)
            if (const auto* t = std::get_if<emf::TextOut>(&r)) texts.push_back(*t);
        return texts;
    }
};

Recording Read(TEmfCanvas& canvas) {
    Recording r;
    // Finish ends the recording, so a canvas is read only after all its drawing; drawing after it
    // throws.
    r.bytes = canvas.Finish();
    r.file = ReadMetafile(r.bytes);
    r.records = DecodeAll(r.file);
    return r;
}

class EmfCanvasTest : public ::testing::Test {
protected:
    TEmfCanvas NewCanvas(int ppi = 96) {
        // The device is 794 x 1123 pixels at 96 per inch, scaled to the resolution with integer
        // division. At 600, 794·600/96 = 4962.5 gives 4962 and 1123·600/96 = 7018.75 gives 7018.
        return TEmfCanvas(measurer_, TEmfDevice{794 * ppi / 96, 1123 * ppi / 96, ppi, ppi});
    }
    static TLogFont Courier(int width = 8) {
        TLogFont f;
        f.FaceName = "Courier New";
        f.Height = -16;
        f.Width = width;
        f.CharSet = EASTEUROPE_CHARSET;
        return f;
    }
    // Draws text one glyph per call in cells of `pitch`, skipping blanks as the engine does.
    static void DrawCells(TCanvas& canvas, int x, int y, int pitch, std::string_view text) {
        for (char c : text) {
            if (c != ' ') canvas.TextOut(x, y, std::string_view(&c, 1));
            x += pitch;
        }
    }

    test::FixedTextMeasurer measurer_;
};

TEST_F(EmfCanvasTest, OneGlyphPerCallBecomesOneRecordPerLine) {
    auto canvas = NewCanvas();
    canvas.SetFont(Courier());
    canvas.SetBrush(TLogBrush{TBrushStyle::Clear, clWhite});
    DrawCells(canvas, 100, 200, 10, "Hello world");
    Recording r = Read(canvas);
    // Pitch 10 with glyphs 8 wide: each glyph's value is the step to the next glyph. The glyph
    // before the blank gets its own width, 8, and the blank takes the remaining 12 to reach 'w'
    // two cells on. The last glyph gets its width.
    EXPECT_THAT(r.Lines(), ElementsAre("EXTCREATEFONTINDIRECTW 1", "SELECTOBJECT 1", "SETBKMODE 1",
                                       "EXTTEXTOUTW 100,200 \"Hello world\" 10,10,10,10,8,12,10,10,10,10,8", "EOF"));
    auto texts = r.Texts();
    ASSERT_EQ(texts.size(), 1u);
    const emf::TextOut& t = texts[0];
    EXPECT_EQ(t.options, 0u);
    EXPECT_EQ(t.rect, (RectL{0, 0, -1, -1}));          // transparent: no background to fill
    EXPECT_EQ(t.bounds, (RectL{100, 200, 207, 218}));  // 108 wide, a cell of 19
    // The header bounds are the union of everything drawn, here the single text record.
    EXPECT_EQ(r.file.header.bounds, t.bounds);
}

// A plain report page, 66 lines of 80 characters drawn one glyph per call, becomes 66 text
// records and stays small.
TEST_F(EmfCanvasTest, PlainReportPageIsOneRecordPerLine) {
    auto canvas = NewCanvas();
    canvas.SetFont(Courier());
    canvas.SetBrush(TLogBrush{TBrushStyle::Clear, clWhite});
    std::string line;
    // Every seventh character is a blank, so each line has gaps for the run to fill.
    for (int i = 0; i < 80; ++i) line += i % 7 == 6 ? ' ' : static_cast<char>('a' + i % 26);
    for (int row = 0; row < 66; ++row) DrawCells(canvas, 38, 40 + row * 16, 10, line);
    Recording r = Read(canvas);
    auto texts = r.Texts();
    ASSERT_EQ(texts.size(), 66u);
    for (const auto& t : texts) EXPECT_EQ(AnsiToUtf8(Utf16ToAnsi(t.text)), line);
    // The bound allows 76 bytes per record plus 6 per character, with 1000 to spare for the rest
    // of the file.
    EXPECT_LT(r.bytes.size(), 66u * (76 + 80 * 6) + 1000);
}

// A line handed over at once records exactly what the same glyphs drawn one per call record:
// the run joins, fills gaps and breaks the same way, whatever came before on the page.
TEST_F(EmfCanvasTest, CellsOfALineAtOnceRecordWhatGlyphsOneByOneRecord) {
    struct Case {
        const char* name;
        TLogBrush brush;
        bool underline;
        std::vector<int> lefts;
        std::string text;
    };
    const TLogBrush clear{TBrushStyle::Clear, clWhite};
    const TLogBrush painted{TBrushStyle::Solid, clYellow};
    const Case cases[] = {
        {"even cells", clear, false, {10, 20, 30, 40}, "abcd"},
        {"fractional cells with a gap", clear, false, {0, 9, 19, 28, 57, 66}, "abcdef"},
        {"a gap too wide for blanks", clear, false, {0, 10, 5000}, "abc"},
        {"underlined gap", clear, true, {0, 10, 40}, "abc"},
        {"painted background", painted, false, {0, 10, 40}, "abc"},
        {"a step back", clear, false, {50, 60, 10}, "abc"},
        {"Czech letters", clear, false, {0, 10, 20}, "\xe8\xf8\xec"},
    };
    for (const Case& c : cases) {
        TLogFont font = Courier();
        font.Underline = c.underline;
        const auto draw = [&](bool atOnce) {
            auto canvas = NewCanvas();
            canvas.SetFont(font);
            canvas.SetBrush(c.brush);
            canvas.TextOut(0, 100, "x");  // a run already pending, on another line
            if (atOnce) {
                // TextOutCells takes one left edge per byte of text, all on one baseline.
                canvas.TextOutCells(200, c.text, c.lefts);
            } else {
                for (std::size_t i = 0; i < c.text.size(); ++i) canvas.TextOut(c.lefts[i], 200, c.text.substr(i, 1));
            }
            // A further cell drawn after the case's glyphs in both recordings, so that how the
            // case's run continues or ends is part of the compared bytes.
            canvas.TextOutCells(200, "z", std::vector<int>{6000});
            return canvas.Finish();
        };
        // The whole files are compared byte for byte.
        EXPECT_EQ(draw(true), draw(false)) << c.name;
    }
    auto canvas = NewCanvas();
    // One left edge for two characters is refused.
    EXPECT_THROW(canvas.TextOutCells(0, "ab", std::vector<int>{0}), std::invalid_argument);
}

TEST_F(EmfCanvasTest, BlanksFillOnePitchEachAndNothingMore) {
    struct Case {
        const char* name;
        int pitch;
        int fontWidth;
        std::string text;
        const char* expected;
    };
    // Pitch 7, width 8: 'a' gets 7 and 'b' before the blank gets 8, then 6, so b and the blank
    // span the 14 to 'c'. Pitch 12: 'b' at 12 gets 8, and the three blanks share the remaining 40
    // to 'c' at 60 as 13, 13 and 14.
    const Case cases[] = {
        {"cells as wide as the glyphs", 8, 8, "a  b", "\"a  b\" 8,8,8,8"},
        {"a blank before the pitch is known", 10, 8, "a b", "\"a b\" 8,12,8"},
        {"glyphs wider than their cells", 7, 8, "ab cd", "\"ab cd\" 7,8,6,7,8"},
        {"three blanks in wide cells", 12, 8, "ab   c", "\"ab   c\" 12,8,13,13,14,8"},
    };
    for (const Case& c : cases) {
        auto canvas = NewCanvas();
        canvas.SetFont(Courier(c.fontWidth));
        canvas.SetBrush(TLogBrush{TBrushStyle::Clear, clWhite});
        DrawCells(canvas, 0, 0, c.pitch, c.text);
        Recording r = Read(canvas);
        ASSERT_EQ(r.Texts().size(), 1u) << c.name;
        EXPECT_THAT(Describe(r.Texts()[0]), HasSubstr(c.expected)) << c.name;
    }
}

// Cells a fraction of a unit wide, drawn at whole units, alternate between two widths: the
// blanks of a long gap count in the run's mean step, so that every character keeps its column.
TEST_F(EmfCanvasTest, BlanksInFractionalCellsKeepTheColumns) {
    auto canvas = NewCanvas();
    canvas.SetFont(Courier(8));
    canvas.SetBrush(TLogBrush{TBrushStyle::Clear, clWhite});
    const std::string line = "abcdefgh" + std::string(18, ' ') + "x";
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Positions 9.43 apart rounded to whole units are 0, 9, 19, 28, 38, so the steps alternate
        // between 9 and 10.
        if (line[i] != ' ') canvas.TextOut(static_cast<int>(std::lround(double(i) * 9.43)), 0, line.substr(i, 1));
    }
    Recording r = Read(canvas);
    ASSERT_EQ(r.Texts().size(), 1u);
    // The text read back has all 18 blanks, none lost or added to rounding.
    EXPECT_EQ(AnsiToUtf8(Utf16ToAnsi(r.Texts()[0].text)), line);
}

TEST_F(EmfCanvasTest, FontColourPositionAndOtherDrawingEndTheRun) {
    struct Case {
        const char* name;
        std::function<void(TEmfCanvas&)> between;  // runs after "ab" at 0,0, before "cd" at 20,0
        int x, y;
        std::vector<std::string> texts;
    };
    auto bold = [](TEmfCanvas& c) {
        TLogFont f = c.Font();
        f.Weight = 700;
        c.SetFont(f);
    };
    // 'ab' covers 0..16 at width 8, so x 16 continues the run and x 4 steps back into it. Setting
    // the colour already in use does not end the run.
    const Case cases[] = {
        {"same line", [](TEmfCanvas&) {}, 16, 0, {"0,0 \"abcd\""}},
        {"colour", [](TEmfCanvas& c) { c.SetTextColor(clRed); }, 16, 0, {"0,0 \"ab\"", "16,0 \"cd\""}},
        {"font", bold, 16, 0, {"0,0 \"ab\"", "16,0 \"cd\""}},
        {"next line", [](TEmfCanvas&) {}, 0, 20, {"0,0 \"ab\"", "0,20 \"cd\""}},
        {"going back", [](TEmfCanvas&) {}, 4, 0, {"0,0 \"ab\"", "4,0 \"cd\""}},
        {"a line between",
         [](TEmfCanvas& c) {
             c.MoveTo(0, 0);
             c.LineTo(5, 5);
         },
         16,
         0,
         {"0,0 \"ab\"", "16,0 \"cd\""}},
        {"a save between", [](TEmfCanvas& c) { c.SaveDC(); }, 16, 0, {"0,0 \"ab\"", "16,0 \"cd\""}},
        {"same colour set again", [](TEmfCanvas& c) { c.SetTextColor(clBlack); }, 16, 0, {"0,0 \"abcd\""}},
    };
    for (const Case& c : cases) {
        auto canvas = NewCanvas();
        canvas.SetFont(Courier());
        canvas.SetBrush(TLogBrush{TBrushStyle::Clear, clWhite});
        canvas.TextOut(0, 0, "ab");
        c.between(canvas);
        canvas.TextOut(c.x, c.y, "cd");
        std::vector<std::string> texts;
        for (const auto& t : Read(canvas).Texts())
            texts.push_back(Describe(t).substr(std::string("EXTTEXTOUTW ").size()));
        ASSERT_EQ(texts.size(), c.texts.size()) << c.name;
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_THAT(texts[i], HasSubstr(c.texts[i])) << c.name;
    }
}

TEST_F(EmfCanvasTest, GapsEndTheRunWhereBlanksWouldShow) {
    struct Case {
        const char* name;
        bool underline;
        TBrushStyle brush;
        std::size_t records;
    };
    // With glyph width and pitch both 8, the blank in 'ab cd' shows only when underlined or on a
    // painted background. In those cases the run breaks in two.
    const Case cases[] = {
        {"plain", false, TBrushStyle::Clear, 1},
        {"underlined", true, TBrushStyle::Clear, 2},
        {"painted background", false, TBrushStyle::Solid, 2},
    };
    for (const Case& c : cases) {
        auto canvas = NewCanvas();
        TLogFont f = Courier();
        f.Underline = c.underline;
        canvas.SetFont(f);
        canvas.SetBrush(TLogBrush{c.brush, clYellow});
        DrawCells(canvas, 0, 0, 8, "ab cd");
        EXPECT_EQ(Read(canvas).Texts().size(), c.records) << c.name;
    }
}

TEST_F(EmfCanvasTest, PaintedBackgroundRecordsTheCellsAsTheTextRectangle) {
    auto canvas = NewCanvas();
    canvas.SetFont(Courier());
    canvas.SetBrush(TLogBrush{TBrushStyle::Solid, clYellow});
    DrawCells(canvas, 10, 20, 8, "abc");
    Recording r = Read(canvas);
    // The brush colour clYellow becomes the text background colour.
    EXPECT_THAT(r.Lines(), ::testing::Contains("SETBKCOLOR 65535"));
    ASSERT_EQ(r.Texts().size(), 1u);
    // Three cells of 8 from 10 reach 34, and a cell of 19 from 20 reaches 39. This rectangle keeps
    // exclusive edges, unlike the inclusive bounds.
    EXPECT_EQ(r.Texts()[0].rect, (RectL{10, 20, 34, 39}));
    EXPECT_EQ(r.Texts()[0].options, 0u);
}

TEST_F(EmfCanvasTest, RotatedAndClippedTextStaysOneRecordPerCall) {
    auto canvas = NewCanvas();
    TLogFont f = Courier();
    // Escapement and orientation are in tenths of a degree, so 900 is a quarter turn.
    f.Escapement = 900;
    f.Orientation = 900;
    canvas.SetFont(f);
    canvas.SetBrush(TLogBrush{TBrushStyle::Clear, clWhite});
    canvas.TextOut(100, 100, "ab");
    // 16 above the first call, the width of 'ab', where the rotated run would continue; it still
    // stays a separate record.
    canvas.TextOut(100, 84, "cd");
    canvas.SetFont(Courier());
    const int advances[] = {9, 9};
    // The true flag clips to the rectangle, which the record shows as ETO_CLIPPED.
    canvas.ExtTextOut(10, 10, "ef", TTextOptions{advances, TRect{10, 10, 15, 30}, true, false});
    canvas.ExtTextOut(28, 10, "gh", TTextOptions{advances, TRect{10, 10, 15, 30}, true, false});
    Recording r = Read(canvas);
    auto texts = r.Texts();
    ASSERT_EQ(texts.size(), 4u);
    // Text turned a quarter counterclockwise runs up the page from its origin.
    EXPECT_EQ(texts[0].bounds, (RectL{100, 84, 118, 99}));
    EXPECT_EQ(texts[2].options, ETO_CLIPPED);
    EXPECT_EQ(texts[2].rect, (RectL{10, 10, 15, 30}));
    EXPECT_EQ(texts[2].dx, (std::vector<std::int32_t>{9, 9}));
    EXPECT_EQ(texts[2].bounds, (RectL{10, 10, 14, 28}));  // the cells as far as the clip lets them
}

// Each text record holds only what its own text gives it, whatever the text before it was: no
// clip rectangle left by clipped text, no page scales left under a world transform. The record
// drawn after another must be the one the same text makes on a canvas of its own.
TEST_F(EmfCanvasTest, EachTextRecordHoldsOnlyItsOwnText) {
    const int advances[] = {9, 9};
    const TTextOptions clipped{advances, TRect{10, 10, 15, 30}, true, false};
    const std::function<void(TEmfCanvas&)> plain = [](TEmfCanvas& c) { c.TextOut(300, 300, "ij"); };
    const std::function<void(TEmfCanvas&)> transformed = [](TEmfCanvas& c) {
        c.SetWorldTransform(TXForm{2, 0, 0, 2, 5, 5});
        c.TextOut(300, 300, "ij");
    };
    struct Case {
        const char* name;
        std::function<void(TEmfCanvas&)> before;
        const std::function<void(TEmfCanvas&)>& text;
    };
    const Case cases[] = {
        {"plain after clipped", [&](TEmfCanvas& c) { c.ExtTextOut(10, 10, "ef", clipped); }, plain},
        {"transformed after plain", [](TEmfCanvas& c) { c.TextOut(10, 10, "ef"); }, transformed},
    };
    for (const Case& c : cases) {
        const auto lastText = [&](bool withBefore) {
            auto canvas = NewCanvas();
            canvas.SetFont(Courier());
            canvas.SetBrush(TLogBrush{TBrushStyle::Clear, clWhite});
            if (withBefore) c.before(canvas);
            c.text(canvas);
            return Read(canvas).Texts().back();
        };
        EXPECT_EQ(lastText(true), lastText(false)) << c.name;
    }
}

TEST_F(EmfCanvasTest, WindowsTextBecomesUtf16) {
    auto canvas = NewCanvas();
    canvas.SetFont(Courier());
    // The UTF-8 literal is first turned into the ANSI code page, which is what TextOut takes here.
    // It comes back as UTF-16 with one spacing value per character.
    canvas.TextOut(0, 0, Utf8ToAnsi("Žluťoučký kůň"));
    auto texts = Read(canvas).Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"Žluťoučký kůň");
    EXPECT_EQ(texts[0].dx.size(), 13u);
}

TEST_F(EmfCanvasTest, ObjectsAreCreatedOnceSelectedWhenTheyChangeAndStockWhereTheyCan) {
    auto canvas = NewCanvas();
    canvas.SetPen(TLogPen{TPenStyle::Solid, 2, clRed});
    canvas.MoveTo(0, 0);
    canvas.LineTo(10, 0);
    canvas.LineTo(10, 10);  // same pen: nothing new
    canvas.SetPen(TLogPen{TPenStyle::Solid, 3, clBlue});
    canvas.LineTo(0, 10);
    canvas.SetPen(TLogPen{TPenStyle::Solid, 2, clRed});  // back to the first: selected, not made
    canvas.LineTo(0, 0);
    canvas.SetPen(TLogPen{TPenStyle::Clear, 0, clRed});
    canvas.SetBrush(TLogBrush{TBrushStyle::Solid, clBlack});
    canvas.Rectangle(TRect{0, 0, 5, 5});
    Recording r = Read(canvas);
    // The clear pen and the solid black brush take no slots: both are selected as stock objects.
    EXPECT_THAT(r.Lines(), ElementsAre("MOVETOEX 0,0", "CREATEPEN 1", "SELECTOBJECT 1", "LINETO 10,0", "LINETO 10,10",
                                       "CREATEPEN 2", "SELECTOBJECT 2", "LINETO 0,10", "SELECTOBJECT 1", "LINETO 0,0",
                                       "SELECTOBJECT stock 8", "SELECTOBJECT stock 4", "RECTANGLE 0,0,5,5", "EOF"));
    // The header's handle count includes slot 0, so two pens give 3.
    EXPECT_EQ(r.file.header.handles, 3u);
}

TEST_F(EmfCanvasTest, UnusedObjectsAreDeletedButNeverWhileASavedStateHoldsThem) {
    auto canvas = NewCanvas();
    canvas.SetPen(TLogPen{TPenStyle::Solid, 1, 0x000001});
    canvas.LineTo(1, 1);
    canvas.SaveDC();  // keeps pen 1 selected in the saved state
    for (int i = 2; i <= 12; ++i) {
        canvas.SetPen(TLogPen{TPenStyle::Solid, 1, i});
        canvas.LineTo(i, i);
    }
    canvas.RestoreDC(-1);
    EXPECT_EQ(canvas.Pen().Color, 0x000001);  // the tools come back with the state
    canvas.LineTo(0, 0);                      // pen 1 is selected again by the restore: no selection needed
    Recording r = Read(canvas);
    std::vector<std::string> deleted;
    for (const std::string& line : r.Lines())
        if (line.starts_with("DELETEOBJECT")) deleted.push_back(line);
    // Eleven pens after the first and eight kept spare: the oldest unused ones go (slot 2 twice,
    // being the lowest free slot again), never pen 1, which the saved state holds.
    EXPECT_THAT(deleted, ElementsAre("DELETEOBJECT 2", "DELETEOBJECT 3"));
    auto lines = r.Lines();
    EXPECT_EQ(lines[lines.size() - 3], "RESTOREDC -1");
    EXPECT_EQ(lines[lines.size() - 2], "LINETO 0,0");
    EXPECT_LE(r.file.header.handles, 12u);
}

TEST_F(EmfCanvasTest, FillsAreBrushBlocksAndClearBrushesFillNothing) {
    auto canvas = NewCanvas();
    canvas.SetBrush(TLogBrush{TBrushStyle::Clear, clRed});
    canvas.FillRect(TRect{0, 0, 10, 10});
    canvas.SetBrush(TLogBrush{TBrushStyle::DiagCross, clRed});
    canvas.FillRect(TRect{10, 20, 30, 25});
    canvas.FillRect(TRect{10, 20, 10, 25});  // empty
    Recording r = Read(canvas);
    // Only the hatched fill records anything: the brush creation, its selection, the block fill
    // and EOF.
    ASSERT_EQ(r.records.size(), 4u);
    auto brush = std::get<CreateBrush>(r.records[0]);
    EXPECT_EQ(brush.brush, (LogBrush{BS_HATCHED, 0x0000FF, HS_DIAGCROSS}));
    auto fill = std::get<Blt>(r.records[2]);
    EXPECT_EQ(fill.rop, PATCOPY);
    EXPECT_FALSE(fill.source);
    // The block is given by origin and size: 30 - 10 = 20 wide and 25 - 20 = 5 high. Its bounds
    // are inclusive.
    EXPECT_EQ((std::vector<int>{fill.xDest, fill.yDest, fill.cxDest, fill.cyDest}), (std::vector<int>{10, 20, 20, 5}));
    EXPECT_EQ(fill.bounds, (RectL{10, 20, 29, 24}));
}

TEST_F(EmfCanvasTest, BitmapsKeepTheirBitDepth) {
    auto canvas = NewCanvas();
    TDib shade(8, 16, 1);
    shade.SetPixelValue(0, 0, 1);
    TDib picture(3, 3, 24);
    picture.SetPixelColor(1, 1, 0x123456);
    canvas.StretchDraw(TRect{0, 0, 10, 20}, shade);
    canvas.StretchDraw(TRect{100, 100, 400, 400}, picture);
    Recording r = Read(canvas);
    // Two stretch records and EOF; neither bitmap needs an object slot.
    ASSERT_EQ(r.records.size(), 3u);
    const auto& first = std::get<StretchDIBits>(r.records[0]);
    ASSERT_TRUE(first.source.has_value());
    EXPECT_EQ(TDib::Parse(first.source.value().info, first.source.value().bits), shade);
    EXPECT_EQ((std::vector<int>{first.cxSrc, first.cySrc, first.cxDest, first.cyDest}),
              (std::vector<int>{8, 16, 10, 20}));
    EXPECT_EQ(first.rop, SRCCOPY);
    const auto& second = std::get<StretchDIBits>(r.records[1]);
    ASSERT_TRUE(second.source.has_value());
    EXPECT_EQ(TDib::Parse(second.source.value().info, second.source.value().bits).BitCount(), 24);
    EXPECT_EQ(second.bounds, (RectL{100, 100, 399, 399}));
    // The union of both pictures, inclusive.
    EXPECT_EQ(r.file.header.bounds, (RectL{0, 0, 399, 399}));
}

TEST_F(EmfCanvasTest, SaveRestoreClipAndMappingAreRecordedAsGdiTakesThem) {
    auto canvas = NewCanvas();
    canvas.SetMapMode(TMapMode::Text);
    canvas.SetWindowExt(100, 100);  // ignored in text mode, as GDI ignores it
    // SaveDC returns the level that RestoreDC(1) below names.
    EXPECT_EQ(canvas.SaveDC(), 1);
    canvas.IntersectClipRect(TRect{0, 0, 50, 50});
    canvas.SetMapMode(TMapMode::Anisotropic);
    canvas.SetWindowExt(100, 100);
    canvas.SetViewportExt(50, 50);
    canvas.ModifyWorldTransform(TXForm{1, 0, 0, 1, 10, 0}, TTransformMode::LeftMultiply);
    canvas.FillRect(TRect{0, 0, 100, 100});
    canvas.RestoreDC(1);
    canvas.ResetClip();
    // Restoring to level 1 emptied the saved stack, so a relative restore has nothing to go back
    // to.
    EXPECT_THROW(canvas.RestoreDC(-1), SpoolgateError);
    Recording r = Read(canvas);
    // The window extent set in text mode is not recorded, and the reset clip is recorded as
    // EXTSELECTCLIPRGN.
    EXPECT_THAT(r.Lines(), ElementsAre("SETMAPMODE 1", "SAVEDC", "INTERSECTCLIPRECT 0,0,50,50", "SETMAPMODE 8",
                                       "SETWINDOWEXTEX 100,100", "SETVIEWPORTEXTEX 50,50", "MODIFYWORLDTRANSFORM",
                                       "BITBLT", "RESTOREDC 1", "EXTSELECTCLIPRGN", "EOF"));
    // The fill's device pixels: shifted 10 logical units, then halved.
    EXPECT_EQ(r.file.header.bounds, (RectL{5, 0, 54, 49}));
}

TEST_F(EmfCanvasTest, EmptyPageHasEmptyBounds) {
    auto canvas = NewCanvas();
    canvas.SetMapMode(TMapMode::Text);
    canvas.SetFont(Courier());
    // An empty string draws nothing, so only the map mode is recorded and the bounds stay empty.
    canvas.TextOut(0, 0, "");
    EXPECT_FALSE(canvas.HasDrawing());
    Recording r = Read(canvas);
    EXPECT_EQ(r.file.header.bounds, (RectL{0, 0, -1, -1}));
    EXPECT_THAT(r.Lines(), ElementsAre("SETMAPMODE 1", "EOF"));
}

TEST_F(EmfCanvasTest, PrinterResolutionShowsInHeaderAndTextScale) {
    auto canvas = NewCanvas(600);
    canvas.SetFont(Courier());
    canvas.TextOut(0, 0, "x");
    EXPECT_TRUE(canvas.HasDrawing());
    Recording r = Read(canvas);
    // 4962 and 7018 pixels at 600 per inch are 210 and 297 millimetres, rounded.
    EXPECT_EQ(r.file.header.device, (SizeL{4962, 7018}));
    EXPECT_EQ(r.file.header.millimeters, (SizeL{210, 297}));
    // 2540 / 600: an inch of 2540 hundredths of a millimetre spread over 600 pixels.
    EXPECT_FLOAT_EQ(r.Texts().at(0).exScale, 2540.0f / 600);
    EXPECT_EQ(canvas.PixelsPerInchY(), 600);
}

// A recording that would pass its size limit refuses the drawing that passes it and stays a
// complete metafile: no size in it wraps, whatever the caller draws.
TEST_F(EmfCanvasTest, DrawingPastTheSizeLimitIsRefusedAndTheMetafileStaysWhole) {
    // A limit of 4096 bytes for the whole file.
    TEmfCanvas canvas(measurer_, TEmfDevice{794, 1123, 96, 96}, 4096);
    canvas.SetFont(Courier());
    int drawn = 0;
    try {
        for (; drawn < 1000; ++drawn) {
            canvas.TextOut(10, 10, "A");  // overprinted: one record each
            canvas.MoveTo(0, 0);
        }
        FAIL() << "the limit was not kept";
    } catch (const EmfError& error) { EXPECT_THAT(error.what(), HasSubstr("4096 bytes")); }
    // More than ten drawings fitted before the refusal, so the limit was not hit at once.
    EXPECT_GT(drawn, 10);
    Recording r = Read(canvas);
    EXPECT_LE(r.bytes.size(), 4096u);
    EXPECT_EQ(r.file.header.bytes, r.bytes.size());
    // The header counts itself as a record, which the decoded list leaves out.
    EXPECT_EQ(r.file.header.records, r.records.size() + 1);
}

TEST_F(EmfCanvasTest, NothingIsDrawnAfterTheMetafileIsFinished) {
    auto canvas = NewCanvas();
    canvas.MoveTo(1, 1);
    auto bytes = canvas.Finish();
    EXPECT_THROW(canvas.LineTo(2, 2), std::logic_error);
    EXPECT_EQ(canvas.Finish(), bytes);
}

TEST_F(EmfCanvasTest, MeasuresInTheCurrentFont) {
    auto canvas = NewCanvas();
    canvas.SetFont(Courier(9));
    // With a font width of 9 the fixed measurer gives 9 per glyph, and 19 for the height.
    EXPECT_EQ(canvas.TextWidth("abc"), 27);
    EXPECT_EQ(canvas.TextHeight("abc"), 19);
    EXPECT_EQ(canvas.GetTextMetrics().aveCharWidth, 9);
}

// A page like the engine draws: frame lines, fills, a 1-bit and a 24-bit bitmap, clipped and
// rotated text; written as a file and read by an independent reader when one is installed.
TEST_F(EmfCanvasTest, SavedFileIsAStandaloneMetafile) {
    auto canvas = NewCanvas();
    canvas.SetMapMode(TMapMode::Text);
    canvas.SetPen(TLogPen{TPenStyle::Solid, 1, clBlack});
    const TPoint frame[] = {{10, 10}, {300, 10}, {300, 200}, {10, 200}, {10, 10}};
    // A closed frame of five points, the last repeating the first.
    canvas.Polyline(frame);
    canvas.SetBrush(TLogBrush{TBrushStyle::Solid, clNavy});
    canvas.FillRect(TRect{20, 20, 60, 40});
    TDib shade(8, 16, 1);
    // Every other pixel of every other row is set, a sparse pattern at one bit.
    for (int y = 0; y < 16; y += 2)
        for (int x = 0; x < 8; x += 2) shade.SetPixelValue(x, y, 1);
    canvas.StretchDraw(TRect{70, 20, 80, 40}, shade);
    TDib picture(4, 4, 24);
    picture.SetPixelColor(1, 1, clRed);
    canvas.StretchDraw(TRect{90, 20, 130, 60}, picture);
    canvas.SetBrush(TLogBrush{TBrushStyle::Clear, clWhite});
    canvas.SetFont(Courier());
    canvas.SaveDC();
    canvas.IntersectClipRect(TRect{20, 100, 60, 120});
    // Drawn one glyph per call, inside a clip 40 wide that is narrower than the 96 of the text.
    DrawCells(canvas, 20, 100, 8, "clipped text");
    canvas.RestoreDC(-1);
    TLogFont up = Courier();
    up.Escapement = 900;
    canvas.SetFont(up);
    canvas.TextOut(250, 190, "up");

    const test::ScratchFolder scratch("emf");
    std::string path = scratch / "spoolgate-page.emf";
    canvas.SaveToFile(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The saved file holds exactly the bytes Finish returns.
    EXPECT_EQ(bytes, canvas.Finish());
    EXPECT_NO_THROW(DecodeAll(ReadMetafile(bytes)));

    // The external converter runs only when the shell finds it; otherwise the rest of the test is
    // skipped.
    if (std::system("command -v emf2svg-conv >/dev/null 2>&1") != 0)
        SG_SKIP_MISSING_TOOL() << "emf2svg-conv is not installed";
    std::string svg = path + ".svg";
    // The paths are single-quoted for the shell.
    std::string command = "emf2svg-conv -i '" + path + "' -o '" + svg + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    std::ifstream svgIn(svg);
    std::string text((std::istreambuf_iterator<char>(svgIn)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, HasSubstr("<svg"));
    // The clipped run must reach the SVG as text.
    EXPECT_THAT(text, HasSubstr("clipped text"));
    EXPECT_THAT(text, HasSubstr("<image"));
    std::remove(path.c_str());
    std::remove(svg.c_str());
}

TEST_F(EmfCanvasTest, WritingToAMissingFolderIsAnIoError) {
    auto canvas = NewCanvas();
    const test::ScratchFolder scratch("emf");
    EXPECT_THROW(canvas.SaveToFile(scratch / "no/such/folder/page.emf"), IoError);
}

// A picture whose records take object slot 1 for its own pen, played into a recording whose own
// pen is in slot 1: the picture's pen goes to a free slot and is deleted after the picture, its
// mapping becomes one world transform placing its 200 x 100 pixels into the 100 x 50 rectangle
// at 300, 400, and the recording is a valid metafile whose own pen is selected again afterwards.
TEST_F(EmfCanvasTest, PlayedMetafileKeepsItsObjectsApartAndIsPlaced) {
    // A separate 200 x 100 canvas recording a blue line, used as the picture.
    TEmfCanvas picture(measurer_, TEmfDevice{200, 100, 96, 96});
    picture.SetPen(TLogPen{TPenStyle::Solid, 1, clBlue});
    picture.MoveTo(20, 10);
    picture.LineTo(180, 10);
    const std::vector<std::uint8_t> emf = picture.Finish();

    TEmfCanvas canvas = NewCanvas();
    canvas.SetPen(TLogPen{TPenStyle::Solid, 1, clRed});
    canvas.MoveTo(0, 0);
    canvas.LineTo(10, 0);
    // Its 200 x 100 pixels go into the 100 x 50 rectangle at 300,400, a scale of 0.5.
    ASSERT_TRUE(canvas.PlayMetafile(TRect{300, 400, 400, 450}, emf));
    canvas.LineTo(20, 0);
    const Recording r = Read(canvas);
    const std::vector<std::string> lines = r.Lines();
    EXPECT_THAT(lines, ::testing::Contains("CREATEPEN 2"));
    EXPECT_THAT(lines, ::testing::Contains("SELECTOBJECT 2"));
    EXPECT_THAT(lines, ::testing::Contains("RESTOREDC 1"));
    EXPECT_THAT(lines, ::testing::Contains("DELETEOBJECT 2"));
    // The last drawing before EOF is the canvas's own line, drawn after the picture.
    EXPECT_EQ(lines.end()[-2], "LINETO 20,0");
    const auto world = std::find_if(r.records.begin(), r.records.end(),
                                    [](const Record& record) { return TypeOf(record) == EMR_SETWORLDTRANSFORM; });
    ASSERT_NE(world, r.records.end());
    const XForm& f = std::get<Transform>(*world).xform;
    EXPECT_NEAR(f.eM11, 0.5, 0.01);
    EXPECT_NEAR(f.eM22, 0.5, 0.01);
    EXPECT_NEAR(f.eDx, 300, 0.5);
    EXPECT_NEAR(f.eDy, 400, 0.5);
    TDcState replay;
    // A replay through TDcState must take every record, the picture's included, and end with no
    // saved state open.
    for (const Record& record : r.records) EXPECT_TRUE(replay.Apply(record)) << Describe(record);
    EXPECT_EQ(replay.SaveDepth(), 0u);
}

// A damaged metafile or a bad JPEG throws before anything is recorded.
TEST_F(EmfCanvasTest, DamagedPicturesRecordNothing) {
    TEmfCanvas picture(measurer_, TEmfDevice{200, 100, 96, 96});
    picture.FillRect(TRect{0, 0, 10, 10});
    std::vector<std::uint8_t> emf = picture.Finish();
    // Cutting off the last 8 bytes damages the metafile.
    emf.resize(emf.size() - 8);
    TEmfCanvas canvas = NewCanvas();
    EXPECT_THROW(canvas.PlayMetafile(TRect{0, 0, 100, 50}, emf), FormatError);
    const std::uint8_t notJpeg[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05};
    EXPECT_THROW(canvas.StretchDrawJpeg(TRect{0, 0, 100, 50}, notJpeg, 10, 10), FormatError);
    EXPECT_FALSE(canvas.HasDrawing());
    TEmfCanvas fresh = NewCanvas();
    // The damaged inputs leave the recording as short as a fresh one.
    EXPECT_EQ(Read(canvas).records.size(), Read(fresh).records.size());
}

// A JPEG is recorded as STRETCHDIBITS of a BI_JPEG bitmap whose data is the file, and the reader
// takes it back unchanged.
TEST_F(EmfCanvasTest, JpegIsRecordedWithItsOwnBytes) {
    const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5, 0xFF, 0xD9};
    TEmfCanvas canvas = NewCanvas();
    ASSERT_TRUE(canvas.StretchDrawJpeg(TRect{10, 20, 110, 70}, jpeg, 64, 32));
    const Recording r = Read(canvas);
    ASSERT_EQ(r.records.size(), 2u);
    const auto& record = std::get<StretchDIBits>(r.records[0]);
    ASSERT_TRUE(record.source);
    EXPECT_TRUE(TDib::IsJpeg(record.source->info));
    // Only as many bytes as the JPEG has are compared, from the start of the bitmap data.
    EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), record.source->bits.begin()));
    // The source size is the 64 x 32 given to StretchDrawJpeg, and the destination is the
    // rectangle's 100 x 50.
    EXPECT_EQ(record.cxSrc, 64);
    EXPECT_EQ(record.cySrc, 32);
    EXPECT_EQ(record.cxDest, 100);
    EXPECT_EQ(record.cyDest, 50);
}

}  // namespace
}  // namespace sg
