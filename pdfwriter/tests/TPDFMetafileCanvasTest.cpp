// Whole documents drawn on page canvases, checked with outside programs.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "pdfwriter/metafile/TPDFMetafileCanvas.h"
#include "pdfwriter/tests/EmwTestSupport.h"
#include "pdfwriter/tests/PdfTestSupport.h"
#include "platform/metafile/TDib.h"
#include "testsupport/FixedTextMeasurer.h"

namespace sg {
namespace {

using test::Quote;
using test::RunTool;

// A grey image read from a binary PGM file.
struct TGreyImage {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Pixels;
    int At(int x, int y) const {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)];
    }
};

TGreyImage ReadPgm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    TGreyImage image;
    in >> magic >> image.Width >> image.Height >> max;
    in.get();
    image.Pixels.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height));
    in.read(reinterpret_cast<char*>(image.Pixels.data()), static_cast<std::streamsize>(image.Pixels.size()));
    return image;
}

class TPDFMetafileCanvasTest : public ::testing::Test {
protected:
    TPDFMetafileCanvasTest() : dir_("emw"), document_(test::FixedEnvironment()) {
        services_.Measurer = &measurer_;
        services_.TextOutput = [this](TPDFPage& page) -> std::unique_ptr<IEMWTextOutput> {
            if (!font_)
                font_ = &static_cast<test::HelveticaResource&>(
                    document_.Fonts().Add(std::make_unique<test::HelveticaResource>()));
            return std::make_unique<test::HelveticaTextOutput>(page, *font_);
        };
        document_.SetCanvasFactory(TPDFMetafileCanvas::Factory(document_, services_));
        document_.SetOnePass(true);
        document_.SetFileName((dir_.Root() / "page.pdf").string());
    }

    test::ScratchFolder dir_;
    test::FixedTextMeasurer measurer_;
    TPDFMetafileServices services_;
    TPDFDocument document_;
    test::HelveticaResource* font_ = nullptr;
};

// A 1-bit checkerboard of 16 x 16 pixels in 4-pixel squares, and an 8 x 8 red picture.
TDib Checkerboard() {
    TDib dib(16, 16, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) dib.SetPixelValue(x, y, ((x / 4 + y / 4) % 2) ? 1 : 0);
    return dib;
}

TDib RedPicture() {
    TDib dib(8, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) dib.SetPixelColor(x, y, 0x0000FF);
    return dib;
}

