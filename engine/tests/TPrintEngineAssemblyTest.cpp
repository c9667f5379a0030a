#include "engine/output/TPrintEngineAssembly.h"

#include "DeviceOutputStandIns.h"
#include "InternalPdfJobTest.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "engine/IPdfDelivery.h"
#include "engine/PrintSpoolFile.h"
#include "engine/TPrintObject.h"
#include "platform/metafile/TCanvas.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/InternalPdfJob.h"
#include "testsupport/PdfWords.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <unistd.h>

namespace sg {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// An invoice as a DOS program prints it: code page 852, HP PCL codes (reset, 12 characters per
// inch, bold on and off), a double-line box and a web address.
std::string Invoice() {
    return "\x1b"
           "E\x1b(s12H\r\n"
           "\x1b(s3BFAKTURA \x9f. 2026/0815\x1b(s0B\r\n"
           "Dodavatel: Kovov\xecroba \xe6\x9c"
           "astn\xec s.r.o., \xa6i\xa7kova 12, Brno\r\n"
           "http://www.example.cz/faktury\r\n"
           "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcb\xcd\xcd\xcd\xcd\xcd\xbb\r\n"
           "\xba \xe6roub M8 \xba  200 \xba\r\n"
           "\xc8\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xca\xcd\xcd\xcd\xcd\xcd\xbc\r\n";
}

// One spool file through the whole engine as the monitor prints it: the folder's settings, the
// page engine, the real fonts and the output devices.
class PrintEngineAssemblyTest : public test::InternalPdfJobTest<> {
protected:
    std::string Spool() {
        const std::string file = dir.Root() / "FAKTURA.TXT";
        test::WriteBytes(file, Invoice());
        return file;
    }

    std::vector<fs::path> Pdfs() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.Root() / "pdf")) found.push_back(entry.path());
        return found;
    }
};

TEST_F(PrintEngineAssemblyTest, InvoiceBecomesASavedPdfWithItsTextAndAddress) {
    test::FakePrinterSystem printers;
    TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(), Fonts());
    const std::string file = Spool();
    ASSERT_TRUE(PrintSpoolFile(job, file, &path, false)) << errors << test::HostErrors(host);
    EXPECT_EQ(errors, "");
    const std::vector<fs::path> pdfs = Pdfs();
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string pdf = pdfs.front().string();
    EXPECT_THAT(test::RunCommand("qpdf --check '" + pdf + "' 2>&1"), HasSubstr("No syntax or stream encoding errors"));
    const std::string text = test::RunCommand("pdftotext -layout '" + pdf + "' - 2>&1");
    EXPECT_THAT(text, HasSubstr("FAKTURA č. 2026/0815"));
    EXPECT_THAT(text, HasSubstr("Kovovýroba Šťastný s.r.o., Žižkova 12, Brno"));
    EXPECT_THAT(text, HasSubstr("Šroub M8"));
    EXPECT_THAT(test::RunCommand("pdfinfo -url '" + pdf + "' 2>&1"), HasSubstr("http://www.example.cz/faktury"));
}

// A spool file named in its folder's code page keeps that reading for every copy, though its data
// switches the input code page: each copy's job bears the same title.
TEST_F(PrintEngineAssemblyTest, EveryCopyReadsADosNameInItsFoldersCodePage) {
    TQueueAttributes a4;
    a4.media = {TQueueMedia{"iso_a4_210x297mm", "A4", 21000, 29700, 0, 0, 0, 0}};
    a4.defaultMedia = "iso_a4_210x297mm";
    a4.resolution = 300;
    test::FakePrinterSystem printers;
    printers.AddQueue({"Office", "", "Office Laser", ""}, a4);
    TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(), Fonts());
    path.Printer = "Office";
    path.Copies = 2;
    const std::string file = dir.Root() /
                             "\xE9\xAC"
                             "ET.TXT";                 // ÚČET in code page 852
    test::WriteBytes(file, "\x1b(1\xFEUFaktura\r\n");  // the data is in Kamenický
    ASSERT_TRUE(PrintSpoolFile(job, file, &path, false)) << errors << test::HostErrors(host);
    ASSERT_EQ(printers.Jobs().size(), 2u);
    for (const auto& printed : printers.Jobs()) EXPECT_THAT(printed->ticket.title, HasSubstr("ÚČET.TXT"));
}

