/*
 * Tests how TPDFPage turns drawing calls into PDF content operators. Each test opens a document on
 * a scratch file through PageFixture, draws on its current page and compares either the page's
 * content text or the finished file with exact strings. Calls take device units at the document
 * resolution; the output is in points with y measured up from the page bottom, so on an 842-point
 * page at 72 dpi y = 20 becomes 822. Other checks cover state kept across calls: the cached dash
 * and spacing restored by "Q", the open text object closed before path or image operators, and the
 * depth at which a font was selected. SampleCurves reads written paths back into points so that
 * arcs can be checked numerically, and FakeCanvas shows a page canvas's drawing being placed ahead
 * of the earlier content.
 */
#include "pdfwriter/document/TPDFPage.h"

#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/fonts/TPDFFontResource.h"
#include "pdfwriter/tests/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>

namespace sg {
namespace {

using test::FixedEnvironment;
using test::PdfErrorOf;
using test::ScratchFolder;

// A 1 x 1 bitmap whose bits are three zero bytes; the tests only need a valid image index from
// AddImage, not how the image looks.
TPDFBitmap OnePixel() {
    TPDFBitmap bitmap;
    bitmap.Width = 1;
    bitmap.Height = 1;
    bitmap.Bits = {0, 0, 0};
    return bitmap;
}

// A document open on a scratch file, for drawing on its current page.
class PageFixture : public ::testing::Test {
protected:
    ScratchFolder dir_{"pdfpage"};
    TPDFDocument doc_{FixedEnvironment()};

