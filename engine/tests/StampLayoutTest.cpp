#include "PageTestSupport.h"
#include "base/text/Ansi.h"
#include "engine/PageStamps.h"
#include "engine/input/CommandParams.h"
#include "engine/pictures/PictureFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

namespace sg {
namespace {

using test::PageJob;
using ::testing::HasSubstr;

const std::string esc = "\x1b";

// A 24-bit BMP file of width x height pixels, all grey.
std::string Bmp(int width, int height) {
    const int stride = (width * 3 + 3) / 4 * 4;
    const int size = 54 + stride * height;
    std::string b(static_cast<std::size_t>(size), '\x80');
    const auto put = [&b](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(size), 4);
    put(6, 0, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (std::size_t at = 30; at < 54; ++at) b[at] = 0;
    return b;
}

std::vector<std::string> CallsLike(const std::vector<std::string>& calls, const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        if (call.rfind(start, 0) == 0) found.push_back(call.substr(0, call.find(')') + 1));
    }
    return found;
}

TEST(StampLayoutTest, ParameterFields) {
    EXPECT_EQ(GetParam("a;;b", 2, 1), "");
    EXPECT_EQ(GetParam("a;;b", 3, 1), "b");
    EXPECT_FALSE(HasParam("a;b;", 3, 1));   // nothing after a trailing separator
    EXPECT_FALSE(HasParam("a; ;b", 2, 1));  // blanks only
    EXPECT_EQ(GetParam("a b,c", 2, 0), "b");
    EXPECT_EQ(GetParam("a b,c", 2, 1), "c");
    EXPECT_EQ(GetParam("a b,c\td", 2, 2), "d");
    EXPECT_EQ(GetParam(std::string("x\x02y", 3), 2, 2), "y");
    EXPECT_EQ(GetParamInt("logo;50", 2), 50);
    EXPECT_EQ(GetParamInt("logo;12.5", 2), -1);
    EXPECT_EQ(GetParamInt("logo;", 2), -1);
    EXPECT_EQ(GetParamInt("", 1), -1);
    EXPECT_EQ(GetParamReal("1;25.4", 2, 1), 25.4);  // "." whatever the locale
    EXPECT_EQ(GetParamReal("1;-3", 2, 1), -3);
    EXPECT_FALSE(GetParamReal("1;2x", 2, 1).has_value());
    EXPECT_FALSE(GetParamReal("1;inf", 2, 1).has_value());
}

// At 600 dpi a millimetre is 23.62 pixels; after "A" the cursor stands at x 60, y 100.
TEST(StampLayoutTest, PictureCommandPlacesAndSizesThePicture) {
    PageJob job;
    test::WriteBytes(job.dir.Root() / "logo.bmp", Bmp(200, 100));
    const std::pair<std::string, std::string> cases[] = {
        {"logo.bmp", "StretchDraw(60,100,1310,725)"},                   // own size: pixels at 96 dpi
        {"logo.bmp;50", "StretchDraw(60,100,1241,690)"},                // 50 x 25 mm
        {"logo.bmp;50;;100;20;;H", "StretchDraw(1772,472,2953,1062)"},  // centred on x 100 mm
        {"logo.bmp;50;;100;20;;h", "StretchDraw(2362,472,3543,1062)"},  // "h" does not centre
        {"logo.bmp;;10;10;10;r", "StretchDraw(296,336,768,572)"},       // relative to the cursor
        {"C:\\Pics\\LOGO.BMP;50", "StretchDraw(60,100,1241,690)"},      // from the print file's folder
    };
    for (const auto& [command, drawn] : cases) {
        const std::size_t before = job.output.Pages().size();
        ASSERT_TRUE(job.Print("A" + esc + "{PICT}" + command + "\x01"));
        ASSERT_EQ(job.output.Pages().size(), before + 1);
        EXPECT_EQ(CallsLike(job.output.Pages().back(), "StretchDraw"), std::vector<std::string>{drawn}) << command;
    }
    EXPECT_TRUE(job.errors.empty()) << job.errors.front();
}

TEST(StampLayoutTest, PictureErrorsDrawNothingAndPrintingGoesOn) {
    PageJob job;
    test::WriteBytes(job.dir.Root() / "logo.xyz", Bmp(2, 2));
    test::WriteBytes(job.dir.Root() / "bad.png", "\x89PNG\r\n\x1a\nnot really");
    test::WriteBytes(job.dir.Root() / "huge.bmp",
                     Bmp(2, 2).replace(18, 8, std::string("\xA0\x86\x01\x00\xA0\x86\x01\x00", 8)));
    test::WriteBytes(job.dir.Root() / "clip.wmf", "\xD7\xCD\xC6\x9A");
    ASSERT_TRUE(job.Print("A" + esc + "{PICT}missing.bmp\x01" + esc + "{PICT}logo.xyz\x01" + esc + "{PICT}bad.png\x01" +
                          esc + "{PICT}huge.bmp\x01" + esc + "{PICT}clip.wmf\x01" + "B"));
    ASSERT_EQ(job.errors.size(), 5u);
    EXPECT_EQ(AnsiToUtf8(job.errors[0]), "Obrázek [missing.bmp] neexistuje");
    EXPECT_EQ(AnsiToUtf8(job.errors[1]), "Nelze načíst obrázek [logo.xyz]");
    EXPECT_THAT(AnsiToUtf8(job.errors[2]), HasSubstr("poškozený soubor PNG"));
    EXPECT_THAT(AnsiToUtf8(job.errors[3]), HasSubstr("příliš velký"));
    EXPECT_THAT(AnsiToUtf8(job.errors[4]), HasSubstr("WMF"));
    EXPECT_TRUE(CallsLike(job.output.Pages().at(0), "StretchDraw").empty());
    EXPECT_EQ(test::DrawnTexts(job.output.Pages().at(0)).size(), 2u);
}

TEST(StampLayoutTest, PictureRecordsTakeTheirPlaceSizeAndOverrides) {
    PageJob job;
    test::WriteBytes(job.dir.Root() / "logo.bmp", Bmp(200, 100));
    TPictureList pictures(1);
    pictures[0].ID = 7;
    pictures[0].FileName = "LOGO.bmp";
    pictures[0].PositionType = 1;
    pictures[0].PositionX = 10;
    pictures[0].PositionY = 20;
    pictures[0].SizeType = 1;
    pictures[0].SizeWidth = 30;
    job.job.Request.PictureList = &pictures;
    ASSERT_TRUE(job.Print("A" + esc + "{PICT}7\x01" + esc + "{PICT}7;40;;x\x01"));
    // The record's place and width with its own height; then 40 mm wide, the bad x ignored.
    EXPECT_EQ(CallsLike(job.output.Pages().at(0), "StretchDraw"),
              (std::vector<std::string>{"StretchDraw(236,472,944,1097)", "StretchDraw(236,472,1180,1097)"}));
    EXPECT_TRUE(job.errors.empty());
}

TEST(StampLayoutTest, TextRecordWrapsClipsAndRestoresTheLayout) {
    PageJob job;
    TTextList texts(1);
    texts[0].ID = 3;
    texts[0].Text = "ABCDEFGH#CRLF#IJ#CRLF#KL#CRLF#MN";
    texts[0].PositionType = 2;
    texts[0].PositionY = 10;
    texts[0].SizeWidth = 10;   // 236 pixels
    texts[0].SizeHeight = 10;  // two more lines of 100 pixels at most
    texts[0].Font = 2;         // 12 pitch
    texts[0].FontAttributes = 2;
    job.job.Request.TextList = &texts;
    ASSERT_TRUE(job.Print("X" + esc + "{PRINTLISTTEXT:3}Y" + esc + "{PRINTLISTTEXT:9}"));
    std::string drawn;
    for (const auto& t : test::DrawnTexts(job.output.Pages().at(0))) drawn += t.Text;
    // 12 pitch cells of 50 pixels: a line breaks once the next cell starts past 236 pixels;
    // the line ends are not drawn, and the lines past the height are cut.
    EXPECT_EQ(drawn, "XABCDEFGHIJY");
    const auto texts0 = test::DrawnTexts(job.output.Pages().at(0));
    EXPECT_THAT(texts0[1].Font, HasSubstr("w700"));
    EXPECT_EQ(texts0.back().Font, texts0.front().Font) << "the font comes back";
    EXPECT_EQ(texts0.back().X, texts0.front().X + 60) << "the cursor stays";
    ASSERT_EQ(job.errors.size(), 1u);
    EXPECT_EQ(AnsiToUtf8(job.errors[0]), "Text k vytištění s ID [9] neexistuje");
}

TEST(StampLayoutTest, StoredRecordsPrintOnTheirPagesOnce) {
    PageJob job;
    TTextList texts(2);
    texts[0].Text = "F";
    texts[0].AutomatPrintText = 1;  // first page
    texts[0].PositionType = 1;
    texts[1].Text = "E";
    texts[1].AutomatPrintText = 2;  // every page
    texts[1].PositionType = 1;
    texts[1].PositionX = 50;
    job.job.Request.TextList = &texts;
    ASSERT_TRUE(job.Print("one\f\ftwo\f"));
    const auto pages = job.TextPages();
    ASSERT_EQ(pages.size(), 2u) << "no sheet for the stamps alone";
    const auto text = [](const std::vector<test::DrawnText>& page) {
        std::string all;
        for (const auto& t : page) all += t.Text;
        return all;
    };
    EXPECT_EQ(text(pages[0]), "FEone");
    EXPECT_EQ(text(pages[1]), "Etwo");
}

TEST(StampLayoutTest, BarcodeGeometry) {
    PageJob job;
    // EAN-13: 95 modules spanning 40 mm from x 10 mm; only x given, so the top is 0.
    ASSERT_TRUE(job.Print(esc + "{BARCODE\x01" + "4006381333931;EAN13;40;15;;10}"));
    const auto bars = CallsLike(job.output.Pages().at(0), "FillRect");
    ASSERT_EQ(bars.size(), 30u);  // 30 bars in an EAN-13
    int left = 0, top = 0, right = 0, bottom = 0, l2 = 0, t2 = 0;
    std::sscanf(bars.front().c_str(), "FillRect(%d,%d,%d,%d)", &left, &top, &right, &bottom);
    std::sscanf(bars.back().c_str(), "FillRect(%d,%d,%d,%d)", &l2, &t2, &right, &bottom);
    EXPECT_EQ(left, 236 * 16);
    EXPECT_EQ(top, 0);
    EXPECT_NEAR(right - left, 40 * 600 / 25.4 * 16, 1);
    EXPECT_NEAR(bottom - top, 15 * 600 / 25.4 * 16, 16);
    EXPECT_TRUE(job.errors.empty());

    // Turned by 90 degrees the bars are polygons in a box as wide as the code was tall.
    ASSERT_TRUE(job.Print(esc + "{BARCODE\x01" + "4006381333931;EAN13;40;15;;10;10;90}"));
    const auto turned = CallsLike(job.output.Pages().back(), "Polygon");
    EXPECT_EQ(turned.size(), 30u);
}

// Damaged and absurd picture files: refused with an error, never a crash or a huge allocation.
TEST(StampLayoutTest, LoadersRefuseDamagedAndAbsurdFiles) {
    test::ScratchFolder dir;
    const std::pair<const char*, std::string> cases[] = {
        {"a.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x01\x86\xA0\0\x01\x86\xA0\x08\x02\0\0\0", 29) +
                      std::string(4, '\0')},
        {"b.gif", std::string("GIF89a\xFF\xFF\xFF\xFF\0\0\0,\0\0\0\0\xFF\xFF\xFF\xFF\0\x02\x02\x44\x01\0;", 29)},
        {"c.jpg",
         std::string("\xFF\xD8\xFF\xC0\0\x11\x08\xFF\xFF\xFF\xFF\x03\x01\x22\0\x02\x11\x01\x03\x11\x01\xFF\xD9", 23)},
        {"d.ico", std::string("\0\0\x01\0\x01\0\x10\x10\0\0\x01\0\x20\0\xFF\xFF\xFF\x0F\x16\0\0\0", 22)},
        {"e.jp2", std::string("\0\0\0\x0CjP  \r\n\x87\n\0\0\0\x14", 16)},
        {"f.bmp", Bmp(4, 4).substr(0, 60)},
        {"g.gif", "GIF89a"},
        {"h.j2k", std::string("\xFF\x4F\xFF\x51\0\x2F\0\0\x7F\xFF\xFF\xFF\x7F\xFF\xFF\xFF", 16)},
    };
    for (const auto& [name, bytes] : cases) {
        test::WriteBytes(dir.Root() / name, bytes);
        TDib picture;
        EXPECT_THROW(LoadPicture(picture, dir.Root() / name), PictureError) << name;
    }
    // Names from print data that lead to a device or a pipe would hang the job on reading.
    std::filesystem::create_symlink("/dev/zero", dir.Root() / "zero.bmp");
    ASSERT_EQ(::mkfifo((dir.Root() / "pipe.png").c_str(), 0600), 0);
    for (const char* name : {"zero.bmp", "pipe.png"}) {
        TDib picture;
        EXPECT_FALSE(PictureFileExists(dir.Root() / name)) << name;
        EXPECT_THROW(LoadPicture(picture, dir.Root() / name), PictureError) << name;
    }
}

}  // namespace
}  // namespace sg
