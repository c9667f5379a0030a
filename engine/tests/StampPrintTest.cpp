#include "DeviceOutputStandIns.h"
#include "InternalPdfJobTest.h"
#include "base/text/Ansi.h"
#include "engine/IPdfDelivery.h"
#include "engine/PrintSpoolFile.h"
#include "engine/TPrintObject.h"
#include "engine/output/TPrintEngineAssembly.h"
#include "pdfwriter/images/JpegCodec.h"
#include "platform/metafile/TEmfCanvas.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/FixedTextMeasurer.h"
#include "testsupport/InternalPdfJob.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include <zlib.h>

namespace sg {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

bool Have(const char* tool) {
    return test::RunCommand(std::string("command -v ") + tool + " 2>/dev/null").find(tool) != std::string::npos;
}

// Print data through the internal PDF writer, and what outside tools read back from it.
class StampPrintTest : public test::InternalPdfJobTest<> {
protected:
    void SetUp() override {
        InternalPdfJobTest::SetUp();
        path.FileSpec = "*.*";
        path.CodePage = 852;
    }

    // Prints data as a spool file through printers; the job id when it went to a queue, 0 when
    // it did not, -1 when the print failed.
    int Print(IPrinterSystem& printers, const std::string& data) {
        const fs::path spool = dir.Root() / "STAMPS.TXT";
        test::WriteBytes(spool, data);
        return PrintThrough(printers, spool);
    }

    // The PDF a page queue of a private scheduler receives for data; empty when the print failed.
    std::string PrintOnQueue(const std::string& data) {
        test::CupsTestServer cups;
        cups.AddPpdQueue("Office_Laser", fs::path(SG_SOURCE_DIR) / "platform/tests/data/office-laser.ppd");
        TCupsPrinterSystem printers;
        path.Printer = "Office_Laser";
        const int id = Print(printers, data);
        if (id <= 0) return {};
        const fs::path printed = dir / "printed.pdf";
        test::WriteBytes(printed, cups.WaitForJob("Office_Laser", id).data);
        return printed.string();
    }

    // Prints data into a PDF and, where a private scheduler can run, onto one of its page queues,
    // and checks what each received: check(pdf, "PDF" or "printer").
    void OnPdfAndQueue(const std::string& data,
                       const std::function<void(const std::string&, const std::string&)>& check) {
        const std::string pdf = PrintToPdf(data);
        ASSERT_FALSE(pdf.empty()) << errors << test::HostErrors(host);
        EXPECT_EQ(errors, "");
        check(pdf, "PDF");
        if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty())
            SG_SKIP_MISSING_TOOL() << why;
        const std::string printed = PrintOnQueue(data);
        ASSERT_FALSE(printed.empty()) << errors << test::HostErrors(host);
        check(printed, "printer");
    }

    // The PDF made of data; empty when the job failed.
    std::string PrintToPdf(const std::string& data) {
        test::FakePrinterSystem printers;
        if (Print(printers, data) < 0) return {};
        for (const auto& entry : fs::directory_iterator(dir.Root() / "pdf")) return entry.path().string();
        return {};
    }

    // What zbarimg reads on each page, one line a symbol, "type:data".
    // binary: the bytes of QR codes as they are, without a guess at their character set.
    std::vector<std::string> DecodePages(const std::string& pdf, int pages, bool binary = false) {
        std::vector<std::string> found;
        test::RunCommand("pdftoppm -r 200 -gray -png '" + pdf + "' '" + (dir.Root() / "p").string() + "'");
        for (int i = 1; i <= pages; ++i) {
            std::string name =
                (dir.Root() / "p").string() + "-" + (pages >= 10 && i < 10 ? "0" : "") + std::to_string(i);
            found.push_back(
                test::RunCommand(std::string("zbarimg -q --raw --nodbus -Sean2.enable -Sean5.enable -Supca.enable ") +
                                 (binary ? "-Sbinary " : "") + "'" + name + ".png' 2>/dev/null"));
        }
        return found;
    }
};

std::string Barcode(const std::string& fields) { return "\x1b{BARCODE\x01" + fields + "}"; }

struct DecodeCase {
    const char* fields;   // the bar-code command's parameter text
    const char* decoded;  // what zbarimg reads
};