TEST_F(TPDFMetafileCanvasTest, RecordedPageBecomesACheckedPdf) {
    document_.BeginDoc();
    TCanvas* canvas = GetCanvas(document_);
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->PixelsPerInchX(), 96);

    // A frame with the cosmetic default pen and a clear brush.
    canvas->SetBrush(TLogBrush{TBrushStyle::Clear, clWhite});
    canvas->Rectangle(TRect{40, 40, 760, 1080});
    // A black block at 96..192 x 96..144 (at 50 dpi about 50..100 x 50..75).
    canvas->SetBrush(TLogBrush{TBrushStyle::Solid, clBlack});
    canvas->FillRect(TRect{96, 96, 192, 144});
    // A block clipped to its left half: the right half stays white.
    canvas->SaveDC();
    canvas->IntersectClipRect(TRect{96, 200, 144, 300});
    canvas->FillRect(TRect{96, 200, 192, 300});
    canvas->RestoreDC(-1);
    // A line under everything.
    canvas->MoveTo(40, 1000);
    canvas->LineTo(760, 1000);
    // Pictures.
    canvas->StretchDraw(TRect{400, 100, 496, 196}, Checkerboard());
    canvas->StretchDraw(TRect{400, 300, 480, 380}, RedPicture());
    // Text: two lines, a clipped word and a turned caption.
    TLogFont font;
    font.FaceName = "Arial";
    font.Height = -16;
    canvas->SetFont(font);
    canvas->TextOut(96, 400, "First line");
    canvas->TextOut(96, 430, "Second line");
    TTextOptions clipped;
    clipped.Rect = TRect{96, 460, 400, 480};
    clipped.Clipped = true;
    canvas->ExtTextOut(96, 460, "Clipped", clipped);
    font.Escapement = 900;
    canvas->SetFont(font);
    canvas->TextOut(600, 700, "Turned");

    TPDFMetafileCanvas* pageCanvas = dynamic_cast<TPDFMetafileCanvas*>(document_.GetCanvas());
    ASSERT_NE(pageCanvas, nullptr);
    document_.EndDoc();

    const auto pdf = dir_.Root() / "page.pdf";
    SG_REQUIRE_TOOL("qpdf");
    const test::ToolResult check = RunTool("qpdf --check " + Quote(pdf));
    EXPECT_EQ(check.status, 0) << check.output;

    SG_REQUIRE_TOOL("pdfimages");
    const test::ToolResult images = RunTool("pdfimages -list " + Quote(pdf));
    EXPECT_NE(images.output.find("ccitt"), std::string::npos) << images.output;
    std::istringstream lines(images.output);
    std::string line;
    int ccitt = 0, flate = 0;
    while (std::getline(lines, line)) {
        if (line.find("ccitt") != std::string::npos && line.find(" 16    16  gray    1   1 ") != std::string::npos)
            ++ccitt;
        if (line.find("image") != std::string::npos && line.find("  8     8  rgb     3   8 ") != std::string::npos)
            ++flate;
    }
    EXPECT_EQ(ccitt, 1) << images.output;
    EXPECT_EQ(flate, 1) << images.output;

    SG_REQUIRE_TOOL("pdftotext");
    // The test's text output sets each character at the fixed measurer's advance, which
    // pdftotext may read as gaps: blanks are left out of the comparison.
    test::ToolResult text = RunTool("pdftotext " + Quote(pdf) + " -");
    std::erase(text.output, ' ');
    const std::size_t first = text.output.find("Firstline");
    const std::size_t second = text.output.find("Secondline");
    EXPECT_NE(first, std::string::npos) << text.output;
    EXPECT_NE(second, std::string::npos) << text.output;
    EXPECT_LT(first, second) << text.output;
    EXPECT_NE(text.output.find("Clipped"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Turned"), std::string::npos) << text.output;

    SG_REQUIRE_TOOL("pdftoppm");
    const test::ToolResult render = RunTool("pdftoppm -r 48 -gray " + Quote(pdf) + " " + Quote(dir_.Root() / "r"));
    ASSERT_EQ(render.status, 0) << render.output;
    const TGreyImage image = ReadPgm(dir_.Root() / "r-1.pgm");
    ASSERT_GT(image.Width, 300);
    // At 48 dpi one page pixel is two recorded pixels.
    EXPECT_LT(image.At(70, 60), 60);     // inside the black block
    EXPECT_GT(image.At(30, 30), 200);    // blank paper
    EXPECT_LT(image.At(60, 125), 60);    // the clipped block's left half
    EXPECT_GT(image.At(85, 125), 200);   // its right half was clipped away
    EXPECT_LT(image.At(201, 51), 100);   // the checkerboard's first black square (palette 0)
    EXPECT_GT(image.At(215, 51), 150);   // and the white one beside it
    EXPECT_LT(image.At(220, 170), 160);  // the red picture, grey in the rendering
    EXPECT_GT(image.At(220, 170), 40);
    EXPECT_LT(image.At(200, 500), 160);  // the line at y = 1000 across the page
}

TEST_F(TPDFMetafileCanvasTest, RecordingIsReadByAnIndependentReader) {
    document_.BeginDoc();
    TCanvas* canvas = GetCanvas(document_);
    ASSERT_NE(canvas, nullptr);
    canvas->Rectangle(TRect{10, 10, 200, 100});
    canvas->StretchDraw(TRect{20, 20, 36, 36}, Checkerboard());
    canvas->StretchDraw(TRect{40, 20, 48, 28}, RedPicture());
    TLogFont font;
    font.FaceName = "Arial";
    font.Height = -16;
    canvas->SetFont(font);
    canvas->TextOut(20, 50, "Text");
    auto* pageCanvas = dynamic_cast<TPDFMetafileCanvas*>(document_.GetCanvas());
    ASSERT_NE(pageCanvas, nullptr);
    pageCanvas->SaveToFile((dir_.Root() / "page.emf").string());
    document_.Abort();

    SG_REQUIRE_TOOL("emf2svg-conv");
    const test::ToolResult svg =
        RunTool("emf2svg-conv -i " + Quote(dir_.Root() / "page.emf") + " -o " + Quote(dir_.Root() / "page.svg"));
    EXPECT_EQ(svg.status, 0) << svg.output;
    const std::string out = test::ReadFile(dir_.Root() / "page.svg");
    EXPECT_NE(out.find("<svg"), std::string::npos);
    EXPECT_NE(out.find("Text"), std::string::npos);
}

TEST_F(TPDFMetafileCanvasTest, EmptyPageWritesNoOperators) {
    document_.BeginDoc();
    ASSERT_NE(GetCanvas(document_), nullptr);
    document_.EndDoc();
    const std::string pdf = test::ReadFile(dir_.Root() / "page.pdf");
    EXPECT_NE(pdf.find("/Length 6\r\n>>\r\nstream\r\nq\r\nQ\r\n"), std::string::npos);
}

TEST_F(TPDFMetafileCanvasTest, FailedRecordFailsThePageUnlessSomeoneListens) {
    // A text record without a text output cannot be converted: the document must not pass for
    // complete, and a listener hears the record instead.
    services_.TextOutput = nullptr;
    document_.SetCanvasFactory(TPDFMetafileCanvas::Factory(document_, services_));
    document_.BeginDoc();
    GetCanvas(document_)->TextOut(10, 10, "lost");
    EXPECT_THROW(document_.EndDoc(), TEMWConversionError);
    EXPECT_FALSE(std::filesystem::exists(dir_.Root() / "page.pdf"));

    std::vector<std::string> heard;
    services_.OnFailure = [&heard](const TPDFPage&, const TEMWFailure& failure) { heard.push_back(failure.Message); };
    document_.SetCanvasFactory(TPDFMetafileCanvas::Factory(document_, services_));
    document_.BeginDoc();
    GetCanvas(document_)->TextOut(10, 10, "lost");
    document_.EndDoc();
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_NE(heard[0].find("text output"), std::string::npos) << heard[0];
}

}  // namespace
}  // namespace sg

