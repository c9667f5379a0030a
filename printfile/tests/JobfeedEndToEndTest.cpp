// The real Jobfeed program printing the demo invoice to the tests' private CUPS and into a PDF.
#include "base/text/Ansi.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/PdfWords.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using ::testing::HasSubstr;
using ::testing::Not;

class JobfeedEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty())
            SG_SKIP_MISSING_TOOL() << why;
        root_ = scratch_.Root();
        for (const char* sub : {"home", "run", "PDF"}) fs::create_directories(root_ / sub);
        fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
        const std::string pdf = "PDF - vestavěná tiskárna Spoolgateu";
        std::ofstream(root_ / "SPOOLGATE.INI", std::ios::binary)
            << Utf8ToAnsi("[System]\r\nPrinterName=" + pdf + "\r\nPDFPrinterName=" + pdf +
                          "\r\nPDFAutoSave=1\r\nPDFFilePath=" + (root_ / "PDF").string() +
                          "\r\nPDFAutosaveNameType=0\r\nPDFExistsFileAction=1\r\nOpenAfterSave=0"
                          "\r\nShowPDFAfterSave=0\r\n");
    }
    void TearDown() override {
        if (HasFailure()) scratch_.Keep();
    }

    // A fresh copy of the demo invoice (Jobfeed may take the file away once printed).
    std::string Invoice(const std::string& name = "FAKTURA.TXT") const {
        fs::copy_file(fs::path(SG_DEMO_DIR) / "FAKTURA.TXT", root_ / name, fs::copy_options::overwrite_existing);
        return (root_ / name).string();
    }

    // Runs Jobfeed (with the test's settings file unless the arguments name one, or none at all);
    // answers its exit code, its standard error in errors_.
    int Jobfeed(std::vector<std::string> arguments) {
        const bool ownSettings = std::any_of(arguments.begin(), arguments.end(),
                                             [](const std::string& a) { return a.rfind("-I=", 0) == 0; });
        if (!arguments.empty() && !ownSettings) arguments.push_back("-I=" + (root_ / "SPOOLGATE.INI").string());
        std::vector<std::pair<std::string, std::string>> environment = {{"QT_QPA_PLATFORM", "offscreen"},
                                                                        {"HOME", (root_ / "home").string()},
                                                                        {"XDG_RUNTIME_DIR", (root_ / "run").string()}};
        environment.insert(environment.end(), extraEnvironment_.begin(), extraEnvironment_.end());
        std::vector<std::string> command = wrapper_;
        command.push_back(SG_JOBFEED_PROGRAM);
        command.insert(command.end(), arguments.begin(), arguments.end());
        const std::string program = command.front();
        command.erase(command.begin());
        return ChildProcess::Run(program, command, environment, (root_ / "jobfeed").string(), nullptr, &errors_);
    }

    // Jobfeed runs as the user test::kFileOwner from now on, whose own are his home, his runtime
    // folder and the PDF folder; the settings stay root's, whom every user trusts. Others may
    // pass through the test's folder. False when that cannot be done.
    bool RunAsFileOwner() {
        for (const char* sub : {"home", "run", "PDF"}) {
            if (!test::GiveTo((root_ / sub).string(), test::kFileOwner, 0700)) return false;
        }
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        const std::string uid = std::to_string(test::kFileOwner);
        wrapper_ = {"/usr/bin/setpriv", "--reuid=" + uid, "--regid=" + uid, "--clear-groups"};
        return true;
    }

    std::vector<fs::path> Pdfs() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(root_ / "PDF")) found.push_back(entry.path());
        return found;
    }

    static std::string Command(const std::string& command) {
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
            ::pclose(pipe);
        }
        return out;
    }

    test::ScratchFolder scratch_{"feed"};
    fs::path root_;
    std::string errors_;
    std::vector<std::pair<std::string, std::string>> extraEnvironment_;
    // A program that starts Jobfeed with the arguments after its own (prlimit, say).
    std::vector<std::string> wrapper_;
};

TEST_F(JobfeedEndToEnd, PrintsToAPageQueueWithTheSwitchesEffects) {
    test::CupsTestServer cups;
    cups.AddPpdQueue("Office_Laser", fs::path(SG_PLATFORM_TEST_DATA_DIR) / "office-laser.ppd");
    // Two copies of an A5 page from the upper tray, across.
    EXPECT_EQ(Jobfeed({Invoice(), "-T=Office_Laser", "-C=2", "-F=11", "-B=1", "-O=2"}), 0);
    ASSERT_TRUE(test::WaitUntil([&] { return cups.CapturedJobIds("Office_Laser").size() >= 2; }, 30s))
        << errors_ << cups.LogTail();
    const std::vector<int> ids = cups.CapturedJobIds("Office_Laser");
    EXPECT_EQ(ids.size(), 2u);
    for (int id : ids) {
        const test::CapturedJob job = cups.WaitForJob("Office_Laser", id);
        SCOPED_TRACE(job.options);
        EXPECT_THAT(job.options, HasSubstr("PageSize=A5"));
        EXPECT_THAT(job.options, HasSubstr("InputSlot=Upper"));
        // The page is turned in the document itself: A5 across.
        const fs::path page = root_ / ("page" + std::to_string(id) + ".pdf");
        std::ofstream(page, std::ios::binary) << job.data;
        EXPECT_THAT(Command("pdfinfo '" + page.string() + "' 2>&1"),
                    ::testing::ContainsRegex("Page size: +59[56] x 4(19|20) pts"));
    }
}

