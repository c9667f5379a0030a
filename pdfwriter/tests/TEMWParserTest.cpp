// The metafile converter's exact output for hand-built record sequences.

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>

#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFPage.h"
#include "pdfwriter/metafile/TEMWParser.h"
#include "pdfwriter/tests/EmwTestSupport.h"
#include "pdfwriter/tests/PdfTestSupport.h"
#include "platform/metafile/TDib.h"
#include "testsupport/FixedTextMeasurer.h"

namespace sg {
namespace {

using namespace emf;
using test::BuildMetafile;

// The converter's operators for a metafile, lines joined by "\n"; the page's opening "q" and
// the line cap, join and width every page starts with are left out.
class TEMWParserTest : public ::testing::Test {
protected:
    TEMWParserTest() : document_(test::FixedEnvironment()), page_(document_, 72), text_(page_) {
        page_.Content().Clear();
    }

    std::string Convert(std::initializer_list<Record> records) {
        bytes_ = BuildMetafile(records);
        TEMWParser parser(page_, measurer_, &text_, nullptr);
        parser.LoadMetafile(bytes_);
        parser.Execute();
        failures_ = parser.Failures();
        page_.EndText();
        std::string text = page_.Content().Take();
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') continue;
            out += text[i];
        }
        const std::string spacing = "% scaling 100\n% spacing 0\n% words 0\n";
        const std::string start = spacing + "2 J\n2 j\n0.75 w\n";
        if (out.rfind(start, 0) == 0) out.erase(0, start.size());
        if (out.size() >= spacing.size() && out.compare(out.size() - spacing.size(), spacing.size(), spacing) == 0) {
            out.erase(out.size() - spacing.size());
        }
        return out;
    }

