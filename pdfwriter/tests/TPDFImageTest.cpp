/*
 * Tests `TPDFImage` encoding of bitmaps and JPEG pictures, and when and how `TPDFDocument` writes
 * image objects. Helpers build random, one-bit and gradient bitmaps, read back the netpbm files
 * that pdfimages extracts, and predict what a two-tone CCITT image shows. `ImageFixture` gives
 * each test a scratch PDF path and a document. The tests check Flate byte order, round trips
 * through qpdf and pdfimages, the CCITT BlackIs1 flag, JPEG pass-through and quality clamping,
 * error messages for unusable input, and whether unshown or repeated images are written once, at
 * the end or never.
 */
#include "pdfwriter/document/TPDFImage.h"

#include "base/SpoolgateError.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/images/JpegCodec.h"
#include "pdfwriter/tests/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>

namespace sg {
namespace {

namespace fs = std::filesystem;
using test::FixedEnvironment;
using test::ObjectText;
using test::Quote;
using test::ReadBytes;
using test::ReadFile;
using test::RunTool;
using test::ScratchFolder;

// The stride is the packed row length rounded up to whole bytes, plus `padding`. For example,
// width 37 at 24 bits gives (888+7)/8 = 111, plus 3 = 114. Padding bytes are random too, so an
// encoder that read them would change the output. An 8-bit bitmap gets a full 256-entry palette
// whose entry i is (i, 255-i, i*7 truncated to a byte).
TPDFBitmap RandomBitmap(int width, int height, int bits, unsigned seed, int padding = 0) {
    std::mt19937 random(seed);
    TPDFBitmap bitmap;
    bitmap.Width = width;
    bitmap.Height = height;
    bitmap.BitsPerPixel = bits;
    bitmap.Stride = (width * bits + 7) / 8 + padding;
    bitmap.Bits.resize(static_cast<std::size_t>(bitmap.Stride) * height);
    for (auto& b : bitmap.Bits) b = static_cast<std::uint8_t>(random());
    if (bits == 8) {
        for (int i = 0; i < 256; ++i) {
            bitmap.Palette.push_back(
                {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7)});
        }
    }
    return bitmap;
}

// Random bits over a chosen two-entry palette; `seed` fixes the bit pattern.
TPDFBitmap OneBit(int width, int height, TPDFRGB zero, TPDFRGB one, unsigned seed, int padding = 0) {
    TPDFBitmap bitmap = RandomBitmap(width, height, 1, seed, padding);
    bitmap.Palette = {zero, one};
    return bitmap;
}

// Appends three bytes per pixel, x*4, y*4 and 128, so x and y stay below 64 before wrapping.
// BitsPerPixel, Stride and Palette keep their defaults.
TPDFBitmap Gradient(int width, int height) {
    TPDFBitmap bitmap;
    bitmap.Width = width;
    bitmap.Height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bitmap.Bits.push_back(static_cast<std::uint8_t>(x * 4));
            bitmap.Bits.push_back(static_cast<std::uint8_t>(y * 4));
            bitmap.Bits.push_back(static_cast<std::uint8_t>(128));
        }
    }
    return bitmap;
}

constexpr TPDFRGB kBlack{0, 0, 0};
constexpr TPDFRGB kWhite{255, 255, 255};

// Pixels of a netpbm file as pdfimages writes them (P4 bitmap, P5 grey, P6 colour).
std::vector<TPDFRGB> ReadNetpbm(const fs::path& path, int& width, int& height) {
    // The header is magic, width, height and, except for P4, a maximum value. `get` skips the
    // single whitespace byte after it so `tellg` points at the first sample. Samples are read as
    // single bytes.
    const std::string data = ReadFile(path);
    std::istringstream header(data);
    std::string magic;
    header >> magic >> width >> height;
    int maxValue = 1;
    if (magic != "P4") header >> maxValue;
    header.get();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data()) + header.tellg();
    std::vector<TPDFRGB> pixels;
    // P4 rows are padded to whole bytes, and a set bit means black.
    const int rowBytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (magic == "P4") {
                const bool black = (bytes[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
                pixels.push_back(black ? kBlack : kWhite);
            } else if (magic == "P5") {
                const std::uint8_t g = bytes[y * width + x];
                pixels.push_back({g, g, g});
            } else {
                const std::uint8_t* p = bytes + (y * width + x) * 3;
                pixels.push_back({p[0], p[1], p[2]});
            }
        }
    }
    return pixels;
}

// Each channel may differ by at most `tolerance`; only the JPEG case uses a nonzero one (12).
bool SameColour(const TPDFRGB& a, const TPDFRGB& b, int tolerance = 0) {
    return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance && std::abs(a.B - b.B) <= tolerance;
}