TEST_F(JobfeedEndToEnd, PrintsTheBytesToARawQueue) {
    test::CupsTestServer cups;
    cups.AddRawQueue("Kasa");
    EXPECT_EQ(Jobfeed({Invoice(), "-T=Kasa"}), 0);
    ASSERT_TRUE(test::WaitUntil([&] { return !cups.CapturedJobIds("Kasa").empty(); }, 30s)) << errors_;
    const test::CapturedJob job = cups.WaitForJob("Kasa", cups.CapturedJobIds("Kasa").front());
    EXPECT_THAT(job.data, HasSubstr("Kovov\xecroba"));  // the bytes as they were, in 852
}

// A scheduler that hangs (stopped) with the queue's driver: Jobfeed ends within the silence limit
// (loosely here, for a loaded machine) with the cause as it is, and the file stays; once the
// scheduler answers, the file prints, once.
TEST_F(JobfeedEndToEnd, AHungSchedulerEndsItWithTheCauseAndTheFileKept) {
    test::CupsTestServer cups;
    cups.AddPpdQueue("Office_Laser", fs::path(SG_PLATFORM_TEST_DATA_DIR) / "office-laser.ppd");
    extraEnvironment_ = {{"SPOOLGATE_CUPS_SILENCE_SECONDS", "3"}};
    const std::string invoice = Invoice();
    cups.Pause();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Jobfeed({invoice, "-T=Office_Laser"}), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_THAT(errors_, HasSubstr("neodpověděl do 3 s"));
    EXPECT_THAT(errors_, Not(HasSubstr("není nainstalována")));
    EXPECT_TRUE(fs::exists(invoice));
    EXPECT_TRUE(cups.CapturedJobIds("Office_Laser").empty());

    cups.Resume();
    EXPECT_EQ(Jobfeed({invoice, "-T=Office_Laser"}), 0) << errors_;
    ASSERT_TRUE(test::WaitUntil([&] { return !cups.CapturedJobIds("Office_Laser").empty(); }, 30s)) << errors_;
    EXPECT_TRUE(cups.WaitUntilIdle("Office_Laser"));
    EXPECT_EQ(cups.CapturedJobIds("Office_Laser").size(), 1u);
    EXPECT_FALSE(fs::exists(invoice));
}

