/*
 * Tests link annotations on pages. Each AddLink takes the next object number for its annotation
 * and the one after for its URI action, and the page lists its annotations. The results are
 * checked against the exact object text, and against pdfinfo and qpdf where those are installed.
 * LinkFixture writes one-pass into a scratch folder, and its TearDown aborts a document still
 * printing, so a test that stops between BeginDoc and EndDoc leaves nothing open.
 */
#include "pdfwriter/document/TPDFActionAnnotation.h"

#include "base/text/Ansi.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFURLAction.h"
#include "pdfwriter/tests/PdfTestSupport.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

using test::FixedEnvironment;
using test::ObjectText;
using test::PdfErrorOf;
using test::Quote;
using test::ReadFile;
using test::RunTool;
using test::ScratchFolder;

class LinkFixture : public ::testing::Test {
protected:
    // The members are built in this order, and path_ depends on dir_ already existing.
    ScratchFolder dir_{"pdflink"};
    std::filesystem::path path_ = dir_.Root() / "links.pdf";
    TPDFDocument doc_{FixedEnvironment()};

    void SetUp() override {
        doc_.SetFileName(path_.string());
        doc_.SetOnePass(true);
    }
    void TearDown() override {
        if (doc_.Printing()) doc_.Abort();
    }
};

TEST_F(LinkFixture, EachLinkNumbersItsAnnotationThenItsAction) {
    SG_REQUIRE_TOOL("pdfinfo");
    SG_REQUIRE_TOOL("qpdf");
    doc_.BeginDoc();
    doc_.CurrentPage()->AddLink(10, 20, 110, 32, "http://example.com/one");
    doc_.CurrentPage()->AddLink(120, 20, 220, 32, "mailto:someone@example.com");
    doc_.NewPage();
    doc_.CurrentPage()->AddLink(10, 20, 110, 32, "ftp://example.com/file");
    doc_.EndDoc();
    const std::string pdf = ReadFile(path_);
    // The annotation of the first link is object 3 and its action is object 4. Object 2 is the
    // page listing them. y is counted from the top of an 842-high page: 842 - 32 = 810 and 842 -
    // 20 = 822.
    EXPECT_EQ(ObjectText(pdf, 3),
              "3 0 obj\r\n<</Type /Annot\r\n/Subtype /Link\r\n/Border []\r\n/F 0\r\n/C [1 1 0 ]\r\n"
              "/Rect [10 810 110 822]\r\n/A 4 0 R\r\n>>\r\nendobj\r\n");
    EXPECT_NE(ObjectText(pdf, 5).find("/A 6 0 R"), std::string::npos);
    EXPECT_EQ(ObjectText(pdf, 6), "6 0 obj\r\n<</S /URI /URI (mailto:someone@example.com)\r\n>>\r\nendobj\r\n");
    // The page's /Annots names only the annotations (3 and 5), not the actions.
    EXPECT_NE(ObjectText(pdf, 2).find("/Annots [\r\n3 0 R\r\n5 0 R\r\n]\r\n"), std::string::npos);
    // The actions follow the pages tree, in the order they were made.
    EXPECT_LT(pdf.find("/Type /Pages"), pdf.find("(http://example.com/one)"));
    EXPECT_LT(pdf.find("(http://example.com/one)"), pdf.find("(mailto:"));
    EXPECT_LT(pdf.find("(mailto:"), pdf.find("(ftp://"));

    const auto urls = RunTool("pdfinfo -url " + Quote(path_));
    EXPECT_NE(urls.output.find("1  Annotation    http://example.com/one"), std::string::npos) << urls.output;
    EXPECT_NE(urls.output.find("1  Annotation    mailto:someone@example.com"), std::string::npos) << urls.output;
    EXPECT_NE(urls.output.find("2  Annotation    ftp://example.com/file"), std::string::npos) << urls.output;
    EXPECT_EQ(RunTool("qpdf --check " + Quote(path_)).status, 0);
}

TEST_F(LinkFixture, RectangleCornersAreOrderedAndRoundedHalvesToEven) {
    doc_.BeginDoc();
    // Corners given the wrong way round; 10.5 -> 10, 11.5 -> 12, 842 - 20.5 = 821.5 -> 822.
    doc_.CurrentPage()->AddLink(11.5, 40, 10.5, 20.5, "http://x.example");
    doc_.EndDoc();
    EXPECT_NE(ObjectText(ReadFile(path_), 3).find("/Rect [10 802 12 822]"), std::string::npos);
}

TEST_F(LinkFixture, AnEmptyAddressIsRefusedBeforeAnythingIsNumbered) {
    SG_REQUIRE_TOOL("qpdf");
    doc_.BeginDoc();
    EXPECT_EQ(PdfErrorOf([&] { doc_.CurrentPage()->AddLink(0, 0, 10, 10, ""); }), "URL cannot be empty");
    doc_.CurrentPage()->AddLink(0, 0, 10, 10, "http://example.com");
    doc_.EndDoc();
    const std::string pdf = ReadFile(path_);
    // The empty address threw before any number was taken, so the next link's annotation is still
    // object 3.
    EXPECT_NE(ObjectText(pdf, 3).find("/Subtype /Link"), std::string::npos);  // the failed link took no number
    // The first "/Annots" in the file is the one listing only object 3, so the refused link left
    // no entry.
    EXPECT_EQ(pdf.find("/Annots [\r\n3 0 R\r\n]"), pdf.find("/Annots"));
    const auto check = RunTool("qpdf --check " + Quote(path_));
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(LinkFixture, AddressesBeyondAsciiArePercentEncoded) {
    // The address is turned back into UTF-8, and its non-ASCII bytes, spaces and line ends are
    // percent-encoded. Parentheses are left alone.
    EXPECT_EQ(TPDFURLAction(Utf8ToAnsi("http://example.com/č ř?a=(1)")).URI(),
              "http://example.com/%C4%8D%20%C5%99?a=(1)");
    EXPECT_EQ(TPDFURLAction("mailto:a@b.cz\r\n").URI(), "mailto:a@b.cz%0D%0A");
}

TEST_F(LinkFixture, MisuseRaises) {
    // Registering an action before BeginDoc throws, and so does an annotation with no page as its
    // owner.
    EXPECT_EQ(PdfErrorOf([&] { doc_.RegisterAction(std::make_unique<TPDFURLAction>("http://a")); }),
              "Generation PDF file not activated");
    EXPECT_EQ(PdfErrorOf([] { TPDFActionAnnotation annotation(nullptr); }), "Annotation must have TPDFPage as owner");
}

}  // namespace
}  // namespace sg