    // The resolution must be set before BeginDoc, because the scaling from device units to points
    // used by every later call depends on it.
    void Open(int resolution = 72) {
        doc_.SetFileName((dir_.Root() / "page.pdf").string());
        doc_.SetResolution(resolution);
        doc_.BeginDoc();
    }
    // A test that fails mid-way still leaves the document printing; aborting it here means the
    // next test never finds a document already open.
    void TearDown() override {
        if (doc_.Printing()) doc_.Abort();
    }
    TPDFPage& Page() { return *doc_.CurrentPage(); }
    // The content appended after the page's opening "q".
    std::string Drawn() { return Page().Content().Text().substr(3); }
};

TEST_F(PageFixture, OperatorTexts) {
    struct Case {
        int resolution;
        std::function<void(TPDFPage&)> draw;
        const char* text;
    };
    // Worked conversions: at 96 dpi, x 10 becomes 10 x 72 / 96 = 7.5 and y 20 becomes 842 - 15 =
    // 827. Numbers keep two decimals (0.125 becomes 0.13). Rectangle takes two corners in any
    // order: (50, 40) and (10, 20) give left 10, width 40, height 20, and its lower edge at 842 -
    // 40 = 802. Line cap and join are written on every call, while dash settings are written only
    // when they change.
    const Case cases[] = {
        {72, [](TPDFPage& p) { p.MoveTo(10, 20); }, "10 822 m\r\n"},
        {96, [](TPDFPage& p) { p.MoveTo(10, 20); }, "7.5 827 m\r\n"},
        {72, [](TPDFPage& p) { p.LineTo(0.125, 842); }, "0.13 0 l\r\n"},
        {72, [](TPDFPage& p) { p.CurveTo(1, 2, 3, 4, 5, 6); }, "1 840 3 838 5 836 c\r\n"},
        {72, [](TPDFPage& p) { p.Rectangle(50, 40, 10, 20); }, "10 802 40 20 re\r\n"},
        {72, [](TPDFPage& p) { p.ClosePath(); }, "h\r\n"},
        {72, [](TPDFPage& p) { p.NewPath(); }, "n\r\n"},
        {72,
         [](TPDFPage& p) {
             p.Stroke();
             p.Fill();
             p.EoFill();
             p.FillAndStroke();
             p.EoFillAndStroke();
         },
         "S\r\nf\r\nf*\r\nB\r\nB*\r\n"},
        {72,
         [](TPDFPage& p) {
             p.MoveTo(0, 0);
             p.Clip();
         },
         "0 842 m\r\nW\r\n"},
        {72, [](TPDFPage& p) { p.Clip(); }, ""},  // no path, no clip
        {144, [](TPDFPage& p) { p.SetLineWidth(3); }, "1.5 w\r\n"},
        {72,
         [](TPDFPage& p) {
             // Written twice in the expected text, so line caps are not cached.
             p.SetLineCap(2);
             p.SetLineCap(2);
             p.SetLineJoin(1);
         },
         "2 J\r\n2 J\r\n1 j\r\n"},
        {72,
         [](TPDFPage& p) {
             // The repeated dash and the repeated NoDash each write nothing the second time.
             p.SetDash("[3 1] 0");
             p.SetDash("[3 1] 0");
             p.NoDash();
             p.NoDash();
         },
         "[3 1] 0 d\r\n[] 0 d\r\n"},
        {72,
         [](TPDFPage& p) {
             p.SetRGBFillColor(1, 0.5, 0);
             p.SetRGBStrokeColor(0, 0, 1.0 / 3);
         },
         "1 0.5 0 rg\r\n0 0 0.33 RG\r\n"},
        {72, [](TPDFPage& p) { p.GStateRestore(); }, ""},  // at depth 1 nothing
        {72,
         [](TPDFPage& p) {
             // The page's own opening "q" is depth 1; the second restore would go below it and so
             // writes nothing.
             p.GStateSave();
             p.GStateRestore();
             p.GStateRestore();
         },
         "q\r\nQ\r\n"},
        {72,
         [](TPDFPage& p) {
             p.Translate(1, 2);
             p.Rotate(90);
         },
         "1 0 0 1 1 2 cm\r\n0 1 -1 0 0 0 cm\r\n"},
    };
    // Each case opens a fresh document and aborts it, so no cached state or resolution leaks into
    // the next case.
    for (const Case& c : cases) {
        Open(c.resolution);
        c.draw(Page());
        EXPECT_EQ(Drawn(), c.text) << c.text;
        doc_.Abort();
    }
}

TEST_F(PageFixture, PathOperatorsEndTextButColoursDoNot) {
    Open();
    Page().BeginText();
    Page().SetRGBFillColor(0, 0, 0);
    Page().MoveTo(0, 0);
    // The colour stays inside the text object; only the path operator forces the "ET".
    EXPECT_EQ(Drawn(), "BT\r\n0 0 0 rg\r\nET\r\n0 842 m\r\n");
}

TEST_F(PageFixture, ImageInsideTextEndsTheTextObjectFirst) {
    Open();
    const int image = doc_.AddImage(OnePixel(), 0);
    Page().BeginText();
    Page().ShowImage(image, 10, 20, 30, 40, 0);
    // The image is placed by its top edge: y 20 with height 40 puts the lower edge at 842 - 20 -
    // 40 = 782, followed by a scale to 30 by 40 points.
    EXPECT_EQ(Drawn(), "BT\r\nET\r\nq\r\n1 0 0 1 10 782 cm\r\n30 0 0 40 0 0 cm\r\n/Im0 Do\r\nQ\r\n");
    EXPECT_FALSE(Page().TextOpen());
}

TEST_F(PageFixture, ImagePlacementAndRotation) {
    Open(144);
    const int image = doc_.AddImage(OnePixel(), 0);
    // A zero width is dropped before any operator is written.
    Page().ShowImage(image, 20, 40, 0, 40, 0);  // zero size: nothing
    // At 144 dpi every value halves: (10, 20) with 30 x 40 gives the translation to 782; the 90
    // degree turn comes between the translation and the scale.
    Page().ShowImage(image, 20, 40, 60, 80, 90);
    EXPECT_EQ(Drawn(), "q\r\n1 0 0 1 10 782 cm\r\n0 1 -1 0 0 0 cm\r\n30 0 0 40 0 0 cm\r\n/Im0 Do\r\nQ\r\n");
    // Only image 0 exists, so index 1 and index -1 both fail.
    EXPECT_EQ(PdfErrorOf([&] { Page().ShowImage(1, 0, 0, 1, 1, 0); }), "Out of range");
    EXPECT_EQ(PdfErrorOf([&] { Page().ShowImage(-1, 0, 0, 1, 1, 0); }), "Out of range");
}

TEST_F(PageFixture, RestoreBringsBackTheCachedDashPattern) {
    Open();
    // The expected text shows the page keeping one cached dash per saved state: after the "Q" the
    // cache holds "[2] 0" again.
    Page().SetDash("[2] 0");
    Page().GStateSave();
    Page().SetDash("[5] 0");
    Page().GStateRestore();
    // The viewer is back at "[2] 0": setting it again writes nothing, setting "[5] 0" writes it.
    Page().SetDash("[2] 0");
    Page().SetDash("[5] 0");
    EXPECT_EQ(Drawn(), "[2] 0 d\r\nq\r\n[5] 0 d\r\nQ\r\n[5] 0 d\r\n");
}

TEST_F(PageFixture, RestoreBelowTheFontsDepthForgetsTheFont) {
    Open();
    // The page begins at depth 1 with its opening "q", so the font is noted at depth 2.
    Page().GStateSave();
    Page().NoteFontSelected();
    EXPECT_FALSE(Page().FontChanged());
    Page().GStateSave();
    Page().GStateRestore();
    EXPECT_FALSE(Page().FontChanged());  // back at the font's own depth
    Page().GStateRestore();
    // Restoring below the depth of the selection drops it from the viewer's state, so the font has
    // to be selected again.
    EXPECT_TRUE(Page().FontChanged());
}

TEST_F(PageFixture, NewPathEndsThePathSoClipHasNothingToClip) {
    Open();
    Page().Rectangle(0, 0, 10, 10);
    // NewPath ends the path, so the following Clip finds nothing open and writes no "W".
    Page().NewPath();
    Page().Clip();
    EXPECT_EQ(Drawn(), "0 832 10 10 re\r\nn\r\n");
}

TEST_F(PageFixture, SizeCodesAndOrientation) {
    Open();
    struct Case {
        int code;
        int orientation;
        int width;
        int height;
    };
    const Case cases[] = {
        {2, 0, 595, 842},   {1, 0, 612, 792},  {3, 1, 1190, 842}, {0, 1, 1190, 842},
        {25, 0, 842, 1190}, {14, 0, 323, 459}, {19, 1, 747, 324}, {9, 0, 419, 595},
    };
    // The document is not reopened between cases: size and orientation may change any number of
    // times until something is drawn. Orientation 1 gives the landscape figures, e.g. 1190 wide by
    // 842 high.
    for (const Case& c : cases) {
        Page().SetSize(c.code);
        Page().SetOrientation(c.orientation);
        EXPECT_EQ(Page().Size(), c.code);
        EXPECT_EQ(Page().Width(), c.width) << c.code;
        EXPECT_EQ(Page().Height(), c.height) << c.code;
    }
    // Once drawing has started, both setters throw "Page in progress".
    Page().MoveTo(0, 0);
    EXPECT_EQ(PdfErrorOf([&] { Page().SetSize(1); }), "Page in progress");
    EXPECT_EQ(PdfErrorOf([&] { Page().SetOrientation(0); }), "Page in progress");
}

// Points along the path's Bezier curves, in page points.
std::vector<TPDFPoint> SampleCurves(const std::string& content) {
    std::vector<TPDFPoint> points;
    std::istringstream lines(content);
    std::string line;
    TPDFPoint current;
    // Numbers are collected per line and consumed by the operator that ends it; "h" carries no
    // numbers and is skipped.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<double> numbers;
        std::string word;
        while (words >> word) {
            if (word == "m" || word == "l") {
                current = {numbers[0], numbers[1]};
                points.push_back(current);
            } else if (word == "c") {
                // Ten samples per curve, from t = 0.1 to 1; the bound 1.0001 keeps t = 1 even
                // after the repeated 0.1 steps have drifted. Every curve adds exactly ten points,
                // which the arc test relies on.
                for (double t = 0.1; t <= 1.0001; t += 0.1) {
                    const double u = 1 - t;
                    points.push_back({u * u * u * current.X + 3 * u * u * t * numbers[0] + 3 * u * t * t * numbers[2] +
                                          t * t * t * numbers[4],
                                      u * u * u * current.Y + 3 * u * u * t * numbers[1] + 3 * u * t * t * numbers[3] +
                                          t * t * t * numbers[5]});
                }
                // The curve's end point becomes the start of the next segment, as in PDF.
                current = {numbers[4], numbers[5]};
            } else if (word != "h") {
                numbers.push_back(std::stod(word));
            }
        }
    }
    return points;
}

TEST_F(PageFixture, ArcsLieOnTheirEllipse) {
    struct Case {
        std::function<TPDFPoint(TPDFPage&)> draw;
        double sweepDegrees;
        TPDFPoint startDevice;
    };
    // Box 101 x 61 device units at (100, 200): half axes 50 and 30, centre (150.5, 230.5).
    const Case cases[] = {
        // From the right counterclockwise to the top: the quarter above and right of the centre.
        {[](TPDFPage& p) { return p.ArcByAngles(100, 200, 201, 261, 0, 90); }, 90, {150.5, 200.5}},
        {[](TPDFPage& p) { return p.ArcByAngles(100, 200, 201, 261, 90, 0); }, 270, {200.5, 230.5}},
        {[](TPDFPage& p) { return p.ArcByAngles(100, 200, 201, 261, 30, 30); }, 0, {0, 0}},
        // Radial points: the right, then the top; the arc runs from the top to the right.
        {[](TPDFPage& p) { return p.ArcByPoints(100, 200, 201, 261, 300, 230.5, 150.5, 0); }, 90, {150.5, 200.5}},
        {[](TPDFPage& p) { return p.ArcByPoints(100, 200, 201, 261, 300, 230.5, 300, 230.5); }, 360, {200.5, 230.5}},
    };
    for (const Case& c : cases) {
        Open();
        const TPDFPoint start = c.draw(Page());
        const std::vector<TPDFPoint> points = SampleCurves(Drawn());
        ASSERT_FALSE(points.empty());
        // The centre in page points: x 150.5, y 842 - 230.5 = 611.5, at 72 dpi where device units
        // equal points.
        const double cx = 150.5, cy = 842 - 230.5;
        double maxError = 0;
        for (const TPDFPoint& p : points) {
            const double dx = (p.X + 0.0001 - cx) / 50, dy = (p.Y + 0.0001 - cy) / 30;
            // The error in the normalised radius is scaled by the larger half axis (50) to
            // approximate a distance in points.
            maxError = std::max(maxError, std::fabs(std::sqrt(dx * dx + dy * dy) - 1) * 50);
        }
        EXPECT_LT(maxError, 0.02) << c.sweepDegrees;
        // The "m" point adds one to the ten samples per curve, so integer division counts curves:
        // 90 degrees gives 11 points and 1 curve, 270 gives 31 and 3, 360 gives 41 and 4. The zero
        // sweep writes only "m" and "l" (2 points and 0 curves).
        const std::size_t curves = points.size() / 10;
        EXPECT_EQ(curves, static_cast<std::size_t>(std::ceil(c.sweepDegrees / 90))) << c.sweepDegrees;
        if (c.sweepDegrees == 0) {
            EXPECT_NE(Drawn().find(" m\r\n"), std::string::npos);
            EXPECT_NE(Drawn().find(" l\r\n"), std::string::npos);
        } else {
            EXPECT_NEAR(start.X, c.startDevice.X, 0.01) << c.sweepDegrees;
            EXPECT_NEAR(start.Y, c.startDevice.Y, 0.01) << c.sweepDegrees;
        }
        doc_.Abort();
    }
}

TEST_F(PageFixture, EllipseAndRoundRectStayInsideTheirBox) {
    Open();
    Page().Ellipse(10, 20, 110, 80);
    Page().RoundRect(200, 300, 260, 340, 20, 10);
    const std::string drawn = Drawn();
    // The path starts at the centre of the top edge: x (10 + 110) / 2 = 60, y 842 - 20 = 822.
    EXPECT_EQ(drawn.substr(0, 10), "60 822 m\r\n");  // the top of the vertical axis
    EXPECT_NE(drawn.find("h\r\n"), std::string::npos);
    for (const TPDFPoint& p : SampleCurves(drawn)) {
        // Page y runs from 842 - 80 = 762 to 822 for the ellipse and from 842 - 340 = 502 to 542
        // for the rounded rectangle; 1e-6 absorbs rounding.
        const bool inEllipseBox = p.X >= 10 - 1e-6 && p.X <= 110 + 1e-6 && p.Y >= 762 - 1e-6 && p.Y <= 822 + 1e-6;
        const bool inRectBox = p.X >= 200 - 1e-6 && p.X <= 260 + 1e-6 && p.Y >= 502 - 1e-6 && p.Y <= 542 + 1e-6;
        EXPECT_TRUE(inEllipseBox || inRectBox) << p.X << " " << p.Y;
    }
}

// Whatever the order of operations, "q" and "Q" balance and nothing but text operators ever
// stands between "BT" and "ET".
TEST_F(PageFixture, RandomDrawingKeepsTextObjectsAndStatesWellFormed) {
    Open();
    const int image = doc_.AddImage(OnePixel(), 0);
    const std::vector<std::function<void(TPDFPage&)>> operations = {
        [](TPDFPage& p) { p.BeginText(); },
        [](TPDFPage& p) { p.BeginText(); },
        [](TPDFPage& p) { p.MoveTo(1, 2); },
        [](TPDFPage& p) { p.Rectangle(1, 2, 3, 4); },
        [](TPDFPage& p) { p.Ellipse(1, 2, 30, 40); },
        [](TPDFPage& p) { p.ArcByAngles(1, 2, 30, 40, 10, 200); },
        [](TPDFPage& p) { p.Pie(1, 2, 30, 40, 5, 5, 30, 10); },
        [](TPDFPage& p) { p.Clip(); },
        [](TPDFPage& p) { p.NewPath(); },
        [](TPDFPage& p) { p.Fill(); },
        [](TPDFPage& p) { p.GStateSave(); },
        [](TPDFPage& p) { p.GStateRestore(); },
        [](TPDFPage& p) { p.SetDash("[1] 0"); },
        [](TPDFPage& p) { p.SetLineWidth(2); },
        [](TPDFPage& p) { p.SetRGBFillColor(1, 0, 0); },
        [image](TPDFPage& p) { p.ShowImage(image, 1, 2, 3, 4, 5); },
    };
    // A fixed seed makes the 200 rounds of 30 operations repeatable, so a failure can be
    // reproduced.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 30; ++i) operations[random() % operations.size()](Page());
        // NewPage after each round leaves one more page, empty, at the end, hence 200 + 1 content
        // streams.
        doc_.NewPage();
    }
    doc_.EndDoc();
    const std::string pdf = test::ReadFile(dir_.Root() / "page.pdf");
    std::size_t pos = 0;
    int streams = 0;
    while ((pos = pdf.find("stream\r\n", pos)) != std::string::npos) {
        const std::size_t end = pdf.find("endstream", pos);
        // 8 is the length of "stream\r\n" and 9 the length of "endstream".
        std::istringstream lines(pdf.substr(pos + 8, end - pos - 8));
        pos = end + 9;
        const std::size_t imageAt = pdf.rfind("/Subtype /Image", pos);
        // The stream belongs to an image when "/Subtype /Image" comes after the start of the
        // object that holds it; such data is not content and is not checked.
        if (imageAt != std::string::npos && imageAt > pdf.rfind(" obj\r\n", pos)) continue;  // image data
        ++streams;
        int depth = 0;
        bool inText = false;
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The operator is the last word on the line; the operands before it are ignored.
            const std::string op = line.substr(line.rfind(' ') == std::string::npos ? 0 : line.rfind(' ') + 1);
            if (op == "BT") {
                ASSERT_FALSE(inText);
                inText = true;
            } else if (op == "ET") {
                ASSERT_TRUE(inText);
                inText = false;
            } else if (!op.empty() && op != "rg" && op != "RG") {
                ASSERT_FALSE(inText) << op;
            }
            if (op == "q") ++depth;
            // The post-decrement checks the depth before lowering it, so a "Q" with no open "q"
            // fails.
            if (op == "Q") { ASSERT_GT(depth--, 0); }
        }
        EXPECT_EQ(depth, 0);
        EXPECT_FALSE(inText);
    }
    EXPECT_EQ(streams, 200 + 1);
}

