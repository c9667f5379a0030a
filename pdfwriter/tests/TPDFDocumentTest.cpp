/*
 * Tests TPDFDocument across its whole run: settings made before BeginDoc, drawing through
 * CurrentPage, and an ending by EndDoc or Abort. Every document is built from FixedEnvironment()
 * and writes into the fixture's scratch folder, so the output can be compared with golden files or
 * taken apart with XrefOffsets and ObjectText. Tests guarded by SG_REQUIRE_TOOL also check the
 * result with qpdf and pdfinfo. Error tests compare messages through PdfErrorOf. They also check
 * that a failed or aborted run leaves no file behind and that the same object can start a new run.
 */
#include "pdfwriter/document/TPDFDocument.h"

#include "base/text/Ansi.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/fonts/TPDFFontResource.h"
#include "pdfwriter/tests/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>

namespace sg {
namespace {

namespace fs = std::filesystem;
using test::FixedEnvironment;
using test::ObjectText;
using test::PdfErrorOf;
using test::Quote;
using test::ReadFile;
using test::RunTool;
using test::ScratchFolder;
using test::XrefOffsets;

// Lists only the direct entries of dir, without recursion. An empty result means neither a
// finished nor a partial file is left in the folder.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
}

// Members are initialized in declaration order, so dir_ exists before path_ uses its root. SetUp
// stops the test if the folder could not be made, then points doc_ at out.pdf.
class PDFDocumentTest : public ::testing::Test {
protected:
    ScratchFolder dir_{"pdfdoc"};
    fs::path path_ = dir_.Root() / "out.pdf";
    TPDFDocument doc_{FixedEnvironment()};