    TPDFDocument document_;
    TPDFPage page_;
    test::FixedTextMeasurer measurer_;
    test::RecordingTextOutput text_;
    std::vector<std::uint8_t> bytes_;
    std::vector<TEMWFailure> failures_;
};

LogFontW Font(const char16_t* face, std::int32_t height, std::int32_t width = 0, std::int32_t weight = 400,
              std::uint8_t charset = 0) {
    LogFontW f;
    f.height = height;
    f.width = width;
    f.weight = weight;
    f.charSet = charset;
    for (int i = 0; face[i] && i < kFaceNameChars - 1; ++i) f.faceName[i] = face[i];
    return f;
}

TextOut Text(std::int32_t x, std::int32_t y, std::u16string text, std::vector<std::int32_t> dx,
             std::uint32_t options = 0, RectL rect = {0, 0, 0, 0}) {
    TextOut t;
    t.reference = PointL{x, y};
    t.text = std::move(text);
    t.dx = std::move(dx);
    t.options = options;
    t.rect = rect;
    return t;
}

TEST_F(TEMWParserTest, EmptyMetafileHasNoExtent) {
    bytes_ = BuildMetafile({}, RectL{0, 0, -1, -1});
    TEMWParser parser(page_, measurer_, &text_, nullptr);
    parser.LoadMetafile(bytes_);
    int width = 5, height = 5;
    parser.GetMetafileSize(width, height);
    EXPECT_LT(width, 1);
    EXPECT_LT(height, 1);
}

TEST_F(TEMWParserTest, AnisotropicMappingScalesPointsAndPenWidth) {
    EXPECT_EQ(Convert({Value{EMR_SETMAPMODE, MM_ANISOTROPIC}, Pair{EMR_SETWINDOWEXTEX, 1000, 1000},
                       Pair{EMR_SETVIEWPORTEXTEX, 500, 500}, CreatePen{1, LogPen{PS_SOLID, {10, 0}, 0x0000FF}},
                       Value{EMR_SELECTOBJECT, 1}, Pair{EMR_MOVETOEX, 0, 0}, Pair{EMR_LINETO, 1000, 1000}}),
              "1 0 0 RG\n3.75 w\n0 842 m\n375 467 l\nS\n");
}

TEST_F(TEMWParserTest, StockPensAndPaletteBrush) {
    // NULL_PEN then BLACK_PEN: a solid black pen one logical pixel wide. A palette-index brush
    // is the default palette's entry; the block is filled with it.
    Blt fill;
    fill.xDest = 10;
    fill.yDest = 20;
    fill.cxDest = 40;
    fill.cyDest = 8;
    fill.rop = PATCOPY;
    EXPECT_EQ(Convert({Value{EMR_SELECTOBJECT, StockIndex(NULL_PEN)}, Value{EMR_SELECTOBJECT, StockIndex(BLACK_PEN)},
                       CreateBrush{1, LogBrush{BS_SOLID, 0x01000004, 0}}, Value{EMR_SELECTOBJECT, 1}, fill}),
              "0 0 0 RG\n0.75 w\n0 0 0.5 rg\n0 0 0.5 rg\n7.5 821 30 6 re\nf\n");
}

TEST_F(TEMWParserTest, PenStylesAndWidths) {
    EXPECT_EQ(Convert({CreatePen{1, LogPen{PS_DASH, {1, 0}, 0}}, Value{EMR_SELECTOBJECT, 1},
                       CreatePen{2, LogPen{PS_DASHDOT, {3, 0}, 0}}, Value{EMR_SELECTOBJECT, 2},
                       CreatePen{3, LogPen{PS_DOT, {0, 0}, 0}}, Value{EMR_SELECTOBJECT, 3}}),
              "[4 4] 0 d\n[] 0 d\n2.25 w\n[1 1] 0 d\n0.75 w\n");
}

TEST_F(TEMWParserTest, SecondClipRectangleReplacesTheFirst) {
    EXPECT_EQ(
        Convert({Box{EMR_INTERSECTCLIPRECT, RectL{0, 0, 100, 40}}, Box{EMR_INTERSECTCLIPRECT, RectL{8, 8, 16, 16}}}),
        "q\nn\n0 812 75 30 re\nW\nn\nQ\n0 0 0 RG\n0 0 0 rg\n0.75 w\nq\nn\n6 830 6 6 re\nW\nn\nQ\n");
}

TEST_F(TEMWParserTest, RestoreAfterClipWritesTheRestoredStateAgain) {
    // The red pen is chosen inside the clip; "Q" brings back black in the PDF, and the restored
    // device context has black too: the converter must say so again.
    EXPECT_EQ(Convert({NoParams{EMR_SAVEDC}, Box{EMR_INTERSECTCLIPRECT, RectL{0, 0, 100, 40}},
                       CreatePen{1, LogPen{PS_SOLID, {0, 0}, 0x0000FF}}, Value{EMR_SELECTOBJECT, 1},
                       Value{EMR_RESTOREDC, static_cast<std::uint32_t>(-1)}, Pair{EMR_MOVETOEX, 0, 0},
                       Pair{EMR_LINETO, 4, 0}}),
              "q\nn\n0 812 75 30 re\nW\nn\n1 0 0 RG\nQ\n0 0 0 RG\n1 1 1 rg\n0.75 w\n"
              "0 842 m\n3 842 l\nS\n");
}

TEST_F(TEMWParserTest, PolygonsInsidePathStayInThePath) {
    // Two figures in one path: no "n" between them (it would drop the first), no "h" and no
    // paint before FILLPATH.
    emf::Poly a{EMR_POLYGON16, {}, {{0, 0}, {4, 0}, {4, 4}}};
    emf::Poly b{EMR_POLYGON16, {}, {{8, 0}, {12, 0}, {12, 4}}};
    EXPECT_EQ(Convert({NoParams{EMR_BEGINPATH}, a, b, NoParams{EMR_ENDPATH}, Box{EMR_FILLPATH, RectL{}}}),
              "n\n0 842 m\n0 842 m\n3 842 l\n3 839 l\n6 842 m\n9 842 l\n9 839 l\nf\nn\n");
}

TEST_F(TEMWParserTest, ClipPathIsWrittenAfterTheStateOperators) {
    emf::Poly a{EMR_POLYGON16, {}, {{0, 0}, {4, 0}, {4, 4}}};
    EXPECT_EQ(Convert({Box{EMR_INTERSECTCLIPRECT, RectL{0, 0, 100, 40}}, NoParams{EMR_BEGINPATH}, a,
                       NoParams{EMR_ENDPATH}, Value{EMR_SELECTCLIPPATH, RGN_COPY}}),
              "q\nn\n0 812 75 30 re\nW\nn\nQ\n0 0 0 RG\n0 0 0 rg\n0.75 w\nq\n"
              "n\n0 842 m\n0 842 m\n3 842 l\n3 839 l\nW\nn\nQ\n");
}

TEST_F(TEMWParserTest, BoxesAndEmptyRectangle) {
    EXPECT_EQ(Convert({Box{EMR_RECTANGLE, RectL{4, 4, 4, 20}}, Value{EMR_SELECTOBJECT, StockIndex(NULL_BRUSH)},
                       Box{EMR_RECTANGLE, RectL{0, 0, 8, 4}}}),
              "n\n1 1 1 rg\n0 839 6 3 re\nS\n");
}

TEST_F(TEMWParserTest, DamagedRecordIsReportedAndTheRestConverts) {
    StretchDIBits picture;
    picture.bounds = RectL{0, 0, 9, 9};
    picture.cxDest = picture.cyDest = 10;
    picture.cxSrc = picture.cySrc = 10;
    TDib dib(10, 10, 24);
    std::vector<std::uint8_t> bits = dib.Bits();
    bits.resize(20);  // far fewer bytes than ten rows need
    picture.source = DibBytes{dib.InfoBytes(), bits};
    const std::string out = Convert({picture, Pair{EMR_MOVETOEX, 0, 0}, Pair{EMR_LINETO, 4, 0}});
    ASSERT_EQ(failures_.size(), 1U);
    EXPECT_EQ(failures_[0].RecordType, EMR_STRETCHDIBITS);
    EXPECT_NE(failures_[0].Message.find("DIB"), std::string::npos) << failures_[0].Message;
    EXPECT_EQ(out, "0 842 m\n3 842 l\nS\n");
}

// The red, green and blue of each row of a document image, top row first.
std::vector<std::uint32_t> ImageRows(const TPDFImage& image) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(image.Width() * image.Height() * 3));
    uLongf size = pixels.size();
    EXPECT_EQ(uncompress(pixels.data(), &size, image.Data().data(), image.Data().size()), Z_OK);
    std::vector<std::uint32_t> rows;
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y * image.Width() * 3);
        rows.push_back(static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
    }
    return rows;
}