// Killed once the scheduler holds its first copy, before it knew so: run again, it prints the
// other two copies, not three more, and leaves no job in the queue.
TEST_F(JobfeedEndToEnd, KilledAfterItsFirstCopyItPrintsTheRestOnly) {
    if (const std::string why = test::PausePointsUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
    test::CupsTestServer cups;
    cups.AddRawQueue("Kasa");
    const std::string invoice = Invoice();
    const fs::path pause = root_ / "pause.lock";
    {
        std::optional<test::HeldLock> held(std::in_place, pause.string());
        ChildProcess killed(SG_JOBFEED_PROGRAM,
                            {invoice, "-T=Kasa", "-C=3", "-I=" + (root_ / "SPOOLGATE.INI").string()},
                            {{"QT_QPA_PLATFORM", "offscreen"},
                             {"HOME", (root_ / "home").string()},
                             {"XDG_RUNTIME_DIR", (root_ / "run").string()},
                             {"SPOOLGATE_PAUSE_AT", "document-sent:" + pause.string()}},
                            (root_ / "killed").string());
        const bool paused = test::WaitUntil([&] { return test::FileLockListed(pause.string(), true); }, 30s);
        killed.Kill();
        held.reset();
        ASSERT_TRUE(paused) << killed.Stderr();
    }
    EXPECT_EQ(Jobfeed({invoice, "-T=Kasa", "-C=3"}), 0) << errors_;
    EXPECT_FALSE(fs::exists(invoice));
    ASSERT_TRUE(test::WaitUntil([&] { return cups.ActiveJobIds("Kasa").empty(); }, 30s)) << cups.LogTail();
    EXPECT_EQ(cups.CapturedJobIds("Kasa").size(), 3u) << errors_;
}

TEST_F(JobfeedEndToEnd, PrintsIntoAPdfWithTheInternalWriter) {
    test::CupsTestServer cups;  // so that no look-up reaches the system's scheduler
    // The printer name comes in the code page of the command line, 852.
    EXPECT_EQ(Jobfeed({Invoice(), "-K=852", "-T=PDF - vestav\xd8n\xa0 tisk\xa0rna Spoolgateu"}), 0);
    ASSERT_EQ(Pdfs().size(), 1u) << errors_;
    std::ifstream pdf(Pdfs().front(), std::ios::binary);
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

// An invoice of a DOS program in code page 850 with a logo of Epson bit images on each page: the
// pictures' data (line ends, form feeds and codes among it) is no text, so the PDF has the pages of
// the text, its columns and its totals whole on their lines, for every code type that knows Epson.
TEST_F(JobfeedEndToEnd, AnInvoiceWithALogoPrintsAsItsText) {
    test::CupsTestServer cups;
    for (const std::string codes : {"-S=EP", ""}) {  // Epson codes, all codes
        SCOPED_TRACE(codes);
        for (const fs::path& pdf : Pdfs()) fs::remove(pdf);
        const fs::path invoice = root_ / "FAKTLOGO.TXT";
        fs::copy_file(fs::path(SG_SOURCE_DIR) / "engine/tests/data/spool/LOGO850.PRN", invoice);
        std::vector<std::string> arguments = {invoice.string(), "-K=850"};
        if (!codes.empty()) arguments.push_back(codes);
        EXPECT_EQ(Jobfeed(arguments), 0) << errors_;
        ASSERT_EQ(Pdfs().size(), 1u) << errors_;
        const std::string pdf = Pdfs().front().string();
        EXPECT_THAT(Command("pdfinfo '" + pdf + "' 2>&1"), HasSubstr("Pages:           2\n"));
        const std::string text = Command("pdftotext -layout '" + pdf + "' - 2>&1");
        EXPECT_THAT(text, HasSubstr(std::string(15, ' ') + "Kovovýroba Jihlava\n"));  // after the logo
        EXPECT_THAT(text, ::testing::ContainsRegex("\n *24 Úhelník 40x40 +12 ks +18,90 +226,80\n"));
        EXPECT_THAT(text, ::testing::ContainsRegex("\n *DPH 21 % \\.+ 258,68\n"));
        EXPECT_THAT(text, ::testing::ContainsRegex("\n *CELKEM K ÚHRADE \\.+ 1490,48\n")) << text;
    }
}

// A word of a PDF page as pdftotext -bbox finds it, in points from the top-left corner.
using PdfWord = test::Word;

// A PCL 5 job as a Windows printer driver writes it (engine/tests/data/spool/PJLPCL5.PRN, written
// by make-fixtures.py there: PJL around it, combined set-up commands, a soft font, HP-GL/2, a
// raster logo, a macro, the text placed by the cursor in every unit): for the PCL codes and for all
// codes, the PDF's one page holds every line of the text whole where the job puts it, and nothing
// else: no PJL line, no HP-GL/2 label, no macro, no byte of a command.
TEST_F(JobfeedEndToEnd, APjlWrappedPcl5JobPrintsEveryLineAtItsPlace) {
    test::CupsTestServer cups;
    struct Line {
        std::string text;
        double x, y;  // PCL units (300 an inch) from the origin, y the baseline
    };
    const std::vector<Line> lines = {
        {"FAKTURA - DAŇOVÝ DOKLAD č. 2024/0117", 150, 300},
        {"Datum: 17.01.2024", 1500, 200},
        {"Dodavatel: Kovovýroba Jihlava s.r.o.", 150, 400},  // row 8 of 50 units, column 5 of 30
        {"IČO: 25123456 DIČ: CZ25123456", 150, 450},         // 360 and 1080 decipoints
        {"Odběratel: Hotel Lípa, Brno", 150, 550},           // two rows on, column 5
        {"Položka Množství Cena", 0, 700},
        {"Matice M8 pozinková 100 250,00", 0, 750},  // the table's rows by line ends
        {"Úhelník 40x40 12 226,80", 0, 800},
        {"CELKEM K ÚHRADĚ 476,80", 0, 850},
        {"Strana 1/1", 150, 3300},
    };
    // The origin: the margins of the settings, none here, and a PDF's own spaces, 5 mm and 7 mm.
    const double left = 5 * 72 / 25.4, top = 7 * 72 / 25.4, point = 72.0 / 300;
    for (const std::string codes : {"", "-S=HP"}) {
        SCOPED_TRACE(codes);
        for (const fs::path& pdf : Pdfs()) fs::remove(pdf);
        const fs::path job = root_ / "FAKTPCL.PRN";
        fs::copy_file(fs::path(SG_SOURCE_DIR) / "engine/tests/data/spool/PJLPCL5.PRN", job,
                      fs::copy_options::overwrite_existing);
        std::vector<std::string> arguments = {job.string(), "-K=852"};
        if (!codes.empty()) arguments.push_back(codes);
        ASSERT_EQ(Jobfeed(arguments), 0) << errors_;
        ASSERT_EQ(Pdfs().size(), 1u) << errors_;
        const std::string pdf = Pdfs().front().string();
        EXPECT_THAT(Command("pdfinfo '" + pdf + "' 2>&1"), HasSubstr("Pages:           1\n"));
        const std::string bbox = Command("pdftotext -bbox '" + pdf + "' - 2>&1");
        const std::vector<PdfWord> words = test::Words(bbox);

        std::multiset<std::string> expected, found;
        std::optional<double> descent;  // from the baseline down to the bottom of a word's box
        for (const Line& line : lines) {
            SCOPED_TRACE(line.text);
            std::vector<std::string> parts;
            std::istringstream split(line.text);
            for (std::string part; split >> part;) parts.push_back(part);
            expected.insert(parts.begin(), parts.end());
            // The line's words one after another on one baseline, left to right.
            const PdfWord* first = nullptr;
            for (const PdfWord& start : words) {
                if (start.text != parts.front()) continue;
                std::vector<const PdfWord*> row;
                for (const PdfWord& w : words)
                    if (std::abs(w.yMax - start.yMax) < 0.5 && w.xMin >= start.xMin) row.push_back(&w);
                std::sort(row.begin(), row.end(), [](const PdfWord* a, const PdfWord* b) { return a->xMin < b->xMin; });
                bool whole = row.size() >= parts.size();
                for (std::size_t k = 0; whole && k < parts.size(); ++k) whole = row[k]->text == parts[k];
                if (whole) first = &start;
            }
            ASSERT_NE(first, nullptr) << bbox;
            // Within half a character: the page is drawn at 96 dpi, a glyph centred in its cell.
            EXPECT_NEAR(first->xMin, left + line.x * point, 3.0) << bbox;
            const double baseline = top + line.y * point;
            if (!descent) descent = first->yMax - baseline;
            EXPECT_NEAR(first->yMax - baseline, *descent, 1.0) << bbox;
        }
        ASSERT_TRUE(descent.has_value());
        EXPECT_GT(*descent, 0.0);
        EXPECT_LT(*descent, 6.0);
        for (const PdfWord& w : words) found.insert(w.text);
        EXPECT_EQ(found, expected) << bbox;
    }
}

// Characters of UTF-8 text.
int Characters(const std::string& utf8) {
    return static_cast<int>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A word of a layout: its line on the page and its column, in characters.
struct PlacedWord {
    int line = 0, column = 0;
    std::string text;
};

// The words of the pages of a plain-text layout (pages apart by a form feed), with their places.
std::vector<std::vector<PlacedWord>> LayoutWords(const std::string& layout) {
    std::vector<std::vector<PlacedWord>> pages(1);
    int line = 0, column = 0;
    std::string word;
    const auto endWord = [&] {
        if (!word.empty()) pages.back().push_back({line, column - Characters(word), word});
        word.clear();
    };
    for (const char c : layout) {
        if (c == ' ' || c == '\n' || c == '\f') endWord();
        if (c == '\f') {
            pages.emplace_back();
            line = column = 0;
        } else if (c == '\n') {
            ++line;
            column = 0;
        } else {
            if (c != ' ') word += c;
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
        }
    }
    endWord();
    return pages;
}

// The words of a page of the PDF as they read, top to bottom and left to right.
std::vector<test::Word> PageWords(const std::string& pdf, int page) {
    std::string out;
    const std::string command =
        "pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' - 2>&1";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    std::vector<test::Word> words = test::Words(out);
    for (test::Word& w : words) {
        for (std::size_t at; (at = w.text.find("&amp;")) != std::string::npos;) w.text.replace(at, 5, "&");
    }
    std::stable_sort(words.begin(), words.end(), [](const test::Word& a, const test::Word& b) {
        return std::lround(a.yMin) != std::lround(b.yMin) ? a.yMin < b.yMin : a.xMin < b.xMin;
    });
    return words;
}

// Epson jobs as DOS programs and drivers write them (engine/tests/data/spool, with the layout each
// prints as beside it), through Jobfeed into a PDF: every word of every line, and no other, at its
// place, the columns at their tab stops, no page more than the text fills.
TEST_F(JobfeedEndToEnd, EpsonJobsPrintEveryLineAtItsPlace) {
    test::CupsTestServer cups;
    const fs::path data = fs::path(SG_SOURCE_DIR) / "engine/tests/data/spool";
    for (const auto& [file, codePage] : {std::pair{"GERMAN850", "-K=850"}, std::pair{"ESCP2852", "-K=852"}}) {
        SCOPED_TRACE(file);
        for (const fs::path& pdf : Pdfs()) fs::remove(pdf);
        const fs::path spool = root_ / (std::string(file) + ".TXT");
        fs::copy_file(data / (std::string(file) + ".PRN"), spool);
        ASSERT_EQ(Jobfeed({spool.string(), codePage, "-S=EP"}), 0) << errors_;
        ASSERT_EQ(Pdfs().size(), 1u) << errors_;
        const std::string pdf = Pdfs().front().string();
        const auto layout = LayoutWords(test::ReadBytes(data / (std::string(file) + ".txt")));
        EXPECT_THAT(Command("pdfinfo '" + pdf + "' 2>&1"),
                    HasSubstr("Pages:           " + std::to_string(layout.size()) + "\n"));

        // The grid from page 1: its first word, and the word farthest from it right and down.
        const std::vector<test::Word> first = PageWords(pdf, 1);
        ASSERT_EQ(first.size(), layout[0].size());
        const auto farRight = std::max_element(layout[0].begin(), layout[0].end(),
                                               [](const auto& a, const auto& b) { return a.column < b.column; });
        const double left = first.front().xMin, top = first.front().yMin;
        const double pitch = (first[farRight - layout[0].begin()].xMin - left) / farRight->column;
        const double lead = (first.back().yMin - top) / layout[0].back().line;
        EXPECT_NEAR(lead, 12, 0.01) << "six lines an inch";
        EXPECT_NEAR(pitch, 7, 0.5) << "about ten characters an inch";
        for (std::size_t page = 0; page < layout.size(); ++page) {
            const std::vector<test::Word> words = PageWords(pdf, static_cast<int>(page) + 1);
            ASSERT_EQ(words.size(), layout[page].size()) << "page " << page + 1;
            for (std::size_t i = 0; i < words.size(); ++i) {
                const PlacedWord& want = layout[page][i];
                SCOPED_TRACE("page " + std::to_string(page + 1) + ", line " + std::to_string(want.line + 1) + ": " +
                             want.text);
                EXPECT_EQ(words[i].text, want.text);
                // Within a pixel of the writer's 96 dots an inch: a column off would be 7 points.
                EXPECT_NEAR(words[i].xMin, left + want.column * pitch, 1.0);
                EXPECT_NEAR(words[i].yMin, top + want.line * lead, 0.3);
            }
        }
        EXPECT_FALSE(fs::exists(spool));
    }
}

// A DOS program names its file in its code page (852 here: "ÚČET.TXT" as E9 AC 45 54 ...): the
// PDF takes the name read in that code page, stored in UTF-8.
TEST_F(JobfeedEndToEnd, APdfOfAFileNamedInTheDosCodePageKeepsItsLetters) {
    test::CupsTestServer cups;
    EXPECT_EQ(Jobfeed({Invoice("\xE9\xAC"
                               "ET.TXT"),
                       "-K=852"}),
              0)
        << errors_;
    ASSERT_EQ(Pdfs().size(), 1u) << errors_;
    EXPECT_EQ(Pdfs().front().filename().string(), "ÚČET.PDF");
    EXPECT_FALSE(fs::exists(root_ / "\xE9\xAC"
                                    "ET.TXT"));
    // A name in UTF-8 stays as it is.
    EXPECT_EQ(Jobfeed({Invoice("DŮCHOD.TXT"), "-K=852"}), 0) << errors_;
    EXPECT_TRUE(fs::exists(root_ / "PDF" / "DŮCHOD.PDF")) << errors_;
    EXPECT_EQ(Jobfeed({Invoice("Účet č 5 pro Řeháka.TXT"), "-K=852"}), 0) << errors_;
    EXPECT_TRUE(fs::exists(root_ / "PDF" / "Účet č 5 pro Řeháka.PDF")) << errors_;
    // DOS names whose bytes are well-formed UTF-8 too, of other scripts: "ÍČO" and "ĎÁBEL".
    EXPECT_EQ(Jobfeed({Invoice("\xD6\xAC"
                               "O.TXT"),
                       "-K=852"}),
              0)
        << errors_;
    EXPECT_TRUE(fs::exists(root_ / "PDF" / "ÍČO.PDF")) << errors_;
    // Its messages name it so too.
    const std::string held = Invoice(
        "\xD2\xB5"
        "BEL.TXT");
    const int fd = ::open(held.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);  // a program still writing it
    ASSERT_GE(fd, 0);
    EXPECT_EQ(Jobfeed({held, "-K=852"}), 4);
    ::close(fd);
    EXPECT_THAT(errors_, HasSubstr("ĎÁBEL.TXT"));
}

// The data name the PDF, folder and file, in their code page (852 here: "účty/Faktura č1"): each
// command that names it keeps its letters.
TEST_F(JobfeedEndToEnd, APdfNamedByItsDataKeepsItsLetters) {
    test::CupsTestServer cups;
    for (const std::string command : {"\x1b{PDFOUTFILE:", "\x1b{PDFFILENAME:", "\x1b{PDF:"}) {
        SCOPED_TRACE(command);
        const fs::path spool = root_ / "DATA.TXT";
        std::ofstream(spool, std::ios::binary) << command
                                               << "\xA3\x9Fty/Faktura \x9F"
                                                  "1}Faktura\r\n";
        EXPECT_EQ(Jobfeed({spool.string(), "-K=852"}), 0) << errors_;
        EXPECT_TRUE(fs::remove(root_ / "PDF" / "účty" / "Faktura č1.PDF")) << errors_;
    }
}

TEST_F(JobfeedEndToEnd, APasswordSwitchProtectsThePdfWithRc4Of128Bits) {
    test::CupsTestServer cups;
    // A blank of the password comes as the byte 255, as from the monitor.
    EXPECT_EQ(Jobfeed({Invoice(), "-K=852", "-T=PDF - vestav\xd8n\xa0 tisk\xa0rna Spoolgateu", "-H=tajne\xffheslo"}),
              0);
    ASSERT_EQ(Pdfs().size(), 1u) << errors_;
    const std::string pdf = Pdfs().front().string();
    const std::string password = "'tajne heslo'";
    const std::string shown =
        Command("qpdf --show-encryption --show-encryption-key --password=" + password + " '" + pdf + "' 2>&1");
    EXPECT_THAT(shown, HasSubstr("R = 3"));
    // Revision 3 is RC4 with a key of up to 128 bits; the key itself shows its length.
    EXPECT_THAT(shown, ::testing::ContainsRegex("Encryption key = [0-9a-f]{32}\n"));
    EXPECT_THAT(Command("pdfinfo -upw " + password + " '" + pdf + "' 2>&1"), HasSubstr("algorithm:RC4"));
    // Without the password or with another one it does not open.
    EXPECT_THAT(Command("pdftotext '" + pdf + "' - 2>&1"), HasSubstr("Incorrect password"));
    EXPECT_THAT(Command("pdftotext -upw tajne '" + pdf + "' - 2>&1"), HasSubstr("Incorrect password"));
    EXPECT_THAT(Command("pdftotext -upw " + password + " '" + pdf + "' - 2>&1"), HasSubstr("FAKTURA"));
}

// Every local user reads a program's command line (ps); its environment only its own user. The
// password comes from there as from -H, in the code page of -K, and goes no further: a program
// that Jobfeed starts does not inherit it. -H wins over it.
TEST_F(JobfeedEndToEnd, APasswordFromTheEnvironmentProtectsThePdf) {
    test::CupsTestServer cups;
    const std::string pdfPrinter = "-T=PDF - vestav\xd8n\xa0 tisk\xa0rna Spoolgateu";
    extraEnvironment_ = {{"SPOOLGATE_PDF_PASSWORD", "tajn\xd8 heslo"}};  // "tajně heslo" in 852
    EXPECT_EQ(Jobfeed({Invoice(), "-K=852", pdfPrinter}), 0) << errors_;
    ASSERT_EQ(Pdfs().size(), 1u) << errors_;
    std::string pdf = Pdfs().front().string();
    EXPECT_THAT(Command("pdftotext '" + pdf + "' - 2>&1"), HasSubstr("Incorrect password"));
    EXPECT_THAT(Command("pdftotext -upw 'tajně heslo' '" + pdf + "' - 2>&1"), HasSubstr("FAKTURA"));
    fs::remove(pdf);

    EXPECT_EQ(Jobfeed({Invoice(), "-K=852", pdfPrinter, "-H=jine"}), 0) << errors_;
    ASSERT_EQ(Pdfs().size(), 1u) << errors_;
    pdf = Pdfs().front().string();
    EXPECT_THAT(Command("pdftotext -upw jine '" + pdf + "' - 2>&1"), HasSubstr("FAKTURA"));
}

// Nothing printed: a message on standard error (there is no display) and an exit code that a
// calling script can read, the file where it was.
TEST_F(JobfeedEndToEnd, EveryRunThatPrintsNothingSaysWhyAndEndsWithItsCode) {
    test::CupsTestServer cups;
    cups.AddRawQueue("Kasa");
    const std::string held = Invoice("DRZENA.TXT");
    const int fd = ::open(held.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);  // a program still writing it
    ASSERT_GE(fd, 0);
    // A PDF folder that cannot be made: the job fails.
    const std::string blocked = (root_ / "blocked").string();
    std::ofstream(blocked) << "a file, not a folder";
    const std::string failing = (root_ / "FAILING.INI").string();
    std::ofstream(failing, std::ios::binary) << Utf8ToAnsi(
        "[System]\r\nPrinterName=PDF - vestavěná tiskárna Spoolgateu\r\nPDFAutoSave=1\r\n"
        "PDFFilePath=" +
        blocked + "/PDF\r\nPDFAutosaveNameType=0\r\nOpenAfterSave=0\r\n");
    // Settings that another user may change: used for nothing, the words say what mends them.
    const std::string open = (root_ / "OPEN.INI").string();
    fs::copy_file(root_ / "SPOOLGATE.INI", open);
    ASSERT_EQ(::chmod(open.c_str(), 0666), 0);
    const std::string fifo = (root_ / "ROURA.TXT").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Data that draw nothing: NUL bytes; an Epson set-up and a form feed.
    const std::string nul = (root_ / "NULY.TXT").string();
    std::ofstream(nul, std::ios::binary) << std::string(512, '\0');
    const std::string codes = (root_ / "KODY.TXT").string();
    std::ofstream(codes, std::ios::binary) << "\x1b@\x1b(U\x01" << std::string(1, '\0')
                                           << "\x0a\x1b"
                                              "E\r\n\f";
    struct Case {
        std::vector<std::string> arguments;
        int exit;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, 2, "Není zadán soubor k tisku."},
        // "-h" after the file is the password switch without a password, not a request for help:
        // the file is neither printed nor deleted, and the usage line says how it goes.
        {{Invoice(), "-h"}, 2, "Není zadaná hodnota parametru [-H]\nPoužití: jobfeed <soubor>"},
        {{Invoice(), "-T=Kasa", "-H"}, 2, "Není zadaná hodnota parametru [-H]"},
        {{Invoice(), "-T=Kasa", "-X=1"}, 2, "-X=1"},
        {{Invoice(), "-T=Kasa", "-C=100"}, 2, "1 až 99"},
        {{Invoice(), "-T=Kasa", "-K=999"}, 2, "-K"},
        {{(root_ / "CHYBI.TXT").string(), "-T=Kasa"}, 3, "CHYBI.TXT"},
        {{held, "-T=Kasa"}, 4, "DRZENA.TXT"},
        // A FIFO nobody writes to: refused at once, never waited for.
        {{fifo, "-T=Kasa"}, 1, "není obyčejný soubor"},
        {{Invoice("SELHANI.TXT"), "-I=" + failing}, 1, "SELHANI.TXT"},
        {{nul}, 1, "V tiskovém souboru [" + nul + "] není nic k vytištění"},
        {{codes, "-S=EP"}, 1, "V tiskovém souboru [" + codes + "] není nic k vytištění"},
        {{Invoice("CIZI.TXT"), "-I=" + open},
         1,
         "Soubor nastavení [" + open +
             "] se nepoužívá, protože ho mohou měnit i jiní uživatelé: do souboru smí zapisovat kdokoli. Náprava: "
             "chmod o-w " +
             open + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(Jobfeed(c.arguments), c.exit);
        EXPECT_THAT(errors_, HasSubstr(c.message));
    }
    ::close(fd);
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(root_ / "FAKTURA.TXT"));
    EXPECT_TRUE(fs::exists(root_ / "SELHANI.TXT"));
    EXPECT_TRUE(fs::exists(root_ / "CIZI.TXT"));
    EXPECT_TRUE(fs::exists(nul));
    EXPECT_TRUE(fs::exists(codes));
    EXPECT_TRUE(cups.CapturedJobIds("Kasa").empty());
    EXPECT_TRUE(Pdfs().empty());
}

// Another user who may read the invoice holds it open as long as he likes: it prints all the same.
// A writer holds it back, the user's own program as much as another user's.
TEST_F(JobfeedEndToEnd, AReaderOfAnotherUserHoldsNothingBackAWriterDoes) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) SG_SKIP_NOT_ROOT() << why;
    test::CupsTestServer cups;
    ASSERT_TRUE(RunAsFileOwner());
    // The user's print folder, which others may read.
    const fs::path folder = root_ / "tisk";
    fs::create_directory(folder);
    ASSERT_TRUE(test::GiveTo(folder.string(), test::kFileOwner, 0755));
    const auto invoiceIn = [&](const std::string& name) {
        fs::rename(Invoice(name), folder / name);
        const std::string file = (folder / name).string();
        EXPECT_TRUE(test::GiveTo(file, test::kFileOwner, 0644));
        return file;
    };
    const std::string invoice = invoiceIn("FAKTURA.TXT");
    int ready[2], release[2];
    // Kept from the programs the test starts, so that the reader alone holds the other ends.
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
    const pid_t reader = test::StartAsUser(test::kOtherUser, [&] {
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(invoice.c_str(), O_RDONLY);
        if (fd < 0 || ::write(ready[1], "R", 1) != 1) return 1;
        char byte = 0;
        return ::read(release[0], &byte, 1) == 0 ? 0 : 1;  // until the test lets go
    });
    ::close(ready[1]);
    ::close(release[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the reader did not open the invoice";
    ::close(ready[0]);
    EXPECT_EQ(Jobfeed({invoice, "-K=852"}), 0) << errors_;
    EXPECT_FALSE(fs::exists(invoice));
    EXPECT_EQ(Pdfs().size(), 1u) << errors_;
    ::close(release[1]);
    EXPECT_EQ(test::ChildAnswer(reader), 0);

    const std::string written = invoiceIn("PSANA.TXT");
    const int writer = ::open(written.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(Jobfeed({written, "-K=852"}), 4) << errors_;
    EXPECT_THAT(errors_, HasSubstr("má otevřený k zápisu jiný program"));
    ::close(writer);
    EXPECT_TRUE(fs::exists(written));
    EXPECT_EQ(Pdfs().size(), 1u);
}

// Printed, but in a folder the user may not delete from: said on standard error, and a run
// after it does not print the file again.
TEST_F(JobfeedEndToEnd, APrintedFileThatCannotBeDeletedIsSaidAndNotPrintedAgain) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) SG_SKIP_NOT_ROOT() << why;
    test::CupsTestServer cups;
    ASSERT_TRUE(RunAsFileOwner());
    const std::string invoice = Invoice();  // in root's folder
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Jobfeed({invoice, "-K=852"}), 0) << errors_;
        EXPECT_THAT(errors_, HasSubstr("FAKTURA.TXT] byl vytištěn, ale nelze ho smazat"));
        EXPECT_TRUE(fs::exists(invoice));
        EXPECT_EQ(Pdfs().size(), 1u);
    }
}

