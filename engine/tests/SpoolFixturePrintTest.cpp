#include "SpoolFixturePrintTest.h"

#include "DeviceOutputStandIns.h"
#include "GrayPage.h"
#include "base/text/Ansi.h"
#include "base/text/CodePage.h"
#include "engine/IPdfDelivery.h"
#include "engine/PrintSpoolFile.h"
#include "engine/TPrintObject.h"
#include "platform/printing/PaperBins.h"
#include "platform/printing/PaperSizes.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/InternalPdfJob.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

namespace sg {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Characters (not bytes) before the end of word in line; -1 when it is not there.
long EndColumn(const std::string& line, const std::string& word) {
    const size_t at = line.find(word);
    if (at == std::string::npos) return -1;
    long column = 0;
    for (size_t i = 0; i < at + word.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
    }
    return column;
}

long EndColumnOnLineWith(const std::string& layout, const std::string& piece, const std::string& word) {
    for (const std::string& line : Lines(layout)) {
        if (line.find(piece) != std::string::npos) return EndColumn(line, word);
    }
    return -1;
}

// The longest run of dark pixels along any row of the page.
int LongestDarkRow(const test::GrayPage& page) {
    int longest = 0;
    for (int y = 0; y < page.height; ++y) {
        int run = 0;
        for (int x = 0; x < page.width; ++x) {
            run = page.Dark(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

using test::ColumnCheck;
using test::SpoolCase;
using test::SpoolFixturePrintTest;

const SpoolCase kCases[] = {
    {"PCL852.PRN",
     852,
     1,
     2,
     {"SESTAVA SKLADU", "kurzíva podtržené", "RÁMOVANÝ TEXT", "druhý řádek", "Strana dvě", "osm řádků na palec"},
     {{"Šroub M8", "200", "Množství"}},
     30,
     12.0},
    {"EPSON895.PRN",
     895,
     2,
     2,
     {"PŘÍJEMKA", "čeština podtržené", "kondenzované písmo", "DVOJITÁ", "ČÁSTKA", "příjem", "Konec stránky",
      "Druhá strana"},
     {{"příjem", "1250", "KČ"}},
     30,
     12.0},
    {"TEXT1250.TXT",
     1250,
     0,
     3,
     {"Faktura č. 17", "Strana 2", "Strana 3: Šťástný konec"},
     {{"Červená barva", "125", "Cena"}},
     0,
     0.0},
    // A logo of Epson bit images and PCL raster rows: their data (line ends, form feeds and
    // codes among it) prints nothing and breaks no page, and every column of the text stays.
    {"LOGO850.PRN",
     850,
     0,
     2,
     {"Kovovýroba Jihlava", "FAKTURA 2024/0117", "Zákazník: Hotel Lípa", "Matice M8 pozinková", "Úhelník 40x40",
      "Strana 2", "CELKEM K ÚHRADE"},
     {{"CELKEM K", "1490,48", "258,68"},
      {"24 Úhelník", "226,80", "250,00"},
      {"Kovovýroba", "Kovovýroba", "Provozovna"}},
     0,
     0.0},
    {"RASTER852.PRN", 852, 1, 1, {"DODACÍ LIST 17", "Položka", "Šroub M8"}, {{"Šroub M8", "200", "Množství"}}, 0, 0.0},
    // A German invoice of a DOS program with Epson tab stops (a line feed among their bytes), its
    // columns apart by tabs, and blank lines past its end: two pages, no third one. (Its columns
    // are checked at their places in Jobfeed's end-to-end test.)
    {"GERMAN850.PRN",
     850,
     2,
     2,
     {"Müller & Söhne GmbH", "Hauptstraße 12, 80331 München", "RECHNUNG Nr. 4711", "Kunde: Bäckerei Öztürk",
      "Türbänder Stahl", "Seite 2", "Gesamtbetrag DM", "Vielen Dank für Ihren Auftrag!"},
     {},
     0,
     0.0},
    // An ESC/P2 driver's set-up: its parameters (form feeds, line ends and escapes among them)
    // neither print nor act.
    {"ESCP2852.PRN",
     852,
     2,
     1,
     {"DODACÍ LIST č. 2026/88", "Odběratel: Železářství Řehák, Třebíč", "Šroubovák plochý", "Kleště kombinované",
      "Převzal:"},
     {},
     0,
     0.0},
};

TEST_P(SpoolFixturePrintTest, PdfKeepsColumnsPagesAndFrames) {
    const SpoolCase& c = GetParam();
    const std::string pdf = PrintToPdf(c);
    ASSERT_FALSE(pdf.empty()) << errors << test::HostErrors(host);
    EXPECT_EQ(errors, "");

    const std::string layout = test::RunCommand("pdftotext -layout '" + pdf + "' - 2>&1");
    for (const std::string& text : c.texts) EXPECT_THAT(layout, HasSubstr(text)) << layout;
    for (const ColumnCheck& check : c.columns) {
        const long end = EndColumnOnLineWith(layout, check.line, check.word);
        EXPECT_GT(end, 0) << check.word << "\n" << layout;
        long other = -1;
        for (const std::string& line : Lines(layout)) {
            if (line.find(check.line) == std::string::npos && line.find(check.endsLike) != std::string::npos) {
                other = EndColumn(line, check.endsLike);
            }
        }
        EXPECT_EQ(end, other) << check.word << " under " << check.endsLike << "\n" << layout;
    }

    const std::string info = test::RunCommand("pdfinfo '" + pdf + "' 2>&1");
    EXPECT_THAT(info, HasSubstr("Pages:           " + std::to_string(c.pages) + "\n")) << info;
    const std::string last = test::RunCommand("pdftotext -f " + std::to_string(c.pages) + " -l " +
                                              std::to_string(c.pages) + " '" + pdf + "' - 2>&1");
    EXPECT_NE(last.find_first_not_of(" \n\f"), std::string::npos) << "the last page is empty";

    if (c.frameChars == 0) return;
    const fs::path png = dir.Root() / "page";
    test::RunCommand("pdftoppm -r 72 -gray -aa no -aaVector no -f 1 -l 1 -singlefile '" + pdf + "' '" + png.string() +
                     "'");
    const test::GrayPage page = test::ReadPgm(png.string() + ".pgm");
    ASSERT_GT(page.width, 0);
    // The frame's top and bottom lines run unbroken from corner to corner: the width of the
    // frame's characters at 72 pixels per inch, less one character for the corners' halves, and
    // a little for characters a shade narrower than the nominal pitch. A gap between two
    // characters would cut the run to a part of that.
    const int span = static_cast<int>((c.frameChars - 1) * 72.0 / c.frameCpi * 0.95);
    EXPECT_GE(LongestDarkRow(page), span);
}

// On the private scheduler: a page queue gets one PDF job with the print folder's paper, bin,
// duplex and orientation; a text-only queue named in the data gets the bytes as they are, less
// that printer-selection command.
TEST_P(SpoolFixturePrintTest, ReachesPageAndRawQueues) {
    if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    const SpoolCase& c = GetParam();
    test::CupsTestServer cups;
    cups.AddRawQueue("Kasa");
    cups.AddPpdQueue("Office_Laser", fs::path(SG_SOURCE_DIR) / "platform/tests/data/office-laser.ppd");
    TCupsPrinterSystem printers;

    path.Printer = "Office_Laser";
    path.PrinterPageFormat = kPaperA5;
    path.PrinterBin = kBinUpper;
    path.DuplexMode = 2;
    path.PageOrientation = 2;
    const int pageJob = Print(c, printers, Fixture(c));
    ASSERT_GT(pageJob, 0) << errors << test::HostErrors(host);
    const test::CapturedJob page = cups.WaitForJob("Office_Laser", pageJob);
    EXPECT_EQ(cups.CapturedJobIds("Office_Laser").size(), 1u);
    EXPECT_EQ(page.data.substr(0, 5), "%PDF-");
    EXPECT_EQ(page.Option("media"), "iso_a5_148x210mm") << page.options;
    EXPECT_EQ(page.Option("sides"), "two-sided-long-edge") << page.options;
    EXPECT_THAT(page.options, HasSubstr("Upper")) << "the bin";
    test::WriteBytes(dir.Root() / "page.pdf", page.data);
    const std::string info = test::RunCommand("pdfinfo '" + (dir.Root() / "page.pdf").string() + "' 2>&1");
    EXPECT_THAT(info, HasSubstr("595 x 419")) << "A5 across\n" << info;
    EXPECT_THAT(test::RunCommand("pdftotext -layout '" + (dir.Root() / "page.pdf").string() + "' - 2>&1"),
                HasSubstr(c.texts.front()));

    path.Printer = "Office_Laser";  // the data asks for the text-only queue
    const std::string data = "\x1b{PRNNAME:Kasa}" + Fixture(c);
    const int rawJob = Print(c, printers, data);
    ASSERT_GT(rawJob, 0) << errors << test::HostErrors(host);
    const test::CapturedJob raw = cups.WaitForJob("Kasa", rawJob);
    EXPECT_EQ(raw.data, Fixture(c));
    EXPECT_EQ(test::ReadBytes(dir.Root() / c.file), data) << "the spool file stays as it was";
    EXPECT_EQ(errors, "");
}

// A form feed and then a turn to landscape on a page queue: the sheet cannot be turned, so the
// print goes on in a second job; the first job holds its one page, no empty sheet after it.
TEST_F(SpoolFixturePrintTest, FormFeedBeforeATurnEndsTheFirstJobWithItsPage) {
    if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::CupsTestServer cups;
    cups.AddPpdQueue("Office_Laser", fs::path(SG_SOURCE_DIR) / "platform/tests/data/office-laser.ppd");
    TCupsPrinterSystem printers;
    path.Printer = "Office_Laser";
    const SpoolCase c{"TURN.TXT", 852, 1, 2, {}, {}, 0, 0.0};
    const int last = Print(c, printers, "Na vysku\r\n\f\x1b&l1ONa sirku\r\n");
    ASSERT_GT(last, 0) << errors << test::HostErrors(host);
    cups.WaitForJob("Office_Laser", last);
    const std::vector<int> ids = cups.CapturedJobIds("Office_Laser");
    ASSERT_EQ(ids.size(), 2u);
    const char* const sizes[] = {"595 x 842", "842 x 595"};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const fs::path pdf = dir.Root() / ("job" + std::to_string(i) + ".pdf");
        test::WriteBytes(pdf, cups.WaitForJob("Office_Laser", ids[i]).data);
        const std::string info = test::RunCommand("pdfinfo '" + pdf.string() + "' 2>&1");
        EXPECT_THAT(info, HasSubstr("Pages:           1\n")) << "job " << i + 1 << "\n" << info;
        EXPECT_THAT(info, HasSubstr(sizes[i])) << "job " << i + 1 << "\n" << info;
    }
    EXPECT_EQ(errors, "");
}

// Blank lines past the end of the text make no empty sheet on a page queue either.
TEST_F(SpoolFixturePrintTest, APageQueueGetsNoEmptySheetAfterTheText) {
    if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::CupsTestServer cups;
    cups.AddPpdQueue("Office_Laser", fs::path(SG_SOURCE_DIR) / "platform/tests/data/office-laser.ppd");
    TCupsPrinterSystem printers;
    path.Printer = "Office_Laser";
    const SpoolCase& c = kCases[5];
    const int id = Print(c, printers, Fixture(c));
    ASSERT_GT(id, 0) << errors << test::HostErrors(host);
    test::WriteBytes(dir.Root() / "job.pdf", cups.WaitForJob("Office_Laser", id).data);
    const std::string info = test::RunCommand("pdfinfo '" + (dir.Root() / "job.pdf").string() + "' 2>&1");
    EXPECT_THAT(info, HasSubstr("Pages:           2\n")) << info;
    EXPECT_EQ(errors, "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SpoolFixturePrintTest, ::testing::ValuesIn(kCases), [](const auto& param) {
    const std::string file = param.param.file;
    return file.substr(0, file.find('.'));
});

// A protected PDF: the password from the settings or from the data's request, 128-bit RC4, and the
// file opens with that password only.
using SpoolFixturePasswordTest = SpoolFixturePrintTest;

TEST_F(SpoolFixturePasswordTest, PasswordFromSettingsOrDataLocksThePdf) {
    const SpoolCase& c = kCases[2];
    for (const bool fromData : {false, true}) {
        SCOPED_TRACE(fromData ? "from the data" : "from the settings");
        for (const auto& entry : fs::directory_iterator(dir.Root() / "pdf")) fs::remove(entry.path());
        job.Ini.PDFPasswordProtected = !fromData;
        job.Ini.PDFProtectionType = fromData ? 0 : 2;
        job.Ini.PDFPassword = fromData ? "" : "Sklad2026";
        const std::string password = fromData ? "Vydej77" : "Sklad2026";
        const std::string data = fromData ? "\x1b{PDF:VYKAZ\tVydej77}" + Fixture(c) : Fixture(c);
        test::FakePrinterSystem printers;
        ASSERT_EQ(Print(c, printers, data), 0) << errors << test::HostErrors(host);
        std::vector<fs::path> pdfs;
        for (const auto& entry : fs::directory_iterator(dir.Root() / "pdf")) pdfs.push_back(entry.path());
        ASSERT_EQ(pdfs.size(), 1u);
        const std::string pdf = pdfs.front().string();

        const std::string encryption =
            test::RunCommand("qpdf --password='" + password + "' --show-encryption '" + pdf + "' 2>&1");
        EXPECT_THAT(encryption, HasSubstr("R = 3")) << encryption;
        // Revision 3 is RC4; its key of 16 bytes makes it 128-bit.
        const std::string key =
            test::RunCommand("qpdf --password='" + password + "' --show-encryption-key --show-encryption '" + pdf +
                             "' 2>&1 | sed -n 's/^Encryption key = //p' | tr -d '\\n'");
        EXPECT_EQ(key.size(), 32u) << encryption;
        EXPECT_THAT(test::RunCommand("pdftotext -upw '" + password + "' '" + pdf + "' - 2>&1"),
                    HasSubstr("Faktura č. 17"));
        for (const std::string& wrong : {std::string(), std::string("sklad2026"), std::string("x")}) {
            EXPECT_THAT(test::RunCommand("pdftotext -upw '" + wrong + "' '" + pdf + "' - 2>&1"),
                        HasSubstr("Incorrect password"))
                << "opened with '" << wrong << "'";
        }
    }
}

}  // namespace
}  // namespace sg

namespace sg {
namespace {

// A report of one line without end: what lies beyond the page is neither recorded nor written,
// so the PDF stays a small page, the line's start is there to read, and the spool file counts
// as printed.
using LongLinePrintTest = SpoolFixturePrintTest;

TEST_F(LongLinePrintTest, LineWithoutEndGivesOneSmallPage) {
    const SpoolCase c{"LONGLINE.TXT", 852, 0, 1, {}, {}, 0, 0.0};
    std::string data = ConvertWinToDosCodePage(Utf8ToAnsi("Začátek řádku "), 852);
    data += std::string(3'000'000, 'x') + "\r\nKonec";
    test::FakePrinterSystem printers;
    ASSERT_EQ(Print(c, printers, data), 0) << errors << test::HostErrors(host);
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(dir.Root() / "pdf")) pdfs.push_back(entry.path());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_LT(fs::file_size(pdfs.front()), 100'000u);
    EXPECT_EQ(test::RunCommand("pdfinfo '" + pdfs.front().string() + "' 2>&1 | sed -n 's/^Pages: *//p'"), "1\n");
    const std::string text = test::RunCommand("pdftotext '" + pdfs.front().string() + "' - 2>&1");
    EXPECT_THAT(text, HasSubstr("Začátek řádku xxxx"));
    EXPECT_THAT(text, HasSubstr("Konec"));
}

}  // namespace
}  // namespace sg