// Pictures converted onto a page of an open document, which keeps their images.
class TEMWParserImages : public ::testing::Test {
protected:
    void SetUp() override {
        document.SetFileName((dir.Root() / "images.pdf").string());
        document.BeginDoc();
    }
    void TearDown() override { document.EndDoc(); }

    // The page content the records give (without CR); every record must convert.
    std::string Convert(std::initializer_list<Record> records) {
        TPDFPage& page = *document.CurrentPage();
        page.Content().Clear();
        const std::vector<std::uint8_t> bytes = BuildMetafile(records);
        TEMWParser parser(page, measurer, nullptr, nullptr);
        parser.LoadMetafile(bytes);
        parser.Execute();
        for (const TEMWFailure& f : parser.Failures()) ADD_FAILURE() << f.Message;
        std::string out;
        for (const char c : page.Content().Take()) {
            if (c != '\r') out += c;
        }
        return out;
    }

    test::ScratchFolder dir{"images"};
    TPDFDocument document{test::FixedEnvironment()};
    test::FixedTextMeasurer measurer;
};

TEST_F(TEMWParserImages, BandsOfScanLinesAddUpToThePicture) {
    // Two pixels wide, rows red, green, blue, white from the top; bottom-up, so scan line 0 is
    // the white row. Printer drivers send such a picture in bands of scan lines.
    TDib dib(2, 4, 24);
    const TColorRef colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 2; ++x) dib.SetPixelColor(x, y, colours[y]);
    }
    const auto band = [&](std::uint32_t start, std::uint32_t scans, std::int32_t ySrc, std::int32_t cySrc) {
        SetDIBitsToDevice record;
        record.bounds = RectL{0, 0, 1, cySrc - 1};
        record.cxSrc = 2;
        record.ySrc = ySrc;
        record.cySrc = cySrc;
        record.startScan = start;
        record.scans = scans;
        const std::size_t stride = static_cast<std::size_t>(dib.Stride());
        record.source = DibBytes{
            dib.InfoBytes(),
            std::vector<std::uint8_t>(dib.Bits().begin() + static_cast<std::ptrdiff_t>(start * stride),
                                      dib.Bits().begin() + static_cast<std::ptrdiff_t>((start + scans) * stride))};
        return record;
    };
    // The top band (scan lines 2 and 3) at the top, the bottom band two rows (1.5 points) lower.
    std::string out = Convert({band(2, 2, 0, 4), band(0, 2, 0, 4)});
    EXPECT_NE(out.find("q\n1 0 0 1 0 840.5 cm\n1.5 0 0 1.5 0 0 cm\n/Im0 Do\nQ\n"
                       "q\n1 0 0 1 0 839 cm\n1.5 0 0 1.5 0 0 cm\n/Im1 Do\nQ\n"),
              std::string::npos)
        << out;
    ASSERT_EQ(document.Images().Count(), 2);
    EXPECT_EQ(ImageRows(document.Images().Item(0)), (std::vector<std::uint32_t>{0xFF0000, 0x00FF00}));
    EXPECT_EQ(ImageRows(document.Images().Item(1)), (std::vector<std::uint32_t>{0x0000FF, 0xFFFFFF}));
    // Of the middle rows (scan lines 1 and 2) each band gives the row it holds; a band outside
    // the area draws nothing.
    out = Convert({band(2, 2, 1, 2), band(0, 2, 1, 2), band(3, 1, 1, 2)});
    ASSERT_EQ(document.Images().Count(), 4);
    EXPECT_EQ(ImageRows(document.Images().Item(2)), (std::vector<std::uint32_t>{0x00FF00}));
    EXPECT_EQ(ImageRows(document.Images().Item(3)), (std::vector<std::uint32_t>{0x0000FF}));
    EXPECT_NE(out.find("q\n1 0 0 1 0 841.25 cm\n1.5 0 0 0.75 0 0 cm\n/Im2 Do\nQ\nq\n1 0 0 1 0 840.5 cm\n"),
              std::string::npos)
        << out;
    std::size_t shown = 0;
    for (std::size_t at = out.find(" Do"); at != std::string::npos; at = out.find(" Do", at + 1)) ++shown;
    EXPECT_EQ(shown, 2U) << out;
}