namespace sg {
namespace {

using namespace emf;

// A STRETCHDIBITS of the whole bitmap into the logical rectangle.
StretchDIBits Picture(const TDib& dib, RectL dest) {
    StretchDIBits record;
    record.bounds =
        RectL{std::min(dest.left, dest.right), dest.top, std::max(dest.left, dest.right) - 1, dest.bottom - 1};
    record.xDest = dest.left;
    record.yDest = dest.top;
    record.cxDest = dest.right - dest.left;
    record.cyDest = dest.bottom - dest.top;
    record.cxSrc = dib.Width();
    record.cySrc = dib.Height();
    record.source = DibBytes{dib.InfoBytes(), dib.Bits()};
    return record;
}

TEST_F(TPDFMetafileCanvasTest, BitmapsKeepTheirColoursAndMirroring) {
    // The same checkerboard twice: once with black as palette entry 0, once with the palette
    // turned round and the pixel values inverted. Both must render alike.
    TDib plain = Checkerboard();
    TDib turned = Checkerboard();
    turned.SetPalette({0xFFFFFF, 0x000000});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) turned.SetPixelValue(x, y, plain.PixelValue(x, y) ^ 1);
    // Red on the left, blue on the right; drawn with a negative width it is mirrored.
    TDib pair(2, 1, 24);
    pair.SetPixelColor(0, 0, 0x0000FF);
    pair.SetPixelColor(1, 0, 0xFF0000);
    const std::vector<std::uint8_t> bytes =
        test::BuildMetafile({Picture(plain, RectL{0, 0, 96, 96}), Picture(turned, RectL{192, 0, 288, 96}),
                             Picture(pair, RectL{480, 192, 384, 288})},
                            RectL{0, 0, 480, 288});

    document_.BeginDoc();
    {
        TEMWParser parser(*document_.CurrentPage(), measurer_, nullptr, nullptr);
        parser.LoadMetafile(bytes);
        parser.Execute();
        EXPECT_TRUE(parser.Failures().empty());
    }
    document_.EndDoc();
    const auto pdf = dir_.Root() / "page.pdf";
    SG_REQUIRE_TOOL("pdftoppm");
    ASSERT_EQ(RunTool("pdftoppm -r 48 -gray " + Quote(pdf) + " " + Quote(dir_.Root() / "r")).status, 0);
    const TGreyImage image = ReadPgm(dir_.Root() / "r-1.pgm");
    // 96 recorded pixels are 48 rendered ones; each square of the board is 12.
    for (int y = 2; y < 48; y += 6)
        for (int x = 2; x < 48; x += 6) {
            const int expectedDark = ((x / 12 + y / 12) % 2) == 0;
            EXPECT_EQ(image.At(x, y) < 128, expectedDark) << x << "," << y;
            EXPECT_EQ(image.At(96 + x, y) < 128, expectedDark) << "turned palette " << x << "," << y;
        }
    // Mirrored within its rectangle, left of the destination point: blue (darker in grey) on
    // the left now, red on the right.
    const int left = image.At(200, 120);
    const int right = image.At(230, 120);
    EXPECT_LT(left, 50);
    EXPECT_GT(right, 60);
    EXPECT_LT(right, 110);
}

TEST_F(TPDFMetafileCanvasTest, ColourPicturesAsJpegWhenAsked) {
    document_.EMFOptions().ColorImagesAsJPEG = true;
    const std::vector<std::uint8_t> bytes = test::BuildMetafile(
        {Picture(RedPicture(), RectL{0, 0, 80, 80}), Picture(Checkerboard(), RectL{100, 0, 196, 96})});
    document_.BeginDoc();
    {
        TEMWParser parser(*document_.CurrentPage(), measurer_, nullptr, nullptr);
        parser.LoadMetafile(bytes);
        parser.Execute();
    }
    document_.EndDoc();
    SG_REQUIRE_TOOL("pdfimages");
    const test::ToolResult images = RunTool("pdfimages -list " + Quote(dir_.Root() / "page.pdf"));
    EXPECT_NE(images.output.find("jpeg"), std::string::npos) << images.output;
    EXPECT_NE(images.output.find("ccitt"), std::string::npos) << images.output;
}

}  // namespace
}  // namespace sg