// Every symbology zbar reads, printed and read back; the others are compared with zint by
// module pattern (BarcodeEncodersTest).
const DecodeCase kDecodeCases[] = {
    {"4006381333931;EAN13;;;CODE", "4006381333931"},
    {"9638507;EAN8", "96385074"},
    {"03600029145;UPC_A;;;CODE OUT", "036000291452"},
    {"0123456;UPC_E0", "012345000065"},
    {"CODE-39 OK;39;;;CHECK", "CODE-39 OKL"},
    {"ABC12;39EXTENDED", "ABC12"},
    {"TEST93;93", "TEST93"},
    {"Test-93ext;93EXTENDED", "Test-93ext"},
    {"HI 128A;128A", "HI 128A"},
    {"Code 128b;128B", "Code 128b"},
    {"12345678;128C", "12345678"},
    {"123456789;INTERLEAVED;;;CHECK", "1234567895"},
    {"A40156B;CODABAR", "A40156B"},
    {"0101234567890128;EAN128C", "0101234567890128"},
    {"ABC123;EAN128B", "ABC123"},
    {"12345678;EAN128A", "12345678"},
    {"4006381333931;EAN13;40;15;;20;30;90", "4006381333931"},
    {"Code 128b;128B;60;10;TYPE CODE OUT;20;30;180", "Code 128b"},
};

TEST_F(StampPrintTest, BarcodesDecodeFromTheRenderedPdf) {
    if (!Have("zbarimg") || !Have("pdftoppm")) SG_SKIP_MISSING_TOOL() << "zbarimg or pdftoppm missing";
    std::string data;
    for (const DecodeCase& c : kDecodeCases) data += Barcode(c.fields) + "\f";
    const std::string pdf = PrintToPdf(data);
    ASSERT_FALSE(pdf.empty()) << errors << test::HostErrors(host);
    EXPECT_EQ(errors, "");
    const auto found = DecodePages(pdf, static_cast<int>(std::size(kDecodeCases)));
    for (std::size_t i = 0; i < std::size(kDecodeCases); ++i) {
        EXPECT_EQ(found[i], std::string(kDecodeCases[i].decoded) + "\n") << kDecodeCases[i].fields;
    }
}

std::string QRCode(const std::string& utf8Fields) {
    return "\x1b{QRCODE\x01" + test::RunCommand("printf '%s' '" + utf8Fields + "' | iconv -f UTF-8 -t CP852") + "}";
}

// Each encoding word gives a code that reads back as the text, Czech letters included: the
// default goes to UTF-8 where ISO 8859-1 has no place for them. A forced mode the data does not
// fit is the job's error, and the rest of the data prints.
TEST_F(StampPrintTest, QRCodesDecodeInEveryEncoding) {
    if (!Have("zbarimg") || !Have("pdftoppm") || !Have("iconv"))
        SG_SKIP_MISSING_TOOL() << "zbarimg, pdftoppm or iconv missing";
    // The fields (UTF-8 here, CP852 in the data) and the bytes the code carries.
    const std::pair<const char*, const char*> cases[] = {
        {"Příliš žluťoučký kůň\t\t25", "Příliš žluťoučký kůň"},
        {"Žluťoučký\tUTF8NOBOM\t25\t10\t10\tPlatba", "Žluťoučký"},
        {"Žluťoučký kůň\tUTF8\t25\t10\t10", "\xEF\xBB\xBFŽluťoučký kůň"},
        {"Ábsolútní Ä\tISO88591\t25", "\xC1\x62sol\xFAtn\xED \xC4"},
        {"Ábsolútní Ä\t\t25", "\xC1\x62sol\xFAtn\xED \xC4"},
        {"0123456789\tNUMERIC\t25", "0123456789"},
        {"ABC-123 $%\tALPHANUMERIC", "ABC-123 $%"},
        {"SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*CC:CZK",
         "SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*CC:CZK"},
    };
    std::string data;
    for (const auto& [fields, text] : cases) data += QRCode(fields) + "\f";
    data += QRCode("12AB\tNUMERIC") + QRCode("abc\tALPHANUMERIC") + QRCode("Žluť\tISO88591") + QRCode("") +
            QRCode(std::string(8000, '7')) + "konec\r\n";
    const std::string pdf = PrintToPdf(data);
    ASSERT_FALSE(pdf.empty()) << errors << test::HostErrors(host);
    const auto found = DecodePages(pdf, static_cast<int>(std::size(cases)) + 1, true);
    for (std::size_t i = 0; i < std::size(cases); ++i) { EXPECT_EQ(found[i], cases[i].second) << cases[i].first; }
    EXPECT_EQ(found.back(), "");
    EXPECT_THAT(test::RunCommand("pdftotext -f 9 -l 9 '" + pdf + "' -"), HasSubstr("konec"));
    const std::string utf8Errors = test::RunCommand("printf '%s' '" + errors + "' | iconv -f CP1250 -t UTF-8");
    EXPECT_THAT(utf8Errors, HasSubstr("[12AB] QR kódu nelze zakódovat v číselném"));
    EXPECT_THAT(utf8Errors, HasSubstr("[abc] QR kódu nelze zakódovat v alfanumerickém"));
    EXPECT_THAT(utf8Errors, HasSubstr("[Žluť] QR kódu nelze zakódovat v kódování ISO 8859-1"));
    EXPECT_THAT(utf8Errors, HasSubstr("Prázdný text nelze zakódovat QR kódem"));
    EXPECT_THAT(utf8Errors, HasSubstr("QR kódu je příliš dlouhý"));
}