// Another user names a file in a shared folder so that a message about it would set the terminal's
// title, clear its screen and begin a line of its own: every message shows those bytes escaped.
TEST_F(JobfeedEndToEnd, AFileNameWithControlBytesIsShownNotObeyed) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) SG_SKIP_NOT_ROOT() << why;
    test::CupsTestServer cups;
    ASSERT_TRUE(RunAsFileOwner());
    const fs::path shared = root_ / "sdilena";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const std::string name = "\x1b]0;PREVZATO\x07\x1b[2J\nVytisteno bez chyby.TXT";
    const std::string planted = (shared / name).string();
    ASSERT_EQ(test::RunAsUser(test::kOtherUser, [&] { return ::mkfifo(planted.c_str(), 0644) == 0 ? 0 : 1; }), 0);
    EXPECT_EQ(Jobfeed({planted, "-K=852"}), 1) << errors_;
    EXPECT_THAT(errors_,
                HasSubstr("[" + shared.string() + "/\\x1b]0;PREVZATO\\x07\\x1b[2J\\nVytisteno bez chyby.TXT]"));
    EXPECT_EQ(errors_.find('\x1b'), std::string::npos);
    EXPECT_EQ(errors_.find('\x07'), std::string::npos);
    EXPECT_THAT(errors_, Not(HasSubstr("\nVytisteno")));
    EXPECT_TRUE(fs::exists(planted));
}