// A folder in the data's name is a sub-folder of the PDF folder: an invoice and a credit note of
// one number are two files, also where existing PDFs are replaced. Folders that lead elsewhere go.
TEST_F(PrintEngineAssemblyTest, AFolderInTheDataNameIsASubFolderOfThePdfFolder) {
    test::FakePrinterSystem printers;
    TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(), Fonts());
    const fs::path pdf = dir.Root() / "pdf";
    struct Case {
        std::string command, text;
        fs::path stored;
    };
    for (const Case& c : {Case{"{PDFOUTFILE:faktury/F009}", "Faktura 9", pdf / "faktury" / "F009.PDF"},
                          Case{"{PDF:dobropisy\\F009}", "Dobropis 9", pdf / "dobropisy" / "F009.PDF"},
                          Case{"{PDF:faktury\\2026\\.\\F010}", "Faktura 10", pdf / "faktury" / "2026" / "F010.PDF"},
                          Case{"{PDF:..\\..\\F011}", "Faktura 11", pdf / "F011.PDF"},
                          Case{"{PDFOUTFILE:/tmp/F012}", "Faktura 12", pdf / "F012.PDF"},
                          Case{"{PDF:C:\\DATA\\F013}", "Faktura 13", pdf / "F013.PDF"}}) {
        const std::string file = dir.Root() / "DOKLAD.TXT";
        test::WriteBytes(file, "\x1b" + c.command + c.text + "\r\n");
        ASSERT_TRUE(PrintSpoolFile(job, file, &path, false)) << errors << test::HostErrors(host);
        EXPECT_THAT(test::RunCommand("pdftotext '" + c.stored.string() + "' - 2>&1"), HasSubstr(c.text)) << c.command;
    }
    EXPECT_THAT(test::RunCommand("pdftotext '" + (pdf / "faktury" / "F009.PDF").string() + "' - 2>&1"),
                HasSubstr("Faktura 9"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pdf)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre("F011.PDF", "F012.PDF", "F013.PDF", "dobropisy", "faktury"));
    EXPECT_FALSE(fs::exists("/tmp/F012.PDF"));
}

// In a PDF folder that others write to, another user plants a link where the data's sub-folder
// goes, into a folder of the user the programs run for: nothing is made or written through it,
// the job says why, and its spool file stays.
TEST_F(PrintEngineAssemblyTest, AnotherUsersLinkWhereTheSubFolderGoesIsNotFollowed) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    test::FakePrinterSystem printers;
    TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(), Fonts());
    const fs::path pdf = dir.Root() / "pdf";
    const fs::path documents = dir.Root() / "documents";
    fs::create_directories(documents);
    fs::permissions(pdf, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory_symlink(documents, pdf / "faktury");
    ASSERT_EQ(::lchown((pdf / "faktury").c_str(), test::kOtherUser, test::kOtherUser), 0);
    job.Request.OnError = [this](const std::string& message, const std::exception* error) {
        errors += message + (error != nullptr ? std::string(" | ") + error->what() : std::string()) + "\n";
    };
    for (const std::string name : {"faktury/F009", "faktury/2026/F009"}) {
        const std::string file = dir.Root() / "DOKLAD.TXT";
        test::WriteBytes(file, "\x1b{PDFOUTFILE:" + name + "}Faktura\r\n");
        EXPECT_FALSE(PrintSpoolFile(job, file, &path, false)) << name;
        EXPECT_TRUE(fs::exists(file));
    }
    // A numbered name of the settings whose folder is behind the link: its number is claimed in
    // the trusted folder alone, so nothing is made behind the link, not even for a moment.
    job.Ini.PDFAutosaveNameType = 2;
    job.Ini.PDFConstFileName = "faktury/F";
    const std::string file = dir.Root() / "DOKLAD.TXT";
    test::WriteBytes(file, "Faktura\r\n");
    EXPECT_FALSE(PrintSpoolFile(job, file, &path, false));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_THAT(AnsiToUtf8(errors), HasSubstr("symbolický odkaz [" + (pdf / "faktury").string() + "]"));
    EXPECT_TRUE(fs::is_empty(documents));
}

// The demo invoice at 12.2 characters per inch: its cells are a fraction of a pixel off the
// font's advance and its words mix letters of the simple and the Type0 font; text taken from
// the PDF still has them whole.
TEST_F(PrintEngineAssemblyTest, DemoInvoiceKeepsItsWordsWhole) {
    test::FakePrinterSystem printers;
    TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(), Fonts());
    const fs::path file = dir.Root() / "FAKTURA.TXT";
    fs::copy_file(fs::path(SG_SOURCE_DIR) / "resources/demo/FAKTURA.TXT", file);
    ASSERT_TRUE(PrintSpoolFile(job, file.string(), &path, false)) << errors << test::HostErrors(host);
    ASSERT_EQ(Pdfs().size(), 1u);
    const std::string text = test::RunCommand("pdftotext -layout '" + Pdfs().front().string() + "' - 2>&1");
    for (const char* line : {"Odběratel: Účetní kancelář Řehoř & Dvořák, Náměstí Míru 3, Plzeň",
                             "Celkem k úhradě: 736,00 Kč", "Příliš žluťoučký kůň úpěl ďábelské ódy."}) {
        EXPECT_THAT(text, HasSubstr(line)) << text;
    }
}