// What a one-bit CCITT image can show: black for the darker palette entry, white for the other.
TPDFRGB TwoTone(const TPDFBitmap& bitmap, int x, int y) {
    // Integer luminance with 299/587/114 weights. A bit equal to the darker entry's index shows
    // black. Example: palette {navy (0,0,128), (255,255,200)}: navy scores 14592 and is darker, so
    // bit 0 is black.
    const auto lum = [](TPDFRGB c) { return 299 * c.R + 587 * c.G + 114 * c.B; };
    const bool oneIsBlack = lum(bitmap.PaletteColor(1)) < lum(bitmap.PaletteColor(0));
    const bool bit = (bitmap.Row(y)[x / 8] >> (7 - x % 8)) & 1;
    return bit == oneIsBlack ? kBlack : kWhite;
}

class ImageFixture : public ::testing::Test {
protected:
    // Declared before `path_`, which reads `dir_.Root()`; members initialise in declaration order.
    ScratchFolder dir_{"pdfimg"};
    fs::path path_ = dir_.Root() / "images.pdf";
    TPDFDocument doc_{FixedEnvironment()};

    void SetUp() override { doc_.SetFileName(path_.string()); }
    void TearDown() override {
        // Aborts only when a test stopped between BeginDoc and EndDoc, for example on a failed
        // ASSERT.
        if (doc_.Printing()) doc_.Abort();
    }
};

TEST_F(ImageFixture, FlateHoldsRedGreenBlueRowsFromTheTop) {
    TPDFBitmap bitmap;
    bitmap.Width = 3;
    bitmap.Height = 2;
    // The packed row is 9 bytes. The three 0xEE padding bytes per row must not reach the output.
    bitmap.Stride = 12;  // padded rows
    bitmap.Bits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE};
    const auto image = TPDFImage::FromBitmap(bitmap, TPDFImage::kFlate, 80);
    // 64 bytes is ample for the 18 expected; `uncompress` lowers `size` to the real length.
    std::vector<std::uint8_t> plain(64);
    uLongf size = plain.size();
    ASSERT_EQ(uncompress(plain.data(), &size, image->Data().data(), image->Data().size()), Z_OK);
    plain.resize(size);
    // Each source triple comes out reversed (1,2,3 becomes 3,2,1), rows are top first, and padding
    // is dropped.
    EXPECT_EQ(plain, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}));
    EXPECT_EQ(image->BitsPerComponent(), 8);
    EXPECT_FALSE(image->Grey());
}