// A DOS program that has just made its print file empty may still write it: the run leaves it
// as in use, with the reason, and a run once the file is quiet takes the empty file as printed.
TEST_F(JobfeedEndToEnd, AnEmptyFileJustMadeIsInUseUntilItIsQuiet) {
    test::CupsTestServer cups;
    const std::string empty = (root_ / "E.TXT").string();
    std::ofstream(empty, std::ios::binary).close();
    EXPECT_EQ(Jobfeed({empty, "-K=852"}), 4);
    EXPECT_THAT(errors_, HasSubstr("E.TXT"));
    EXPECT_THAT(errors_, HasSubstr("zápis do něj možná ještě neskončil"));
    EXPECT_TRUE(fs::exists(empty));
    const timespec quiet[2] = {{::time(nullptr) - 3, 0}, {::time(nullptr) - 3, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, empty.c_str(), quiet, 0), 0);
    EXPECT_EQ(Jobfeed({empty, "-K=852"}), 0) << errors_;
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_TRUE(Pdfs().empty());
}

// A file-size limit (RLIMIT_FSIZE) that the PDF does not fit in, with SIGXFSZ at its default as
// from any shell: the job fails with a reason and keeps its file, the program is not killed.
TEST_F(JobfeedEndToEnd, AFileSizeLimitFailsTheJobAndKeepsTheFile) {
    test::CupsTestServer cups;
    wrapper_ = {"/usr/bin/prlimit", "--fsize=4096", "--"};
    const std::string invoice = Invoice();
    EXPECT_EQ(Jobfeed({invoice, "-K=852", "-T=PDF - vestav\xd8n\xa0 tisk\xa0rna Spoolgateu"}), 1) << errors_;
    EXPECT_THAT(errors_, HasSubstr("FAKTURA.TXT"));
    EXPECT_TRUE(fs::exists(invoice));
}