// A picture drawn with a raster operation is what that operation makes of it on a fresh, white
// bitmap.
TEST_F(TEMWParserImages, RasterOperationsActOnAFreshWhiteBitmap) {
    TDib dib(1, 1, 24);
    dib.SetPixelColor(0, 0, 0x3366CC);  // red CC, green 66, blue 33
    struct Case {
        std::uint32_t rop;
        std::uint32_t rgb;
    };
    const Case cases[] = {
        {SRCCOPY, 0xCC6633},    {0x00330008, 0x3399CC},  // NOTSRCCOPY inverts
        {0x00660046, 0x3399CC},                          // SRCINVERT: the source against white
        {0x008800C6, 0xCC6633},                          // SRCAND keeps it
        {0x00EE0086, 0xFFFFFF},                          // SRCPAINT: white
        {0x00000042, 0x000000},                          // BLACKNESS
        {0x00B8074A, 0xCC6633},                          // PSDPxax counts as a copy
    };
    int index = 0;
    for (const Case& c : cases) {
        emf::StretchDIBits record;
        record.bounds = RectL{0, 0, 0, 0};
        record.cxSrc = record.cySrc = record.cxDest = record.cyDest = 1;
        record.rop = c.rop;
        record.source = DibBytes{dib.InfoBytes(), dib.Bits()};
        Convert({record});
        ASSERT_EQ(document.Images().Count(), index + 1) << std::hex << c.rop;
        EXPECT_EQ(ImageRows(document.Images().Item(index)), (std::vector<std::uint32_t>{c.rgb})) << std::hex << c.rop;
        ++index;
    }
}