// A PNG file of width x height red pixels, half of them transparent.
std::string Png(int width, int height) {
    const auto chunk = [](const std::string& type, const std::string& body) {
        std::string c;
        for (int i = 3; i >= 0; --i) c += static_cast<char>(body.size() >> (8 * i));
        const std::string typed = type + body;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        c += typed;
        for (int i = 3; i >= 0; --i) c += static_cast<char>(crc >> (8 * i));
        return c;
    };
    std::string header;
    for (const int v : {width, height}) {
        for (int i = 3; i >= 0; --i) header += static_cast<char>(v >> (8 * i));
    }
    header += std::string("\x08\x06\0\0\0", 5);  // 8-bit RGBA
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        for (int x = 0; x < width; ++x) raw += std::string("\xFF\0\0", 3) + (x < width / 2 ? '\xFF' : '\0');
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

std::string Jpeg(int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height * 3), 0x40);
    const auto bytes = EncodeJpeg(rgb.data(), width, height, 3, 90);
    return {bytes.begin(), bytes.end()};
}

// The rows of "pdfimages -list", one per picture, split into their columns.
std::vector<std::vector<std::string>> ImageRows(const std::string& pdf) {
    std::istringstream in(test::RunCommand("pdfimages -list '" + pdf + "' 2>&1"));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() >= 14) rows.push_back(std::move(f));
    }
    return rows;
}

// One line of "pdfimages -list" per picture: width, height, x-ppi and y-ppi.
std::vector<std::string> ImageSizes(const std::string& pdf) {
    std::vector<std::string> sizes;
    for (const auto& f : ImageRows(pdf)) sizes.push_back(f[3] + "x" + f[4] + " " + f[12] + "x" + f[13]);
    return sizes;
}

// Pictures at the size asked for, pdfimages giving pixels an inch: 200 pixels over 51 mm are 100;
// the height follows the aspect, 25.5 mm rounded to 26 (halves to even), 98 an inch.
TEST_F(StampPrintTest, PicturesReachThePdfAtTheirSize) {
    if (!Have("pdfimages")) SG_SKIP_MISSING_TOOL() << "pdfimages missing";
    test::WriteBytes(dir.Root() / "logo.png", Png(200, 100));
    test::WriteBytes(dir.Root() / "photo.jpg", Jpeg(200, 100));
    test::WriteBytes(
        dir.Root() / "dot.gif",
        std::string("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xFF\xFF\xFF,\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;", 35));
    std::string data =
        "\x1b{PICT}LOGO.PNG;51;;10;10\x01\x1b{PICT}C:\\DATA\\photo.jpg;;51;10;60\x01"
        "\x1b{PICT}dot.gif;10;;10;120\x01Konec\r\n";
    const std::string pdf = PrintToPdf(data);
    ASSERT_FALSE(pdf.empty()) << errors << test::HostErrors(host);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(ImageSizes(pdf), (std::vector<std::string>{"200x100 100x98", "200x100 50x50", "1x1 3x3"}))
        << test::RunCommand("pdfimages -list '" + pdf + "'");
    EXPECT_THAT(test::RunCommand("qpdf --check '" + pdf + "' 2>&1"), HasSubstr("No syntax or stream encoding errors"));
}