// A line of width cells without blanks: its number, a ruler of dashes with the tens of its columns,
// and "#" in its last cell.
std::string RulerLine(int number, int width) {
    std::string line(static_cast<size_t>(width), '-');
    for (int column = 10; column < width; column += 10)
        line[static_cast<size_t>(column - 1)] = static_cast<char>('0' + column / 10 % 10);
    const std::string label = "R" + std::to_string(100 + number).substr(1);
    line.replace(0, label.size(), label);
    line.back() = '#';
    return line;
}

// The data turns the page (at the start of the file, and after a form feed): the turned page takes
// lines as wide as it is, 112 cells at 10 characters per inch and 190 at 17, and breaks where it
// ends, not where an upright page would.
TEST_F(PrintEngineAssemblyTest, APageTurnedByTheDataTakesLinesAsWideAsItself) {
    test::FakePrinterSystem printers;
    TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(), Fonts());
    std::string data = "\x1b&l1O";
    for (int i = 1; i <= 60; ++i) data += RulerLine(i, 112) + "\r\n";
    data += "\f\x1b&l0OUpright\r\n\f\x1b&l1O\x1b(s17H";
    for (int i = 61; i <= 63; ++i) data += RulerLine(i, 190) + "\r\n";
    const std::string file = dir.Root() / "SIRKA.TXT";
    test::WriteBytes(file, data);
    ASSERT_TRUE(PrintSpoolFile(job, file, &path, false)) << errors << test::HostErrors(host);
    ASSERT_EQ(Pdfs().size(), 1u);
    const std::string pdf = Pdfs().front().string();
    const std::string info = test::RunCommand("pdfinfo -f 1 -l 4 '" + pdf + "' 2>&1");
    EXPECT_THAT(info, ::testing::ContainsRegex("Pages: +4\n"));
    EXPECT_THAT(info, ::testing::ContainsRegex("Page +1 size: +842 x 595"));
    EXPECT_THAT(info, ::testing::ContainsRegex("Page +3 size: +595 x 842"));
    EXPECT_THAT(info, ::testing::ContainsRegex("Page +4 size: +842 x 595"));
    const std::string text = test::RunCommand("pdftotext -layout '" + pdf + "' - 2>&1");
    for (int i = 1; i <= 63; ++i) EXPECT_THAT(text, HasSubstr(RulerLine(i, i <= 60 ? 112 : 190))) << "line " << i;
    // The first page holds the lines that fit on it across, each ending in its "#".
    const std::string first = test::RunCommand("pdftotext -f 1 -l 1 -layout '" + pdf + "' - 2>&1");
    const auto lines = std::count(first.begin(), first.end(), '#');
    EXPECT_GT(lines, 40);
    EXPECT_LT(lines, 50);  // 595 points at six lines per inch
}