TEST_F(TEMWParserTest, TextAlignmentMovesTheOrigin) {
    // Advances 10, 10, 10 in MM_TEXT: right alignment moves the origin left by 30 logical units,
    // centring by 15; bottom alignment moves it up by the cell height (16 here).
    struct Case {
        std::uint32_t align;
        const char* expected;
    };
    const Case cases[] = {
        {TA_TOP | TA_LEFT, "% utext (abc) at 75 75 [7.5 7.5 7.5]\n"},
        {TA_TOP | TA_RIGHT, "% utext (abc) at 52.5 75 [7.5 7.5 7.5]\n"},
        {TA_TOP | TA_CENTER, "% utext (abc) at 63.75 75 [7.5 7.5 7.5]\n"},
        {TA_BASELINE | TA_LEFT, "% baseline on\n% utext (abc) at 75 75 [7.5 7.5 7.5]\n"},
        {TA_BOTTOM | TA_LEFT, "% utext (abc) at 75 63 [7.5 7.5 7.5]\n"},
    };
    for (const Case& c : cases) {
        const std::string out = Convert({CreateFont{1, Font(u"Arial", 16), {}}, Value{EMR_SELECTOBJECT, 1},
                                         Value{EMR_SETTEXTALIGN, c.align}, Text(100, 100, u"abc", {10, 10, 10})});
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.align << "\n" << out;
        text_.SetTextBaseline(false);
    }
}

TEST_F(TEMWParserTest, UpdatePositionChainsTextRecords) {
    const std::string out = Convert({Value{EMR_SETTEXTALIGN, TA_UPDATECP}, Pair{EMR_MOVETOEX, 8, 0},
                                     Text(0, 0, u"ab", {10, 10}), Text(0, 0, u"cd", {10, 10})});
    EXPECT_NE(out.find("% utext (ab) at 6 0 ["), std::string::npos) << out;
    EXPECT_NE(out.find("% utext (cd) at 21 0 ["), std::string::npos) << out;
}

TEST_F(TEMWParserTest, RotatedCentredText) {
    // Escapement 900, centred, total advance 40: the origin moves 20 along the baseline, that
    // is down the page by 20 logical units before mapping.
    LogFontW font = Font(u"Arial", -16);
    font.escapement = 900;
    const std::string out = Convert({CreateFont{1, font, {}}, Value{EMR_SELECTOBJECT, 1},
                                     Value{EMR_SETTEXTALIGN, TA_CENTER}, Text(100, 100, u"ab", {20, 20})});
    EXPECT_NE(out.find("% utext (ab) at 75 "), std::string::npos) << out;
    EXPECT_NE(out.find(" angle 90 [15 15]"), std::string::npos) << out;
    // y: (100 + 20) * 0.75 = 90 (device units, Y down)
    EXPECT_NE(out.find("at 75 90 angle 90"), std::string::npos) << out;
}