// Width, height and the "enc" column of "pdfimages -list" per picture.
std::vector<std::string> ImageEncodings(const std::string& pdf) {
    std::vector<std::string> encodings;
    for (const auto& f : ImageRows(pdf)) encodings.push_back(f[3] + "x" + f[4] + " " + f[8]);
    return encodings;
}

// A JPEG picture keeps its own bytes and pixels in the PDF, on a page made for a file and on one
// made for a printer alike: pdfimages finds a JPEG image and extracts the file unchanged.
TEST_F(StampPrintTest, JpegPictureKeepsItsBytesInThePdf) {
    if (!Have("pdfimages")) SG_SKIP_MISSING_TOOL() << "pdfimages missing";
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(300 * 120 * 3));
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7 / 5);
    const auto bytes = EncodeJpeg(rgb.data(), 300, 120, 3, 85);
    const std::string jpeg(bytes.begin(), bytes.end());
    test::WriteBytes(dir / "photo.jpg", jpeg);
    const std::string data = "\x1b{PICT}photo.jpg;80;;10;20\x01Konec\r\n";
    const auto check = [&](const std::string& pdf, const std::string& where) {
        EXPECT_EQ(ImageEncodings(pdf), (std::vector<std::string>{"300x120 jpeg"}))
            << where << test::RunCommand("pdfimages -list '" + pdf + "'");
        test::RunCommand("pdfimages -j '" + pdf + "' '" + pdf + "-img'");
        EXPECT_TRUE(test::ReadBytes(pdf + "-img-000.jpg") == jpeg) << where;
    };
    OnPdfAndQueue(data, check);
}

// A metafile of 200 x 100 pixels at 96 an inch, made by the recorder: a red square from 20 to 80
// in both directions, a blue vertical line at x 120 from y 10 to 90.
std::string ShapeMetafile() {
    test::FixedTextMeasurer measurer;
    TEmfCanvas canvas(measurer, TEmfDevice{200, 100, 96, 96});
    canvas.SetBrush(TLogBrush{TBrushStyle::Solid, clRed});
    canvas.FillRect(TRect{20, 20, 80, 80});
    canvas.SetPen(TLogPen{TPenStyle::Solid, 1, clBlue});
    canvas.MoveTo(120, 10);
    canvas.LineTo(120, 90);
    const auto& bytes = canvas.Finish();
    return {bytes.begin(), bytes.end()};
}

// The box of the pixels of a binary PPM that match, as left, top, right, bottom (inclusive).
std::array<int, 4> PixelBox(const std::string& ppm, bool (*match)(int r, int g, int b)) {
    std::istringstream in(ppm);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    in.get();
    const std::size_t at = static_cast<std::size_t>(in.tellg());
    std::array<int, 4> box{width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t p = at + (static_cast<std::size_t>(y) * width + x) * 3;
            if (p + 2 >= ppm.size()) return box;
            if (!match(static_cast<std::uint8_t>(ppm[p]), static_cast<std::uint8_t>(ppm[p + 1]),
                       static_cast<std::uint8_t>(ppm[p + 2])))
                continue;
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        }
    }
    return box;
}