TEST_F(ImageFixture, OutsideToolsDecodeEveryKindToTheSourcePixels) {
    SG_REQUIRE_TOOL("pdfimages");
    SG_REQUIRE_TOOL("qpdf");
    struct Case {
        const char* name;
        TPDFBitmap bitmap;
        int code;
        const char* listed;  // colour comp bpc enc, as pdfimages -list shows them
        int tolerance;
        bool twoTone;
    };
    const Case cases[] = {
        {"24-bit", RandomBitmap(37, 23, 24, 1, 3), TPDFImage::kFlate, "rgb     3   8  image", 0, false},
        {"32-bit", RandomBitmap(5, 4, 32, 2), TPDFImage::kFlate, "rgb     3   8  image", 0, false},
        {"8-bit palette", RandomBitmap(16, 9, 8, 3, 1), TPDFImage::kFlate, "rgb     3   8  image", 0, false},
        {"1-bit deflated", OneBit(13, 5, {200, 0, 0}, {0, 0, 90}, 4), TPDFImage::kFlate, "rgb     3   8  image", 0,
         false},
        {"1-bit black first", OneBit(83, 41, kBlack, kWhite, 5, 2), TPDFImage::kCcittG4, "gray    1   1  ccitt", 0,
         true},
        {"1-bit white first", OneBit(64, 30, kWhite, kBlack, 6), TPDFImage::kCcittG4, "gray    1   1  ccitt", 0, true},
        {"1-bit two colours", OneBit(9, 70, {0, 0, 128}, {255, 255, 200}, 7), TPDFImage::kCcittG4,
         "gray    1   1  ccitt", 0, true},
        {"jpeg", Gradient(40, 30), TPDFImage::kJpeg, "rgb     3   8  jpeg", 12, false},
    };
    // Images are stacked 5 units apart. The loop relies on pdfimages listing and numbering them in
    // the order they are shown, so case i matches img-i.
    doc_.BeginDoc();
    int y = 0;
    for (const Case& c : cases) {
        const int index = doc_.AddImage(c.bitmap, c.code);
        doc_.CurrentPage()->ShowImage(index, 10, y, c.bitmap.Width, c.bitmap.Height, 0);
        y += c.bitmap.Height + 5;
    }
    doc_.EndDoc();
    const auto check = RunTool("qpdf --check " + Quote(path_));
    EXPECT_EQ(check.status, 0) << check.output;

    const auto list = RunTool("pdfimages -list " + Quote(path_));
    ASSERT_EQ(list.status, 0) << list.output;
    std::istringstream rows(list.output);
    std::string row;
    // Skips the two header lines of `pdfimages -list`.
    std::getline(rows, row);
    std::getline(rows, row);
    ASSERT_EQ(RunTool("pdfimages " + Quote(path_) + " " + Quote(dir_.Root() / "img")).status, 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(std::getline(rows, row)) << c.name;
        // page num type width height color comp bpc enc ...
        std::istringstream fields(row);
        std::string page, num, type, width, height, colour, comp, bpc, enc;
        fields >> page >> num >> type >> width >> height >> colour >> comp >> bpc >> enc;
        EXPECT_EQ(width + " " + height, std::to_string(c.bitmap.Width) + " " + std::to_string(c.bitmap.Height))
            << c.name;
        std::istringstream listed(c.listed);
        std::string wantColour, wantComp, wantBpc, wantEnc;
        listed >> wantColour >> wantComp >> wantBpc >> wantEnc;
        EXPECT_EQ(colour + " " + comp + " " + bpc + " " + enc,
                  wantColour + " " + wantComp + " " + wantBpc + " " + wantEnc)
            << c.name;

        fs::path decoded;
        // pdfimages picks the extension by kind (.ppm colour, .pbm bitmap, .pgm grey); for the
        // eighth case it looks for img-007.
        for (const char* ext : {".ppm", ".pbm", ".pgm"}) {
            char name[32];
            std::snprintf(name, sizeof name, "img-%03zu%s", i, ext);
            if (fs::exists(dir_.Root() / name)) decoded = dir_.Root() / name;
        }
        ASSERT_FALSE(decoded.empty()) << c.name;
        int w = 0, h = 0;
        const std::vector<TPDFRGB> pixels = ReadNetpbm(decoded, w, h);
        ASSERT_EQ(w, c.bitmap.Width) << c.name;
        ASSERT_EQ(h, c.bitmap.Height) << c.name;
        int wrong = 0;
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                // CCITT cases lose the palette colours, so they are compared with the
                // black-and-white prediction. All others are compared with the source pixel,
                // within the case's tolerance.
                const TPDFRGB expected = c.twoTone ? TwoTone(c.bitmap, px, py) : c.bitmap.Pixel(px, py);
                wrong += !SameColour(pixels[static_cast<std::size_t>(py * w + px)], expected, c.tolerance);
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST_F(ImageFixture, CcittDictionaryTellsTheDecoderWhichBitIsBlack) {
    doc_.BeginDoc();
    const TPDFRGB navy{0, 0, 128};
    // The flag follows the palette, whatever the first pixel holds.
    std::vector<int> indices;
    // The flag is expected exactly when palette entry 0 is white (R 255). The navy cases check
    // that the luminance comparison, not the first colour channel alone, decides it. That gives
    // three plain and three inverted dictionaries.
    for (const auto& [zero, one, firstBit] :
         {std::tuple{kBlack, kWhite, 0}, std::tuple{kBlack, kWhite, 1}, std::tuple{kWhite, kBlack, 0},
          std::tuple{kWhite, kBlack, 1}, std::tuple{navy, kWhite, 1}, std::tuple{kWhite, navy, 0}}) {
        TPDFBitmap bitmap = OneBit(10, 3, zero, one, 9);
        // Only the first pixel's bit changes, to show it does not affect the flag.
        bitmap.Bits[0] = static_cast<std::uint8_t>(firstBit ? 0x80 : 0x00);
        const int index = doc_.AddImage(bitmap, TPDFImage::kCcittG4);
        indices.push_back(index);
        doc_.CurrentPage()->ShowImage(index, 0, 0, 10, 3, 0);
        EXPECT_EQ(doc_.Images().Item(index).BlackIs1(), zero.R == 255) << index;
    }
    doc_.EndDoc();
    const std::string pdf = ReadFile(path_);
    // K -1 selects Group 4 coding in CCITTFaxDecode; the plain form leaves BlackIs1 at its default
    // of false.
    const std::string plain = "/DecodeParms [<</K -1 /Columns 10 /Rows 3>>]\r\n>>\r\nstream\r\n";
    const std::string inverted = "/DecodeParms [<</K -1 /Columns 10 /Rows 3/BlackIs1 true>>]\r\n>>\r\nstream\r\n";
    int plainCount = 0, invertedCount = 0;
    // Checks each /DecodeParms occurrence against both exact forms, so an entry in any other form
    // counts toward neither.
    for (std::size_t pos = 0; (pos = pdf.find("/DecodeParms", pos)) != std::string::npos; ++pos) {
        plainCount += pdf.compare(pos, plain.size(), plain) == 0;
        invertedCount += pdf.compare(pos, inverted.size(), inverted) == 0;
    }
    EXPECT_EQ(plainCount, 3);
    EXPECT_EQ(invertedCount, 3);
    EXPECT_NE(pdf.find("/BitsPerComponent 1\r\n/Width 10\r\n/Height 3\r\n/Filter [/CCITTFaxDecode]\r\n/Length "),
              std::string::npos);
    // Image data ends with a line end before "endstream", like every other stream.
    EXPECT_EQ(pdf.find("\r\nendstream"), pdf.find("endstream") - 2);
}

// JPEG pictures encoded with `kJpeg` must be embedded byte for byte, which `pdfimages -j`
// confirms. The same colour picture under `kFlate` is stored as a deflated image instead.
TEST_F(ImageFixture, AJpegFileIsKeptAsItIs) {
    SG_REQUIRE_TOOL("pdfimages");
    const TPDFBitmap gradient = Gradient(20, 10);
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const TPDFRGB c = gradient.Pixel(x, y);
            rgb.insert(rgb.end(), {c.R, c.G, c.B});
        }
    // Three components make a colour JPEG, and one component a grey JPEG, at quality 90.
    const TPDFJpegPicture colour{EncodeJpeg(rgb.data(), 20, 10, 3, 90)};
    std::vector<std::uint8_t> grey(200, 77);
    const TPDFJpegPicture greyPicture{EncodeJpeg(grey.data(), 20, 10, 1, 90)};
    doc_.BeginDoc();
    doc_.CurrentPage()->ShowImage(doc_.AddImage(colour, TPDFImage::kJpeg), 0, 0, 20, 10, 0);
    doc_.CurrentPage()->ShowImage(doc_.AddImage(greyPicture, TPDFImage::kJpeg), 0, 20, 20, 10, 0);
    doc_.CurrentPage()->ShowImage(doc_.AddImage(colour, TPDFImage::kFlate), 0, 40, 20, 10, 0);
    doc_.EndDoc();
    const auto list = RunTool("pdfimages -list " + Quote(path_));
    EXPECT_NE(list.output.find("20    10  rgb     3   8  jpeg"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("20    10  gray    1   8  jpeg"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("20    10  rgb     3   8  image"), std::string::npos) << list.output;
    ASSERT_EQ(RunTool("pdfimages -j " + Quote(path_) + " " + Quote(dir_.Root() / "j")).status, 0);
    EXPECT_EQ(ReadBytes(dir_.Root() / "j-000.jpg"), colour.Data);
    EXPECT_EQ(ReadBytes(dir_.Root() / "j-001.jpg"), greyPicture.Data);
}

TEST_F(ImageFixture, JpegQualityIsClampedNotWrapped) {
    const TPDFBitmap gradient = Gradient(32, 32);
    // Quality 300 yields the same bytes as 100, so out-of-range values are limited, not reduced
    // modulo some range. Quality 44 differs, which shows the value is used at all.
    const auto best = TPDFImage::FromBitmap(gradient, TPDFImage::kJpeg, 100);
    EXPECT_EQ(TPDFImage::FromBitmap(gradient, TPDFImage::kJpeg, 300)->Data(), best->Data());
    EXPECT_NE(TPDFImage::FromBitmap(gradient, TPDFImage::kJpeg, 44)->Data(), best->Data());
}

TEST_F(ImageFixture, ImagesItCannotUseRaiseClearErrors) {
    // Returns the message of a `TPDFException` as it is. A `SpoolgateError` gets a "plain: "
    // prefix so the two kinds can be told apart, and "(none)" means nothing was thrown.
    const auto pdfError = [](auto&& make) -> std::string {
        try {
            make();
        } catch (const TPDFException& e) { return e.what(); } catch (const SpoolgateError& e) {
            return std::string("plain: ") + e.what();
        }
        return "(none)";
    };
    TPDFBitmap empty;
    TPDFBitmap sixteen = RandomBitmap(4, 4, 24, 1);
    sixteen.BitsPerPixel = 16;
    TPDFBitmap shortData = RandomBitmap(4, 4, 24, 1);
    shortData.Bits.resize(20);
    TPDFBitmap narrowStride = RandomBitmap(4, 4, 24, 1);
    narrowStride.Stride = 11;
    TPDFBitmap noPalette = RandomBitmap(4, 4, 8, 1);
    noPalette.Palette.clear();
    TPDFBitmap vast = RandomBitmap(4, 1, 32, 1);
    // 600,000,000 pixels at 4 bytes is 2,400,000,000 bytes, beyond the largest 32-bit signed
    // value. Stride 0 leaves the row length to be derived from the width.
    vast.Width = 600'000'000;  // rows longer than any size a row can have
    vast.Stride = 0;
    for (const TPDFBitmap* bad : {&empty, &sixteen, &shortData, &narrowStride, &noPalette, &vast}) {
        EXPECT_EQ(pdfError([&] { TPDFImage::FromBitmap(*bad, TPDFImage::kFlate, 80); }), "Not valid image.");
    }
    const TPDFBitmap colour = RandomBitmap(4, 4, 24, 1);
    EXPECT_EQ(pdfError([&] { TPDFImage::FromBitmap(colour, TPDFImage::kCcittG4, 80); }),
              "plain: Cannot compress not monochrome image via CCITT");
    // 2 is not one of the compression constants used here.
    EXPECT_EQ(pdfError([&] { TPDFImage::FromBitmap(colour, 2, 80); }), "Unknown image compression");

    const std::vector<std::uint8_t> rgb(12, 100);
    TPDFJpegPicture truncated{EncodeJpeg(rgb.data(), 2, 2, 3, 80)};
    truncated.Data.resize(truncated.Data.size() / 2);
    // Covers an empty picture, four bytes that are not JPEG, and a real JPEG cut in half.
    for (const TPDFJpegPicture& bad : {TPDFJpegPicture{}, TPDFJpegPicture{{1, 2, 3, 4}}, truncated}) {
        EXPECT_EQ(pdfError([&] { TPDFImage::FromJpeg(bad, TPDFImage::kJpeg, 80); }), "Not valid image.");
    }
    EXPECT_EQ(pdfError([&] { TPDFImage::FromJpeg(TPDFJpegPicture{}, TPDFImage::kCcittG4, 80); }),
              "CCITT compression work only for bitmap");
}

TEST_F(ImageFixture, AnImageIsWrittenOnceWhateverPagesShowIt) {
    // With OnePass, image objects are written as pages use them. The shown image is written once
    // and later pages only reference it, and the document's image list is empty after EndDoc.
    doc_.SetOnePass(true);
    doc_.BeginDoc();
    const int shown = doc_.AddImage(RandomBitmap(2, 2, 24, 1), TPDFImage::kFlate);
    doc_.AddImage(RandomBitmap(2, 2, 24, 2), TPDFImage::kFlate);  // shown nowhere
    doc_.CurrentPage()->ShowImage(shown, 0, 0, 2, 2, 0);
    doc_.NewPage();
    doc_.CurrentPage()->ShowImage(shown, 5, 5, 2, 2, 0);
    doc_.CurrentPage()->ShowImage(shown, 9, 9, 2, 2, 0);
    doc_.EndDoc();
    const std::string pdf = ReadFile(path_);
    std::size_t count = 0;
    for (std::size_t pos = 0; (pos = pdf.find("/Subtype /Image", pos)) != std::string::npos; ++pos) ++count;
    EXPECT_EQ(count, 1u);  // with OnePass an image that no page shows is never written
    EXPECT_EQ(doc_.Images().Count(), 0);
    std::size_t references = 0;
    // The shown image is object 3, and both pages' resources name it as Im0.
    for (std::size_t pos = 0; (pos = pdf.find("/Im0 3 0 R", pos)) != std::string::npos; ++pos) ++references;
    EXPECT_EQ(references, 2u);  // both pages' resources name it
    EXPECT_NE(ObjectText(pdf, 3).find("/Subtype /Image"), std::string::npos);
}

// Without OnePass, an image added but never shown is still written, after the catalog.
TEST_F(ImageFixture, WithoutOnePassAnUnshownImageIsWrittenAtTheEnd) {
    doc_.BeginDoc();
    doc_.AddImage(RandomBitmap(2, 2, 24, 2), TPDFImage::kFlate);
    doc_.EndDoc();
    const std::string pdf = ReadFile(path_);
    EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
    EXPECT_LT(pdf.find("/Type /Catalog"), pdf.find("/Subtype /Image"));
}

}  // namespace
}  // namespace sg