    void SetUp() override {
        ASSERT_TRUE(dir_.Ok());
        doc_.SetFileName(path_.string());
    }
};

// Runs in the scratch folder so that the file name, and with it the file identifier, is fixed.
class WorkingDirectory {
public:
    // Saves the old working directory before switching, and the destructor restores it, so later
    // tests resolve relative paths as before.
    explicit WorkingDirectory(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
    ~WorkingDirectory() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

TEST_F(PDFDocumentTest, EmptyPageFileMatchesGolden) {
    // A relative name like "golden.pdf" resolves inside the scratch folder, so the stored name is
    // the same on every run.
    WorkingDirectory cwd(path_.parent_path());
    TPDFDocument doc(FixedEnvironment());
    doc.SetFileName("golden.pdf");
    doc.BeginDoc();
    doc.EndDoc();
    const std::string golden = ReadFile(fs::path(SG_TEST_DATA_DIR) / "empty-page.pdf");
    EXPECT_EQ(ReadFile(path_.parent_path() / "golden.pdf"), golden);
}

// The engine's setup: OnePass, 128-bit protection with one password for both, the bookmark
// panel, its own creator; a page with a frame and a link.
void WriteEnginePage(const std::string& fileName) {
    TPDFDocument doc(FixedEnvironment());
    doc.SetFileName(fileName);
    doc.SetCompression(TCompressionType::ctNone);
    doc.SetPageMode(TPageMode::pmUseOutlines);
    doc.SetPageLayout(TPageLayout::plSinglePage);
    doc.SetOnePass(true);
    doc.SetProtectionKeyLength(TPDFKeyLength::kl128);
    doc.SetUserPassword("heslo");
    doc.SetOwnerPassword("heslo");
    doc.SetProtectionEnabled(true);
    doc.SetProtectionOptions(187);
    doc.SetResolution(96);
    doc.DocumentInfo().Creator = "Spoolgate 1.0.0";
    doc.DocumentInfo().Author = "Test";
    doc.BeginDoc();
    TPDFPage& page = *doc.CurrentPage();
    page.SetLineWidth(2);
    page.Rectangle(48, 48, 745, 1075);
    page.Stroke();
    page.AddLink(96, 96, 300, 112, "http://www.example.com/faktura");
    doc.EndDoc();
}

// Also compares byte for byte, so the protection settings in WriteEnginePage must give the same
// bytes on every run.
TEST_F(PDFDocumentTest, ProtectedEnginePageMatchesGolden) {
    WorkingDirectory cwd(path_.parent_path());
    WriteEnginePage("engine.pdf");
    const std::string golden = ReadFile(fs::path(SG_TEST_DATA_DIR) / "engine-page.pdf");
    EXPECT_EQ(ReadFile(path_.parent_path() / "engine.pdf"), golden);
}

TEST_F(PDFDocumentTest, CrossReferencePointsAtEveryObject) {
    // Three pages, each with one rectangle and one link. NewPage is called only between pages, so
    // there is no empty fourth page.
    doc_.SetOnePass(true);
    doc_.BeginDoc();
    for (int i = 0; i < 3; ++i) {
        doc_.CurrentPage()->Rectangle(10, 10, 100, 100);
        doc_.CurrentPage()->Stroke();
        doc_.CurrentPage()->AddLink(10, 10, 100, 30, "http://example.com/" + std::to_string(i));
        if (i < 2) doc_.NewPage();
    }
    doc_.EndDoc();
    const std::string pdf = ReadFile(path_);
    const auto offsets = XrefOffsets(pdf);
    ASSERT_EQ(offsets.size(), 18u);  // root, 3 x (page, link, action, resources, contents), info, catalog
    for (const auto& [number, offset] : offsets) {
        // Each offset must land on "N 0 obj\r\n", whose length is the number's digits plus 8. For
        // object 12 that is 2 + 8 = 10 bytes: "12 0 obj\r\n".
        EXPECT_EQ(pdf.compare(offset, std::to_string(number).size() + 8, std::to_string(number) + " 0 obj\r\n"), 0)
            << number;
    }
    // rfind takes the last xref keyword, and the + 2 skips its leading CRLF, so xref is the offset
    // of the "x" that startxref must name.
    const std::size_t xref = pdf.rfind("\r\nxref\r\n") + 2;
    EXPECT_NE(pdf.find("startxref\r\n" + std::to_string(xref) + "\r\n%%EOF\r\n"), std::string::npos);
    // 19 entries: the 18 objects plus the free entry for object 0.
    EXPECT_NE(pdf.find("/Size 19\r\n"), std::string::npos);
    // Every entry is exactly 20 bytes.
    const std::size_t first = pdf.find("0000000000 65535 f\r\n", xref);
    // From the free entry to "trailer" there are 19 × 20 = 380 bytes, so each offset is padded to
    // a fixed width.
    EXPECT_EQ(pdf.find("trailer\r\n", first), first + 20 * 19);
}

TEST_F(PDFDocumentTest, OutsideToolsReadPagesSizesAndInformation) {
    SG_REQUIRE_TOOL("qpdf");
    SG_REQUIRE_TOOL("pdfinfo");
    doc_.DocumentInfo().Creator = "Spoolgate 1.0.0";
    doc_.DocumentInfo().Author = "Test User";
    doc_.SetOnePass(true);
    doc_.SetPageMode(TPageMode::pmUseOutlines);
    doc_.BeginDoc();
    doc_.NewPage();
    // The expected pdfinfo lines below show what these size and orientation codes produce: 1190 x
    // 842 for page 2 and 612 x 792 for page 3. Page 1 keeps the 595 x 842 default.
    doc_.CurrentPage()->SetSize(3);
    doc_.CurrentPage()->SetOrientation(1);
    doc_.NewPage();
    doc_.CurrentPage()->SetSize(1);
    doc_.EndDoc();

    const auto check = RunTool("qpdf --check " + Quote(path_));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;

    // -f 1 -l 3 makes pdfinfo print a size line for each of pages 1 to 3.
    const auto info = RunTool("pdfinfo -f 1 -l 3 " + Quote(path_));
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Pages:           3"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Producer:        Quillpage 3.x"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Creator:         Spoolgate 1.0.0"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Author:          Test User"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page    1 size:  595 x 842 pts"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page    2 size:  1190 x 842 pts"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page    3 size:  612 x 792 pts"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("PDF version:     1.3"), std::string::npos) << info.output;
    // The file must begin exactly at offset 0 with the version line, followed by a second comment
    // line of bytes above 127.
    EXPECT_EQ(ReadFile(path_).find("%PDF-1.3\r\n%\xD2\xE5\xD1\xF2\r\n"), 0u);
}

TEST_F(PDFDocumentTest, InformationBeyondAsciiReadsBackAsText) {
    SG_REQUIRE_TOOL("pdfinfo");
    // The title is converted from UTF-8 to the ANSI code page before it is stored. pdfinfo must
    // print the same UTF-8 text back, so the writer has to encode non-ASCII info strings in a way
    // a reader can recover.
    doc_.DocumentInfo().Title = Utf8ToAnsi("Faktura č. 12 – Žluťoučký kůň");
    doc_.BeginDoc();
    doc_.EndDoc();
    const auto info = RunTool("pdfinfo -enc UTF-8 " + Quote(path_));
    EXPECT_NE(info.output.find("Title:           Faktura č. 12 – Žluťoučký kůň"), std::string::npos) << info.output;
}

TEST_F(PDFDocumentTest, HeaderFollowsVersionAndKeyLength) {
    struct Case {
        TPDFVersion version;
        TPDFKeyLength key;
        TPDFVersion second;
        const char* header;
        TPDFKeyLength keyAfter;
    };
    const Case cases[] = {
        {TPDFVersion::v13, TPDFKeyLength::kl40, TPDFVersion::v13, "%PDF-1.3", TPDFKeyLength::kl40},
        {TPDFVersion::v13, TPDFKeyLength::kl128, TPDFVersion::v14, "%PDF-1.4", TPDFKeyLength::kl128},
        {TPDFVersion::v15, TPDFKeyLength::kl128, TPDFVersion::v15, "%PDF-1.5", TPDFKeyLength::kl128},
        {TPDFVersion::v16, TPDFKeyLength::kl40, TPDFVersion::v16, "%PDF-1.6", TPDFKeyLength::kl40},
        // Going back to 1.3 brings the key down to 40 bits.
        {TPDFVersion::v14, TPDFKeyLength::kl128, TPDFVersion::v13, "%PDF-1.3", TPDFKeyLength::kl40},
    };
    for (const Case& c : cases) {
        TPDFDocument doc(FixedEnvironment());
        doc.SetFileName(path_.string());
        doc.SetVersion(c.version);
        doc.SetProtectionKeyLength(c.key);
        // The second SetVersion is called only when the version read back differs. The case
        // therefore holds whether or not setting the key length already moved the version.
        if (c.second != doc.Version()) doc.SetVersion(c.second);
        EXPECT_EQ(doc.ProtectionKeyLength(), c.keyAfter) << c.header;
        doc.BeginDoc();
        doc.EndDoc();
        // Ten bytes are the eight-byte "%PDF-x.y" header plus CRLF.
        EXPECT_EQ(ReadFile(path_).substr(0, 10), std::string(c.header) + "\r\n");
    }
}

TEST_F(PDFDocumentTest, CatalogLinesFollowLayoutModeAndPreferences) {
    struct Case {
        TPageLayout layout;
        TPageMode mode;
        TViewerPreferences prefs;
        const char* lines;
    };
    const Case cases[] = {
        {TPageLayout::plSinglePage, TPageMode::pmUseNone, 0, "/PageLayout /SinglePage\r\n/PageMode /UseNone\r\n"},
        {TPageLayout::plOneColumn, TPageMode::pmUseOutlines, 0, "/PageLayout /OneColumn\r\n/PageMode /UseOutlines\r\n"},
        {TPageLayout::plTwoColumnLeft, TPageMode::pmUseThumbs, SetOf(vpCenterWindow) | SetOf(vpHideToolBar),
         "/PageLayout /TwoColumnLeft\r\n/ViewerPreferences <<\r\n/HideToolbar true\r\n/CenterWindow true\r\n>>\r\n"
         "/PageMode /UseThumbs\r\n"},
        {TPageLayout::plTwoColumnRight, TPageMode::pmFullScreen,
         SetOf(vpHideMenuBar) | SetOf(vpHideWindowUI) | SetOf(vpFitWindow),
         "/PageLayout /TwoColumnRight\r\n/ViewerPreferences <<\r\n/HideMenubar true\r\n/HideWindowUI true\r\n"
         "/FitWindow true\r\n>>\r\n/PageMode /FullScreen\r\n"},
    };
    // The same doc_ runs once per case and overwrites out.pdf each time. The expected text shows
    // the order: PageLayout, then a ViewerPreferences dictionary only when some preference is set,
    // then PageMode. Inside the dictionary the keys follow a fixed order, not the order in which
    // they were set: HideToolbar comes before CenterWindow.
    for (const Case& c : cases) {
        doc_.SetPageLayout(c.layout);
        doc_.SetPageMode(c.mode);
        doc_.SetViewerPreferences(c.prefs);
        doc_.BeginDoc();
        doc_.EndDoc();
        const std::string pdf = ReadFile(path_);
        EXPECT_NE(pdf.find("<</Type /Catalog\r\n /Pages 1 0 R\r\n" + std::string(c.lines) + ">>\r\nendobj"),
                  std::string::npos)
            << c.lines;
    }
}

TEST_F(PDFDocumentTest, GuardedSettersRefuseWhileOpen) {
    const std::vector<std::pair<const char*, std::function<void(TPDFDocument&)>>> setters = {
        {"FileName", [](TPDFDocument& d) { d.SetFileName("other.pdf"); }},
        {"OwnerPassword", [](TPDFDocument& d) { d.SetOwnerPassword("x"); }},
        {"UserPassword", [](TPDFDocument& d) { d.SetUserPassword("x"); }},
        {"ProtectionEnabled", [](TPDFDocument& d) { d.SetProtectionEnabled(true); }},
        {"ProtectionOptions", [](TPDFDocument& d) { d.SetProtectionOptions(187); }},
        {"OnePass", [](TPDFDocument& d) { d.SetOnePass(true); }},
    };
    // While the document is open, the six listed setters raise "in progress". Key length and
    // standard-font emulation raise a different message, but only when the value would actually
    // change.
    doc_.BeginDoc();
    for (const auto& [name, set] : setters) {
        EXPECT_EQ(PdfErrorOf([&] { set(doc_); }), "Generation PDF file in progress") << name;
    }
    EXPECT_EQ(PdfErrorOf([&] { doc_.SetProtectionKeyLength(TPDFKeyLength::kl128); }), "Cannot change this value");
    EXPECT_EQ(PdfErrorOf([&] { doc_.SetEmulateStandardFont(true); }), "Cannot change this value");
    // An unchanged value is no change.
    EXPECT_NO_THROW(doc_.SetProtectionKeyLength(TPDFKeyLength::kl40));
    EXPECT_NO_THROW(doc_.SetEmulateStandardFont(false));
    // Compression is accepted mid-run; CompressionMayChangeBetweenPages relies on this.
    EXPECT_NO_THROW(doc_.SetCompression(TCompressionType::ctFlate));
    doc_.EndDoc();
    // After EndDoc every guarded setter works again.
    for (const auto& [name, set] : setters) EXPECT_NO_THROW(set(doc_)) << name;
}

TEST_F(PDFDocumentTest, CallsOutOfOrderRaise) {
    // Before BeginDoc, every call that needs an open run raises "not activated". GetCanvas and
    // CurrentPage return nullptr instead of raising.
    const char* notActivated = "Generation PDF file not activated";
    EXPECT_EQ(PdfErrorOf([&] { doc_.NewPage(); }), notActivated);
    EXPECT_EQ(PdfErrorOf([&] { doc_.EndDoc(); }), notActivated);
    EXPECT_EQ(PdfErrorOf([&] { doc_.Abort(); }), notActivated);
    EXPECT_EQ(PdfErrorOf([&] { doc_.GetPageWidth(); }), notActivated);
    EXPECT_EQ(PdfErrorOf([&] { doc_.GetPageHeight(); }), notActivated);
    EXPECT_EQ(PdfErrorOf([&] { doc_.AddImage(TPDFBitmap{}, 0); }), notActivated);
    EXPECT_EQ(doc_.GetCanvas(), nullptr);
    EXPECT_EQ(doc_.CurrentPage(), nullptr);

    doc_.BeginDoc();
    doc_.CurrentPage()->Rectangle(0, 0, 10, 10);
    doc_.CurrentPage()->Fill();
    TPDFPage* page = doc_.CurrentPage();
    // A second BeginDoc raises, and the run in progress keeps its current page and stays printing.
    EXPECT_EQ(PdfErrorOf([&] { doc_.BeginDoc(); }), "Generation PDF file in progress");
    EXPECT_TRUE(doc_.Printing());
    EXPECT_EQ(doc_.CurrentPage(), page);  // the open document is untouched
    int beyond = 99;
    // An object number beyond those handed out is refused with "Out of range".
    EXPECT_EQ(PdfErrorOf([&] { doc_.StartObj(beyond); }), "Out of range");
    doc_.EndDoc();
    EXPECT_FALSE(doc_.Printing());
    EXPECT_FALSE(doc_.Aborted());
    // The 10 × 10 rectangle at (0, 0) is written with y measured from the top of the 842-point
    // page: 842 − 0 − 10 = 832.
    EXPECT_NE(ReadFile(path_).find("0 832 10 10 re"), std::string::npos);
}

TEST_F(PDFDocumentTest, PageMetricsUseTheHorizontalReferenceResolution) {
    doc_.EMFOptions().ReferencePpiY = 300;  // ignored: both use the horizontal resolution
    doc_.BeginDoc();
    // The results show rounding to nearest, not truncation: 793.33 gives 793 and 1122.67 gives
    // 1123.
    EXPECT_EQ(doc_.GetPageWidth(), 793);    // 595 * 96 / 72 = 793.33
    EXPECT_EQ(doc_.GetPageHeight(), 1123);  // 842 * 96 / 72 = 1122.67
    // Orientation 1 swaps the sides, so the width becomes the former height, 1123.
    doc_.CurrentPage()->SetOrientation(1);
    EXPECT_EQ(doc_.GetPageWidth(), 1123);
    doc_.NewPage();  // a new page does not inherit the size
    EXPECT_EQ(doc_.GetPageWidth(), 793);
    // Abort ends the run without a file, so the test leaves nothing in the folder.
    doc_.Abort();
}

TEST_F(PDFDocumentTest, AbortLeavesNoFileBehind) {
    doc_.BeginDoc();
    doc_.CurrentPage()->Rectangle(0, 0, 10, 10);
    doc_.NewPage();
    doc_.Abort();
    EXPECT_TRUE(doc_.Aborted());
    EXPECT_FALSE(doc_.Printing());
    // Even after a NewPage, which may have written data, Abort removes everything written so far.
    EXPECT_TRUE(FilesIn(path_.parent_path()).empty());
    // The same object makes the next file normally.
    doc_.BeginDoc();
    // BeginDoc clears the aborted flag from the previous run.
    EXPECT_FALSE(doc_.Aborted());
    doc_.EndDoc();
    EXPECT_TRUE(fs::exists(path_));
}

TEST_F(PDFDocumentTest, AFailedRunKeepsTheEarlierFile) {
    {
        std::ofstream earlier(path_, std::ios::binary);
        earlier << "earlier content";
    }
    doc_.BeginDoc();
    doc_.Abort();
    // An aborted run must not replace a file that already exists under the same name.
    EXPECT_EQ(ReadFile(path_), "earlier content");
    doc_.BeginDoc();
    doc_.EndDoc();
    EXPECT_EQ(ReadFile(path_).substr(0, 8), "%PDF-1.3");
}

TEST_F(PDFDocumentTest, AFullDiskRaisesAndRemovesThePartialFile) {
    doc_.SetOnePass(true);
    doc_.BeginDoc();
    // Make every further byte beyond 20 kB fail, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        // 200 pages of 100 lines each are far more than 20000 bytes. The error may come at a
        // NewPage, which writes in OnePass mode, or at EndDoc.
        for (int i = 0; i < 200; ++i) {
            for (int j = 0; j < 100; ++j) doc_.CurrentPage()->LineTo(j, i);
            doc_.NewPage();
        }
        doc_.EndDoc();
    } catch (const IoError& e) {
        raised = true;
        // The IoError must name the file and carry the system error number.
        EXPECT_NE(std::string(e.what()).find("out.pdf"), std::string::npos) << e.what();
        EXPECT_EQ(e.ErrorNumber(), EFBIG);
    }
    // The limit is restored before the remaining checks, so later tests can write full-size files.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_TRUE(raised);
    // If the failure left the run open, ending it must still raise rather than report success.
    if (doc_.Printing()) {
        EXPECT_THROW(doc_.EndDoc(), IoError);  // never a success after a failure
    }
    EXPECT_FALSE(doc_.Printing());
    EXPECT_TRUE(FilesIn(path_.parent_path()).empty());
}

TEST_F(PDFDocumentTest, AFolderGoneBeforeTheEndRaisesAtEndDoc) {
    const fs::path sub = dir_.Root() / "gone";
    fs::create_directory(sub);
    doc_.SetFileName((sub / "x.pdf").string());
    doc_.BeginDoc();
    // The folder is removed while the run is open. EndDoc must raise, mark the run aborted, and
    // must not create the folder again.
    fs::remove_all(sub);
    EXPECT_THROW(doc_.EndDoc(), IoError);
    EXPECT_FALSE(doc_.Printing());
    EXPECT_TRUE(doc_.Aborted());
    EXPECT_FALSE(fs::exists(sub));
}

TEST_F(PDFDocumentTest, AMissingFolderRaisesAtBeginDocAndStaysClosed) {
    doc_.SetFileName((dir_.Root() / "no" / "x.pdf").string());
    // A folder that does not exist fails at BeginDoc itself, and the document stays closed, so the
    // next BeginDoc with a good name succeeds.
    EXPECT_THROW(doc_.BeginDoc(), IoError);
    EXPECT_FALSE(doc_.Printing());
    doc_.SetFileName(path_.string());
    EXPECT_NO_THROW(doc_.BeginDoc());
    doc_.EndDoc();
}

TEST_F(PDFDocumentTest, CompressionMayChangeBetweenPages) {
    SG_REQUIRE_TOOL("qpdf");
    doc_.SetOnePass(true);
    doc_.BeginDoc();
    doc_.CurrentPage()->Rectangle(0, 0, 10, 10);
    // In OnePass mode page 1 is written at the NewPage below, so it uses Flate. Page 2 is written
    // at EndDoc, after compression is switched back off, so its content stays readable: 842 − 20 =
    // 822.
    doc_.SetCompression(TCompressionType::ctFlate);
    doc_.NewPage();
    doc_.CurrentPage()->Rectangle(0, 0, 20, 20);
    doc_.SetCompression(TCompressionType::ctNone);
    doc_.EndDoc();
    const std::string pdf = ReadFile(path_);
    EXPECT_NE(pdf.find("/Filter /FlateDecode"), std::string::npos);  // page 1, written at NewPage
    EXPECT_NE(pdf.find("0 822 20 20 re"), std::string::npos);        // page 2 in clear
    const auto check = RunTool("qpdf --check " + Quote(path_));
    EXPECT_EQ(check.status, 0) << check.output;
    // Object 4 holds page 1's content. --filtered-stream-data decompresses it to show the
    // operators wrapped in q and Q.
    const auto page1 = RunTool("qpdf --show-object=4 --filtered-stream-data " + Quote(path_));
    EXPECT_EQ(page1.output, "q\r\n0 832 10 10 re\r\nQ\r\n");
}

TEST_F(PDFDocumentTest, WithoutOnePassPagesFollowThePagesRoot) {
    doc_.BeginDoc();
    doc_.NewPage();
    doc_.EndDoc();
    const std::string pdf = ReadFile(path_);
    const auto offsets = XrefOffsets(pdf);
    // 1 root, 2 and 3 pages, 4 info; then at the end resources and contents of each page.
    EXPECT_LT(offsets.at(4), offsets.at(1));
    EXPECT_LT(offsets.at(1), offsets.at(5));
    EXPECT_LT(offsets.at(6), offsets.at(2));
    EXPECT_NE(ObjectText(pdf, 2).find("/Resources 5 0 R\r\n/Contents [6 0 R]"), std::string::npos);
    EXPECT_NE(ObjectText(pdf, 3).find("/Resources 7 0 R\r\n/Contents [8 0 R]"), std::string::npos);
}

TEST_F(PDFDocumentTest, ANumberThatIsNeverWrittenFailsInsteadOfACorruptTable) {
    // Save writes nothing, yet the font still receives object number 4 with its page. EndDoc must
    // detect the numbered but unwritten object, raise with its number, abort, and remove the file
    // instead of writing a cross-reference with a missing offset.
    class SilentFont : public TPDFFontResource {
    public:
        using TPDFFontResource::TPDFFontResource;
        void Save(TPDFDocument&) override {}  // takes a number with its page, writes nothing
    };
    doc_.BeginDoc();
    doc_.CurrentPage()->UseFont(doc_.Fonts().Add(std::make_unique<SilentFont>("F0")));
    EXPECT_EQ(PdfErrorOf([&] { doc_.EndDoc(); }), "Object 4 was numbered but never written");
    EXPECT_TRUE(doc_.Aborted());
    EXPECT_TRUE(FilesIn(path_.parent_path()).empty());
}

TEST_F(PDFDocumentTest, ResolutionMustBePositive) {
    // SetResolution stores any value. It is checked when used, at BeginDoc here and at NewPage
    // below.
    doc_.SetResolution(0);
    EXPECT_EQ(PdfErrorOf([&] { doc_.BeginDoc(); }), "Resolution must be positive");
    EXPECT_FALSE(doc_.Printing());
    doc_.SetResolution(96);
    doc_.BeginDoc();
    doc_.SetResolution(-1);
    TPDFPage* page = doc_.CurrentPage();
    // The refused NewPage leaves the current page in place.
    EXPECT_EQ(PdfErrorOf([&] { doc_.NewPage(); }), "Resolution must be positive");
    EXPECT_EQ(doc_.CurrentPage(), page);
    doc_.Abort();
}

TEST_F(PDFDocumentTest, AutoLaunchOpensOnlyAFinishedFile) {
    std::vector<std::string> launched;
    // The handler is called only after a successful EndDoc with AutoLaunch on. It is not called
    // when AutoLaunch is off, and not after Abort. It receives the file name as set.
    doc_.SetLaunchHandler([&](const std::string& name) { launched.push_back(name); });
    doc_.BeginDoc();
    doc_.EndDoc();
    EXPECT_TRUE(launched.empty());
    doc_.SetAutoLaunch(true);
    doc_.BeginDoc();
    doc_.Abort();
    EXPECT_TRUE(launched.empty());
    doc_.BeginDoc();
    doc_.EndDoc();
    EXPECT_EQ(launched, std::vector<std::string>{path_.string()});
}

}  // namespace
}  // namespace sg