// An EMF picture made by our own recorder is drawn as vectors, in the rectangle asked for: a
// grey JPEG under it marks the rectangle, 100 x 50 mm, and at 254 dpi (10 pixels a millimetre)
// the square and the line lie where the picture's 200 x 100 pixels put them. A damaged metafile
// is the picture error, draws nothing, and the rest prints.
TEST_F(StampPrintTest, EmfPictureIsDrawnAsVectorsInItsRectangle) {
    if (!Have("pdfimages") || !Have("pdftoppm") || !Have("pdftotext")) SG_SKIP_MISSING_TOOL() << "poppler missing";
    const std::string emf = ShapeMetafile();
    test::WriteBytes(dir / "shape.emf", emf);
    test::WriteBytes(dir / "mark.jpg", Jpeg(200, 100));
    const std::string pdf = PrintToPdf("\x1b{PICT}mark.jpg;100;50;20;30\x01\x1b{PICT}SHAPE.EMF;100;50;20;30\x01\r\n");
    ASSERT_FALSE(pdf.empty()) << errors << test::HostErrors(host);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(ImageEncodings(pdf), (std::vector<std::string>{"200x100 jpeg"}));
    EXPECT_THAT(test::RunCommand("qpdf --check '" + pdf + "' 2>&1"), HasSubstr("No syntax or stream encoding errors"));
    const std::string ppm = (dir.Root() / "page").string();
    test::RunCommand("pdftoppm -r 254 -singlefile '" + pdf + "' '" + ppm + "'");
    const std::string page = test::ReadBytes(ppm + ".ppm");
    const auto mark = PixelBox(
        page, [](int r, int g, int b) { return r > 40 && r < 90 && std::abs(r - g) < 8 && std::abs(r - b) < 8; });
    const auto red = PixelBox(page, [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; });
    const auto blue = PixelBox(page, [](int r, int g, int b) { return b > 200 && r < 60 && g < 60; });
    const auto near = [](int got, int want) { return std::abs(got - want) <= 6; };
    EXPECT_TRUE(near(mark[2] - mark[0], 1000) && near(mark[3] - mark[1], 500)) << mark[0] << "," << mark[1];
    const int x = mark[0], y = mark[1];
    EXPECT_TRUE(near(red[0] - x, 100) && near(red[2] - x, 400) && near(red[1] - y, 100) && near(red[3] - y, 400))
        << red[0] - x << " " << red[1] - y << " " << red[2] - x << " " << red[3] - y;
    EXPECT_TRUE(near((blue[0] + blue[2]) / 2 - x, 600) && near(blue[1] - y, 50) && near(blue[3] - y, 450))
        << blue[0] - x << " " << blue[1] - y << " " << blue[2] - x << " " << blue[3] - y;

    // Alone, the picture leaves no image in the PDF.
    fs::remove_all(dir / "pdf");
    errors.clear();
    const std::string alone = PrintToPdf("\x1b{PICT}shape.emf;100;50;20;30\x01Konec\r\n");
    ASSERT_FALSE(alone.empty()) << errors;
    EXPECT_EQ(ImageEncodings(alone), std::vector<std::string>{});

    // A record size broken in the middle of the file.
    std::string damaged = emf;
    damaged[emf.size() / 2 & ~std::size_t{3}] = '\x7F';
    damaged.resize(emf.size() - 20);
    test::WriteBytes(dir / "damaged.emf", damaged);
    fs::remove_all(dir / "pdf");
    errors.clear();
    const std::string rest = PrintToPdf("\x1b{PICT}damaged.emf;100;50;20;30\x01Konec\r\n");
    ASSERT_FALSE(rest.empty()) << errors;
    EXPECT_THAT(AnsiToUtf8(errors), HasSubstr("Nelze načíst obrázek")) << errors;
    EXPECT_THAT(test::RunCommand("pdftotext '" + rest + "' - 2>&1"), HasSubstr("Konec"));
    test::RunCommand("pdftoppm -r 50 -singlefile '" + rest + "' '" + ppm + "'");
    EXPECT_EQ(
        PixelBox(test::ReadBytes(ppm + ".ppm"), [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; })[2],
        -1);
}