// A PDF stored without a window starts no Qt. A message box loads the desktop module beside the
// program, which finds in the program all it needs.
TEST_F(JobfeedEndToEnd, LoadsQtOnlyForAWindow) {
    test::CupsTestServer cups;
    extraEnvironment_ = {{"LD_DEBUG", "files"}};
    EXPECT_EQ(Jobfeed({Invoice(), "-K=852", "-T=PDF - vestav\xd8n\xa0 tisk\xa0rna Spoolgateu"}), 0);
    ASSERT_EQ(Pdfs().size(), 1u) << errors_;
    EXPECT_THAT(errors_, Not(HasSubstr("libQt6")));
    EXPECT_THAT(errors_, Not(HasSubstr("jobfeed-desktop")));

    EXPECT_EQ(Jobfeed({Invoice(), "-X=1"}), 2);
    EXPECT_THAT(errors_, HasSubstr("jobfeed-desktop.so"));
    EXPECT_THAT(errors_, HasSubstr("-X=1"));
    EXPECT_THAT(errors_, Not(HasSubstr("Cannot load")));
}

// The program starts without libqpdf, libcurl and the CUPS client library, which pull in dozens of
// libraries of their own; a PDF stored without signing or mail loads none of them, and the CUPS
// library comes when a job prints on a printer: here one the settings do not name, the default.
TEST_F(JobfeedEndToEnd, StartsWithoutQpdfCurlAndCups) {
    const std::string dynamic = Command(std::string("readelf -d '") + SG_JOBFEED_PROGRAM + "'");
    ASSERT_THAT(dynamic, HasSubstr("(NEEDED)"));
    for (const char* library : {"libqpdf", "libcurl", "libcups"}) EXPECT_THAT(dynamic, Not(HasSubstr(library)));

    test::CupsTestServer cups;
    cups.AddRawQueue("Kasa");
    cups.SetDefaultQueue("Kasa");
    extraEnvironment_ = {{"LD_DEBUG", "files"}};
    // The settings' printer, and the one of the command line.
    for (const std::string printer : {"", "-T=PDF - vestav\xd8n\xa0 tisk\xa0rna Spoolgateu"}) {
        SCOPED_TRACE(printer);
        std::vector<std::string> arguments = {Invoice(), "-K=852"};
        if (!printer.empty()) arguments.push_back(printer);
        EXPECT_EQ(Jobfeed(arguments), 0);
        ASSERT_EQ(Pdfs().size(), 1u) << errors_;
        fs::remove(Pdfs().front());
        for (const char* library : {"libqpdf", "libcurl", "libcups", "jobfeed-signing"})
            EXPECT_THAT(errors_, Not(HasSubstr(library)));
    }

    const std::string plain = (root_ / "PLAIN.INI").string();
    std::ofstream(plain, std::ios::binary) << "[System]\r\nOpenAfterSave=0\r\n";
    EXPECT_EQ(Jobfeed({Invoice(), "-I=" + plain}), 0);
    EXPECT_THAT(errors_, HasSubstr("libcups.so.2"));
    ASSERT_TRUE(test::WaitUntil([&] { return !cups.CapturedJobIds("Kasa").empty(); }, 30s)) << errors_;
}

}  // namespace
}  // namespace sg