// A page the data turns (at the start of the file, after a form feed, and back) starts as a page of
// its own orientation from the settings: its first line stands where its other lines stand, where
// the first line of a page that the settings turn stands, and it holds as many lines.
TEST_F(PrintEngineAssemblyTest, APageTurnedByTheDataStartsAsAPageOfItsOwnOrientation) {
    test::FakePrinterSystem printers;
    TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(), Fonts());
    const auto section = [](char name) {
        std::string data;
        for (int i = 1; i <= 60; ++i) data += name + RulerLine(i, 70).substr(1) + "\r\n";
        return data;
    };
    // The words (one a line) of the PDF of the data, page by page.
    int files = 0;
    const auto print = [&](const std::string& data, int orientation) {
        for (const fs::path& pdf : Pdfs()) fs::remove(pdf);
        path.PageOrientation = orientation;
        const std::string file = dir.Root() / ("OTOCENI" + std::to_string(++files) + ".TXT");
        test::WriteBytes(file, data);
        std::vector<std::vector<test::Word>> pages;
        if (!PrintSpoolFile(job, file, &path, false) || Pdfs().size() != 1) return pages;
        const std::string pdf = Pdfs().front().string();
        const std::string bbox = test::RunCommand("pdftotext -bbox '" + pdf + "' - 2>&1");
        for (std::size_t at = bbox.find("<page "); at != std::string::npos;) {
            const std::size_t next = bbox.find("<page ", at + 1);
            pages.push_back(test::Words(bbox.substr(at, next == std::string::npos ? next : next - at)));
            at = next;
        }
        return pages;
    };
    const auto upright = print(section('A'), 1);
    const auto across = print(section('A'), 2);
    ASSERT_EQ(upright.size(), 1u) << errors;
    ASSERT_EQ(across.size(), 2u) << errors;
    ASSERT_GT(std::abs(upright[0][0].xMin - across[0][0].xMin), 1.0);

    const auto turned = print("\x1b&l1O" + section('A') + "\f\x1b&l0O" + section('B') + "\f\x1b&l1O" + section('C'), 1);
    ASSERT_EQ(turned.size(), 5u) << errors;
    const auto samePage = [](const std::vector<test::Word>& page, const std::vector<test::Word>& settings) {
        ASSERT_GE(page.size(), 2u);
        EXPECT_EQ(page.size(), settings.size()) << "lines on the page";
        for (std::size_t line = 0; line < 2; ++line) {
            EXPECT_NEAR(page[line].xMin, settings[line].xMin, 0.1) << page[line].text;
            EXPECT_NEAR(page[line].yMin, settings[line].yMin, 0.1) << page[line].text;
        }
    };
    {
        SCOPED_TRACE("turned at the start");
        samePage(turned[0], across[0]);
    }
    {
        SCOPED_TRACE("upright after a form feed");
        samePage(turned[2], upright[0]);
    }
    {
        SCOPED_TRACE("turned after a form feed");
        samePage(turned[3], across[0]);
    }
}

// Changes in mid-job: the PDF writer turns and resizes its page, a switch into a new PDF ends the
// document so far and starts the next one, an empty document is dropped.
TEST_F(PrintEngineAssemblyTest, SurfaceTakesChangesOnThePdfPageOrRestarts) {
    test::FakePrinterSystem printers;
    TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(), Fonts());
    TDeviceSurface surface(job, engine.Output());
    // A job first, for the job's settings (the saving folder) and state.
    ASSERT_TRUE(PrintSpoolFile(job, Spool(), &path, false)) << errors;
    ASSERT_EQ(Pdfs().size(), 1u);
    fs::remove(Pdfs().front());
    engine.Output().StartPdf({});
    ASSERT_TRUE(surface.IsPdf());
    EXPECT_FALSE(surface.IsLandscape());

    TOutputChange turn;
    turn.PageOrientation = 2;
    turn.Paper = "A3";
    EXPECT_FALSE(surface.ChangeOutput(turn, false));
    EXPECT_TRUE(surface.IsLandscape());
    EXPECT_EQ(job.Page.PageFormat, 3);

    TLogFont font;
    font.FaceName = "Liberation Mono";
    font.Height = -12;
    surface.Canvas().SetFont(font);
    surface.Canvas().TextOut(100, 100, "Strana jedna");
    TOutputChange next;
    next.ToPdf = next.InternalPdf = true;
    EXPECT_TRUE(surface.ChangeOutput(next, true));
    ASSERT_EQ(Pdfs().size(), 1u) << errors;
    const std::string first = Pdfs().front().string();
    EXPECT_THAT(test::RunCommand("pdfinfo '" + first + "' 2>&1"), HasSubstr("1190 x 842 pts (A3)"));  // across
    fs::remove(first);
    ASSERT_TRUE(surface.IsPdf());
    EXPECT_TRUE(surface.IsLandscape());  // the job's orientation goes on

    EXPECT_TRUE(surface.ChangeOutput(next, false));
    EXPECT_EQ(Pdfs().size(), 0u);  // nothing drawn: no file
    engine.Output().AbortOutput();
    EXPECT_THROW(surface.Canvas(), SpoolgateError);
}