// Windows metafiles are drawn as vectors at the size they give: the placeable one 2 x 1 inch from
// its header (at 254 dpi a green box of 508 x 254 pixels, the blue rectangle where its units put
// it) with its Czech text extractable, the plain one 2 x 1 inch from its window. Damaged ones are
// picture errors that draw nothing, and the rest prints.
TEST_F(StampPrintTest, WmfPicturesAreDrawnAsVectorsAtTheirSize) {
    if (!Have("pdfimages") || !Have("pdftoppm") || !Have("pdftotext")) SG_SKIP_MISSING_TOOL() << "poppler missing";
    const fs::path data = fs::path(SG_SOURCE_DIR) / "platform/tests/data/wmf";
    for (const char* name : {"logo.wmf", "window.wmf", "truncated.wmf", "oversize.wmf", "badobject.wmf"})
        fs::copy_file(data / name, dir / name);
    const std::string ppm = (dir.Root() / "page").string();
    const auto render = [&](const std::string& pdf) {
        test::RunCommand("pdftoppm -r 254 -singlefile '" + pdf + "' '" + ppm + "'");
        return test::ReadBytes(ppm + ".ppm");
    };
    const auto near = [](int got, int want) { return std::abs(got - want) <= 6; };
    const auto isRed = [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };

    const std::string pdf = PrintToPdf("\x1b{PICT}LOGO.WMF;;;20;30\x01\r\n");
    ASSERT_FALSE(pdf.empty()) << errors << test::HostErrors(host);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(ImageEncodings(pdf), std::vector<std::string>{});
    EXPECT_THAT(test::RunCommand("qpdf --check '" + pdf + "' 2>&1"), HasSubstr("No syntax or stream encoding errors"));
    const std::string text = test::RunCommand("pdftotext '" + pdf + "' - 2>&1");
    EXPECT_THAT(text, HasSubstr("Účetnictví"));
    EXPECT_THAT(text, HasSubstr("s.r.o."));
    const std::string page = render(pdf);
    const auto green = PixelBox(page, [](int r, int g, int b) { return g > 130 && r < 60 && b < 60; });
    const auto blue = PixelBox(page, [](int r, int g, int b) { return b > 200 && r < 60 && g < 60; });
    const auto red = PixelBox(page, isRed);
    EXPECT_TRUE(near(green[2] - green[0], 508) && near(green[3] - green[1], 254)) << green[2] - green[0];
    const int x = green[0], y = green[1];
    EXPECT_TRUE(near(blue[0] - x, 279) && near(blue[2] - x, 483) && near(blue[1] - y, 25) && near(blue[3] - y, 127))
        << blue[0] - x << " " << blue[1] - y << " " << blue[2] - x << " " << blue[3] - y;
    EXPECT_TRUE(near(red[0] - x, 25) && near(red[2] - x, 229) && near(red[3] - y, 229))
        << red[0] - x << " " << red[1] - y << " " << red[2] - x << " " << red[3] - y;

    fs::remove_all(dir / "pdf");
    const std::string plain = PrintToPdf("\x1b{PICT}window.wmf;;;20;30\x01\r\n");
    ASSERT_FALSE(plain.empty()) << errors;
    EXPECT_EQ(errors, "");
    const auto box = PixelBox(render(plain), isRed);
    EXPECT_TRUE(near(box[2] - box[0], 508) && near(box[3] - box[1], 254)) << box[2] - box[0] << " " << box[3] - box[1];

    fs::remove_all(dir / "pdf");
    const std::string rest = PrintToPdf(
        "\x1b{PICT}truncated.wmf;;;20;30\x01\x1b{PICT}oversize.wmf;;;20;30\x01\x1b{PICT}badobject.wmf;;;20;30\x01"
        "Konec\r\n");
    ASSERT_FALSE(rest.empty()) << errors;
    const std::string reported = AnsiToUtf8(errors);
    for (const char* name : {"truncated.wmf", "oversize.wmf", "badobject.wmf"})
        EXPECT_THAT(reported, HasSubstr(name)) << reported;
    EXPECT_THAT(reported, HasSubstr("Nelze načíst obrázek"));
    EXPECT_THAT(reported, HasSubstr("poškozený soubor WMF"));
    EXPECT_THAT(test::RunCommand("pdftotext '" + rest + "' - 2>&1"), HasSubstr("Konec"));
    EXPECT_EQ(PixelBox(render(rest), isRed)[2], -1);
}