// A recording canvas stand-in: replays two operators when closed.
class FakeCanvas : public IPDFPageCanvas {
public:
    // The first size is recorded when the canvas is created and each later one through Resize, so
    // the test can tell when the canvas follows the page.
    FakeCanvas(int w, int h, std::vector<std::pair<int, int>>& sizes, bool drawn) : sizes_(sizes), drawn_(drawn) {
        sizes_.emplace_back(w, h);
    }
    void Resize(int w, int h) override { sizes_.emplace_back(w, h); }
    bool HasDrawing() const override { return drawn_; }
    // Called when the page closes the canvas; the text object left open here shows that the page
    // closes it.
    void Convert(TPDFPage& page) override {
        page.MoveTo(0, 0);
        page.LineTo(96, 96);
        page.BeginText();  // left open: the page closes it
    }

private:
    std::vector<std::pair<int, int>>& sizes_;
    bool drawn_;
};

TEST_F(PageFixture, CanvasDrawingComesFirstThenTheEarlierContent) {
    std::vector<std::pair<int, int>> sizes;
    bool drawn = true;
    doc_.SetCanvasFactory([&](int w, int h) { return std::make_unique<FakeCanvas>(w, h, sizes, drawn); });
    Open(96);
    // 96 dpi: the first size 842 x 96 / 72 rounds to 1123 (595 to 793); after SetSize(1) it is 612
    // x 96 / 72 = 816 by 1056.
    Page().SetSize(1);  // before hand-out the canvas follows the size
    ASSERT_NE(doc_.GetCanvas(), nullptr);
    Page().SetOrientation(1);  // after hand-out it keeps its size
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{793, 1123}, {816, 1056}}));
    EXPECT_EQ(PdfErrorOf([&] { Page().CreateCanvas(); }), "Canvas for this page already created");
    Page().CloseCanvas();
    // The orientation change still applied to the page, which is now 612 high: device (96, 96)
    // lands at 72, 612 - 72 = 540. The canvas drawing comes before the page's opening "q", and its
    // text object is closed there.
    EXPECT_EQ(Page().Content().Text(), "0 612 m\r\n72 540 l\r\nBT\r\nET\r\n\r\nq\r\n");
    EXPECT_EQ(Page().Canvas(), nullptr);
    EXPECT_TRUE(Page().FontChanged());

    // HasDrawing returning false means Convert is never called, so the second page keeps only its
    // opening "q".
    drawn = false;  // nothing recorded: nothing converted
    doc_.NewPage();
    Page().CloseCanvas();
    EXPECT_EQ(Page().Content().Text(), "q\r\n");
}