// A printer job that continues in the PDF writer takes the printer's sheet in the writer's own
// page code: A4 (paper 9) stays A4, not the writer's A5.
TEST_F(PrintEngineAssemblyTest, PdfSwitchInMidJobKeepsThePrintersSheet) {
    TQueueAttributes a4;
    a4.media = {TQueueMedia{"iso_a4_210x297mm", "A4", 21000, 29700, 0, 0, 0, 0}};
    a4.defaultMedia = "iso_a4_210x297mm";
    a4.resolution = 300;
    test::FakePrinterSystem printers;
    printers.AddQueue({"Office", "", "Office Laser", ""}, a4);
    TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(), Fonts());
    path.Printer = "Office";
    path.PrinterPageFormat = 9;
    const std::string file = dir.Root() / "PREVOD.TXT";
    test::WriteBytes(file, "Strana 1\r\n\x1b{PDF:prevod}Strana 2\r\n");
    ASSERT_TRUE(PrintSpoolFile(job, file, &path, false)) << errors << test::HostErrors(host);
    EXPECT_EQ(printers.Jobs().size(), 1u);
    const fs::path pdf = dir.Root() / "pdf" / "prevod.PDF";
    ASSERT_TRUE(fs::exists(pdf)) << errors;
    EXPECT_THAT(test::RunCommand("pdfinfo '" + pdf.string() + "' 2>&1"), HasSubstr("595 x 842 pts (A4)"));
}

// A paper code restarts a printer's document only for a paper the printer has and does not print
// on already: a code at the top of every page keeps one job.
TEST_F(PrintEngineAssemblyTest, PaperCodesRestartThePrinterOnlyForANewPaper) {
    const auto media = [](const char* pwg, const char* name, int width, int length) {
        TQueueMedia m;
        m.media = pwg;
        m.name = name;
        m.width = width;
        m.length = length;
        return m;
    };
    TQueueAttributes a4Only;
    a4Only.media = {media("iso_a4_210x297mm", "A4", 21000, 29700)};
    a4Only.defaultMedia = "iso_a4_210x297mm";
    a4Only.resolution = 300;
    TQueueAttributes a4AndA3 = a4Only;
    a4AndA3.media.push_back(media("iso_a3_297x420mm", "A3", 29700, 42000));
    test::FakePrinterSystem printers;
    printers.AddQueue({"Office", "", "Office Laser", ""}, a4Only);
    printers.AddQueue({"Big", "", "Office Laser", ""}, a4AndA3);
    TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(), Fonts());
    const std::string a4 = "\x1b&l26A", a3 = "\x1b&l27A";
    struct Case {
        const char* printer;
        std::string data;
        size_t jobs;
    };
    const Case cases[] = {
        {"Office", a4 + "Strana 1\r\n\f" + a4 + "Strana 2\r\n\f" + a4 + "Strana 3\r\n", 1},
        {"Office", a4 + "Strana 1\r\n\f" + a3 + "Strana 2\r\n", 1},  // no A3 here
        {"Big", a4 + "Strana 1\r\n\f" + a3 + "Strana 2\r\n\f" + a3 + "Strana 3\r\n", 2},
    };
    for (const Case& c : cases) {
        path.Printer = c.printer;
        const size_t before = printers.Jobs().size();
        const std::string file = dir.Root() / "STRANY.TXT";
        test::WriteBytes(file, c.data);
        ASSERT_TRUE(PrintSpoolFile(job, file, &path, false)) << errors << test::HostErrors(host);
        EXPECT_EQ(printers.Jobs().size() - before, c.jobs) << c.printer << " " << c.data;
    }
    EXPECT_EQ(errors, "");
}

TEST_F(PrintEngineAssemblyTest, InvoiceReachesARawAndAPageQueue) {
    if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::CupsTestServer cups;
    cups.AddRawQueue("Kasa");
    cups.AddPpdQueue("Office_Laser", fs::path(SG_SOURCE_DIR) / "platform/tests/data/office-laser.ppd");
    TCupsPrinterSystem printers;
    TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(), Fonts());

    path.Printer = "Kasa";
    ASSERT_TRUE(PrintSpoolFile(job, Spool(), &path, false)) << errors << test::HostErrors(host);
    const test::CapturedJob raw = cups.WaitForJob("Kasa", engine.Output().LastJobId());
    EXPECT_THAT(raw.data, HasSubstr("Kovov\xecroba"));  // the bytes as they were, in 852

    path.Printer = "Office_Laser";
    ASSERT_TRUE(PrintSpoolFile(job, Spool(), &path, false)) << errors << test::HostErrors(host);
    const test::CapturedJob page = cups.WaitForJob("Office_Laser", engine.Output().LastJobId());
    test::WriteBytes(dir.Root() / "page.pdf", page.data);
    const std::string text = test::RunCommand("pdftotext -layout '" + (dir.Root() / "page.pdf").string() + "' - 2>&1");
    EXPECT_THAT(text, HasSubstr("FAKTURA č. 2026/0815"));
    EXPECT_THAT(text, HasSubstr("Žižkova 12, Brno"));
    EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace sg