TEST_F(TEMWParserTest, FontChoiceAndSize) {
    struct Case {
        LogFontW font;
        const char* expected;
    };
    const Case cases[] = {
        // -13 pixels at 96 dpi are 9.75 points, not rounded to whole points.
        {Font(u"Arial", -13), "% font Arial 9.75 0\n% scaling 100\n"},
        {Font(u"Arial", -16, 0, 599), "% font Arial 12 0\n% scaling 100\n"},
        {Font(u"Arial", -16, 0, 600), "% font Arial bold 12 0\n% scaling 100\n"},
        // Half the natural width (the fixed measurer's natural width is half the em).
        {Font(u"Courier New", -16, 4), "% font Courier New 12 0\n% scaling 50\n"},
    };
    for (const Case& c : cases) {
        const std::string out = Convert({CreateFont{1, c.font, {}}, Value{EMR_SELECTOBJECT, 1}, Text(0, 0, u"x", {8})});
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
}

TEST_F(TEMWParserTest, WidthOnlyFontChangeIsNotLost) {
    const std::string out =
        Convert({CreateFont{1, Font(u"Arial", -16), {}}, Value{EMR_SELECTOBJECT, 1}, Text(0, 0, u"a", {8}),
                 CreateFont{2, Font(u"Arial", -16, 16), {}}, Value{EMR_SELECTOBJECT, 2}, Text(8, 0, u"b", {16})});
    EXPECT_NE(out.find("% scaling 200\n"), std::string::npos) << out;
}

TEST_F(TEMWParserTest, ClippedTextRestoresTheEarlierClip) {
    // "q n re W n" before the text, "Q" after it, then the earlier clip again; a clipped record
    // without characters opens nothing.
    EXPECT_EQ(
        Convert({Value{EMR_SETBKMODE, TRANSPARENT}, Box{EMR_INTERSECTCLIPRECT, RectL{0, 0, 100, 40}},
                 Text(0, 0, u"a", {8}, ETO_CLIPPED, RectL{0, 0, 4, 8}),
                 Text(0, 0, u"", {}, ETO_CLIPPED, RectL{0, 0, 4, 8})}),
        "q\nn\n0 812 75 30 re\nW\nn\nQ\n"
        "q\nn\n0 836 3 6 re\nW\nn\n0 0 0 rg\n% font System bold 10.5 0\n% scaling 104.67\n% utext (a) at 0 0 [6]\nQ\n"
        "q\n0 812 75 30 re\nW\nn\n0 0 0 RG\n0 0 0 rg\n0.75 w\nQ\n");
}

TEST_F(TEMWParserTest, BlocksByRasterOperation) {
    // PATINVERT draws nothing; BLACKNESS and WHITENESS without a source fill with the brush.
    Blt block;
    block.xDest = 0;
    block.yDest = 0;
    block.cxDest = 8;
    block.cyDest = 8;
    Blt inverted = block;
    inverted.rop = PATINVERT;
    Blt black = block;
    black.rop = BLACKNESS;
    Blt white = block;
    white.rop = WHITENESS;
    EXPECT_EQ(
        Convert({CreateBrush{1, LogBrush{BS_SOLID, 0x00FF00, 0}}, Value{EMR_SELECTOBJECT, 1}, inverted, black, white}),
        "0 1 0 rg\n0 1 0 rg\n0 836 6 6 re\nf\n0 1 0 rg\n0 836 6 6 re\nf\n");
}

TEST_F(TEMWParserTest, SmallTextOutInItsPublishedLayout) {
    SmallTextOut small;
    small.point = PointL{40, 20};
    small.options = ETO_NO_RECT | ETO_SMALL_CHARS;
    small.text = u"Hi";
    SmallTextOut clipped;
    clipped.point = PointL{40, 20};
    clipped.bounds = RectL{40, 20, 60, 36};
    clipped.text = u"Yo";
    EXPECT_EQ(Convert({Value{EMR_SETBKMODE, TRANSPARENT}, small, clipped}),
              "% spacing 0\n0 0 0 rg\n% font System bold 10.5 0\n% scaling 104.67\n% text (Hi) at 30 15\n"
              "% spacing 0\nq\nn\n30 815 15 12 re\nW\nn\n% utext (Yo) at 30 15\nQ\n");
}

TEST_F(TEMWParserTest, PolyPolygonInsidePathWaitsForThePathsPaint) {
    PolyPoly figures{EMR_POLYPOLYGON16, {}, {2, 2}, {{0, 0}, {4, 0}, {8, 0}, {8, 4}}};
    EXPECT_EQ(Convert({NoParams{EMR_BEGINPATH}, figures, NoParams{EMR_ENDPATH}, Box{EMR_STROKEPATH, RectL{}}}),
              "n\n0 842 m\n0 842 m\n3 842 l\n0 842 l\n6 842 m\n6 839 l\n6 842 l\nS\nn\n");
}

TEST_F(TEMWParserTest, OversizedBitmapIsRefused) {
    Blt huge;
    huge.bounds = RectL{0, 0, 99, 99};
    huge.cxDest = 100000;
    huge.cyDest = 100000;
    huge.rop = SRCCOPY;
    TDib dib(2, 2, 24);
    huge.source = DibBytes{dib.InfoBytes(), dib.Bits()};
    EXPECT_EQ(Convert({huge}), "");
    ASSERT_EQ(failures_.size(), 1U);
    EXPECT_NE(failures_[0].Message.find("too large"), std::string::npos) << failures_[0].Message;
}

TEST_F(TEMWParserTest, AlignedTextIsMovedOnceByTheMapping) {
    // Right-aligned in a mapping of 2 logical units per device pixel: the advances 20, 20 are
    // 40 logical units, 20 device pixels, 15 page units.
    const std::string out =
        Convert({Value{EMR_SETMAPMODE, MM_ANISOTROPIC}, Pair{EMR_SETWINDOWEXTEX, 2, 2},
                 Pair{EMR_SETVIEWPORTEXTEX, 1, 1}, Value{EMR_SETTEXTALIGN, TA_RIGHT}, Text(200, 0, u"ab", {20, 20})});
    EXPECT_NE(out.find("% utext (ab) at 60 0 [7.5 7.5]"), std::string::npos) << out;
}

// Metrics of a face without "A" (as a symbol font is).
class TNoAMeasurer : public test::FixedTextMeasurer {
public:
    std::vector<int> CharAdvances(const TLogFont& font, std::u16string_view text) override {
        std::vector<int> advances = test::FixedTextMeasurer::CharAdvances(font, text);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'A') advances[i] = 0;
        }
        return advances;
    }
};