TEST_F(PageFixture, FontsUsedOnAPageGetNumbersAndResourceLines) {
    class Font : public TPDFFontResource {
    public:
        using TPDFFontResource::TPDFFontResource;
        void Save(TPDFDocument& d) override {
            int n = ObjectNumber();
            d.StartObj(n);
            d.WriteLine("/Type /Font");
            d.WriteLine("/Subtype /Type1");
            d.WriteLine("/BaseFont /Helvetica");
            d.CloseDict();
            d.EndObj();
        }
    };
    Open();
    TPDFFontResource& used = doc_.Fonts().Add(std::make_unique<Font>("F0"));
    doc_.Fonts().Add(std::make_unique<Font>("F4"));  // never used: never written
    // Using the same font twice still gives one entry in the page's font dictionary.
    Page().UseFont(used);
    Page().UseFont(used);
    doc_.EndDoc();
    const std::string pdf = test::ReadFile(dir_.Root() / "page.pdf");
    EXPECT_NE(pdf.find("<< /ProcSet [/PDF /Text ]\r\n/Font <<\r\n/F0 4 0 R\r\n>>\r\n>>"), std::string::npos);
    EXPECT_NE(test::ObjectText(pdf, 4).find("/BaseFont /Helvetica"), std::string::npos);
    // A font that is added but never used on a page is not written at all.
    EXPECT_EQ(pdf.find("/F4"), std::string::npos);
}

}  // namespace
}  // namespace sg