// A turned bar code with its caption, inside its height or below it ("OUT"), lies in the box that
// starts at its x and y: at 254 dpi (10 pixels a millimetre) the ink of each turn starts where
// the unturned code's does, and a quarter turn swaps its width and height. Only the blank below a
// caption's digits may move the ink's edge, by well under a millimetre.
TEST_F(StampPrintTest, TurnedBarcodesKeepTheirCaptionInTheirBox) {
    if (!Have("pdftoppm")) SG_SKIP_MISSING_TOOL() << "pdftoppm missing";
    const char* const captions[] = {"CODE", "CODE OUT"};
    const int angles[] = {0, 90, 180, 270};
    std::string data;
    for (const char* caption : captions) {
        for (const int angle : angles) {
            data +=
                Barcode("4006381333931;EAN13;40;15;" + std::string(caption) + ";20;30;" + std::to_string(angle)) + "\f";
        }
    }
    const std::string pdf = PrintToPdf(data);
    ASSERT_FALSE(pdf.empty()) << errors << test::HostErrors(host);
    EXPECT_EQ(errors, "");
    const auto dark = [](int r, int g, int b) { return r < 128 && g < 128 && b < 128; };
    constexpr int kSlack = 8;  // pixels: 0.8 mm
    int page = 0;
    for (const char* caption : captions) {
        std::array<int, 4> upright{};
        for (const int angle : angles) {
            ++page;
            SCOPED_TRACE(std::string(caption) + " at " + std::to_string(angle) + " degrees");
            const std::string stem = (dir.Root() / ("turn" + std::to_string(page))).string();
            test::RunCommand("pdftoppm -r 254 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                             " -singlefile '" + pdf + "' '" + stem + "'");
            const std::array<int, 4> box = PixelBox(test::ReadBytes(stem + ".ppm"), dark);
            ASSERT_GE(box[2], 0) << "nothing drawn";
            if (angle == 0) upright = box;
            EXPECT_NEAR(box[0], upright[0], kSlack) << "left edge";
            EXPECT_NEAR(box[1], upright[1], kSlack) << "top edge";
            const bool quarter = angle % 180 != 0;
            const int width = upright[2] - upright[0], height = upright[3] - upright[1];
            EXPECT_NEAR(box[2] - box[0], quarter ? height : width, kSlack) << "width";
            EXPECT_NEAR(box[3] - box[1], quarter ? width : height, kSlack) << "height";
        }
    }
}

// A logo, a text stamp, an EAN-13 and a QR code on one page: in a PDF and on a page queue of the
// private scheduler alike.
TEST_F(StampPrintTest, AllFourKindsReachAPdfAndAPrinter) {
    if (!Have("zbarimg") || !Have("pdftoppm") || !Have("pdfimages"))
        SG_SKIP_MISSING_TOOL() << "poppler or zbar missing";
    test::WriteBytes(dir.Root() / "logo.png", Png(200, 100));
    TTextList texts(1);
    texts[0].ID = 1;
    texts[0].Text = "RAZITKO#CRLF#SCHVALENO";
    texts[0].PositionType = 1;
    texts[0].PositionX = 120;
    texts[0].PositionY = 20;
    job.Request.TextList = &texts;
    const std::string data = "Faktura 17\r\n\x1b{PICT}logo.png;40;;10;30\x01\x1b{PRINTLISTTEXT:1}" +
                             Barcode("4006381333931;EAN13;40;15;CODE;10;60") +
                             QRCode("Platba 480,50 Kč\t\t30\t120\t60") + "Konec\r\n";
    const auto check = [](const std::string& pdf, const std::string& where) {
        EXPECT_EQ(ImageSizes(pdf).size(), 1u) << where;
        const std::string text = test::RunCommand("pdftotext '" + pdf + "' - 2>&1");
        EXPECT_THAT(text, HasSubstr("RAZITKO")) << where;
        EXPECT_THAT(text, HasSubstr("SCHVALENO")) << where;
        const std::string png = pdf + "-page";
        test::RunCommand("pdftoppm -r 300 -gray -png -singlefile '" + pdf + "' '" + png + "'");
        const std::string read = test::RunCommand("zbarimg -q --nodbus '" + png + ".png' 2>/dev/null");
        EXPECT_THAT(read, HasSubstr("EAN-13:4006381333931")) << where;
        EXPECT_THAT(read, HasSubstr("QR-Code:Platba 480,50 Kč")) << where;
    };
    OnPdfAndQueue(data, check);
}

}  // namespace
}  // namespace sg