TEST_F(TEMWParserTest, ScalingOfAFaceWithoutA) {
    TNoAMeasurer measurer;
    bytes_ = BuildMetafile(
        {CreateFont{1, Font(u"Symbol", -16, 16), {}}, Value{EMR_SELECTOBJECT, 1}, Text(0, 0, u"x", {16})});
    TEMWParser parser(page_, measurer, &text_, nullptr);
    parser.LoadMetafile(bytes_);
    parser.Execute();
    EXPECT_TRUE(parser.Failures().empty());
    EXPECT_NE(page_.Content().Text().find("% scaling 200\r\n"), std::string::npos) << page_.Content().Text();
}

// Places glyphs as a face that has "é" would, each glyph 7 pixels wide; a face named "Broken"
// cannot be placed.
class TComposingMeasurer : public test::FixedTextMeasurer {
public:
    std::optional<TCharacterPlacement> GetCharacterPlacement(const TLogFont& font, std::u16string_view text) override {
        if (font.FaceName == "Broken") throw std::runtime_error("no such face");
        TCharacterPlacement placed;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool acute = text[i] == u'e' && i + 1 < text.size() && text[i + 1] == 0x301;
            placed.Glyphs.push_back(acute ? 0xE9 : text[i]);
            placed.Advances.push_back(7);
            if (acute) ++i;
        }
        return placed;
    }
};

TEST_F(TEMWParserTest, CombiningMarksBecomeComposedGlyphs) {
    TComposingMeasurer measurer;
    const auto convert = [&](const char16_t* face, TextOut text) {
        bytes_ = BuildMetafile({CreateFont{1, Font(face, -16), {}}, Value{EMR_SELECTOBJECT, 1}, text});
        TEMWParser parser(page_, measurer, &text_, nullptr);
        parser.LoadMetafile(bytes_);
        parser.Execute();
        EXPECT_TRUE(parser.Failures().empty());
        return page_.Content().Take();
    };
    // The text becomes the placed glyphs, with the placement's advances.
    std::string out = convert(u"Arial", Text(0, 0, u"Cafe\u0301", {8, 8, 8, 8, 0}));
    EXPECT_NE(out.find("% glyphs [67 97 102 233] at 0 0 [5.25 5.25 5.25 5.25]"), std::string::npos) << out;
    // Nothing composed, no mark, or a face that cannot be placed: the text as it was.
    out = convert(u"Arial", Text(0, 0, u"x\u0301", {8, 0}));
    EXPECT_NE(out.find("% utext (x?) at 0 0 [6 0]"), std::string::npos) << out;
    out = convert(u"Broken", Text(0, 0, u"Cafe\u0301", {8, 8, 8, 8, 0}));
    EXPECT_NE(out.find("% utext (Cafe?) at 0 0 [6 6 6 6 0]"), std::string::npos) << out;
    // Glyph indices already: never placed again.
    out = convert(u"Arial", Text(0, 0, u"e\u0301", {8, 0}, ETO_GLYPH_INDEX));
    EXPECT_NE(out.find("% glyphs [101 769] at 0 0 [6 0]"), std::string::npos) << out;
}

TEST_F(TEMWParserTest, EightBitTextKeepsItsCharset) {
    // 0xE8 is "č" in a Central European font and "è" in a Western one.
    TextOut czech = Text(0, 0, u"\u00E8", {8});
    czech.type = EMR_EXTTEXTOUTA;
    const std::string e8 = "\xE8";  // Windows-1250 "č", as the recording shows text
    std::string out = Convert({CreateFont{1, Font(u"Arial", -16, 0, 400, 238), {}}, Value{EMR_SELECTOBJECT, 1}, czech});
    EXPECT_NE(out.find("% utext (" + e8 + ") at 0 0 [6]"), std::string::npos) << out;
    out = Convert({CreateFont{1, Font(u"Arial", -16, 0, 400, 0), {}}, Value{EMR_SELECTOBJECT, 1}, czech});
    EXPECT_NE(out.find("% text (" + e8 + ") at 0 0 [6]"), std::string::npos) << out;
}

TEST_F(TEMWParserTest, PaletteTextColourIsResolved) {
    // Written as it stands, palette index 4 would come out almost black.
    const std::string out = Convert({Value{EMR_SETTEXTCOLOR, 0x01000004}, Text(0, 0, u"a", {8})});
    EXPECT_NE(out.find("0 0 0.5 rg\n% font"), std::string::npos) << out;
}

// An ANGLEARC draws the same curves as the ARC record of the same arc, whichever way it sweeps.
TEST_F(TEMWParserTest, AngleArcDrawsTheArcOfItsArcRecord) {
    const auto curves = [](const std::string& out) {
        std::string kept;
        std::size_t begin = 0;
        while (begin < out.size()) {
            const std::size_t end = std::min(out.find('\n', begin), out.size());
            const std::string line = out.substr(begin, end - begin);
            if (line.size() > 2 && line.compare(line.size() - 2, 2, " c") == 0) kept += line + "\n";
            begin = end + 1;
        }
        return kept;
    };
    // Centre (40, 40), radius 20; radial points on the right (60, 40), top (40, 20), left
    // (20, 40), bottom (40, 60) and at 45 and 135 degrees (60, 20) and (20, 20).
    const RectL box{20, 20, 60, 60};
    struct Case {
        AngleArc angleArc;
        Arc arc;
    };
    const Case cases[] = {
        {AngleArc{PointL{40, 40}, 20, 0, 90}, Arc{EMR_ARC, box, PointL{60, 40}, PointL{40, 20}}},
        {AngleArc{PointL{40, 40}, 20, 90, -90}, Arc{EMR_ARC, box, PointL{60, 40}, PointL{40, 20}}},
        {AngleArc{PointL{40, 40}, 20, 180, 90}, Arc{EMR_ARC, box, PointL{20, 40}, PointL{40, 60}}},
        {AngleArc{PointL{40, 40}, 20, 45, -270}, Arc{EMR_ARC, box, PointL{20, 20}, PointL{60, 20}}},
    };
    for (const Case& c : cases) {
        const std::string angleArc = curves(Convert({c.angleArc}));
        const std::string arc = curves(Convert({c.arc}));
        ASSERT_FALSE(arc.empty());
        EXPECT_EQ(angleArc, arc) << c.angleArc.startAngle << " " << c.angleArc.sweepAngle;
    }
}

}  // namespace
}  // namespace sg
