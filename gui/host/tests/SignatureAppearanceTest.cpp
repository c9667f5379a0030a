// The text of a visible signature as readers show it: the built-in viewer (Qt PDF) draws every
// Czech letter of it as poppler does, and the text comes back out of the file as it was written.
#include "base/text/Ansi.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/TPdfSigning.h"
#include "engine/delivery/TSigningPdfDelivery.h"
#include "engine/output/TPrintEngineAssembly.h"
#include "gui/host/PdfViewCopy.h"
#include "gui/pdf/PdfRendering.h"
#include "pdfsign/TCertificateStore.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SigningTestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPdfDocument>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace sg {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr double kScale = 4;  // pixels per point: 288 dpi

// Where the ink of one line of the signature's text lies, in points from the widget's left edge.
struct TInk {
    double First = -1, Last = -1;
    double WidestGap = 0;  // the widest run of blank columns between two inked ones
};

// The lines of the signature's text in a picture of its page: the widget is found by its light
// blue field, each line is the band around its baseline (11, 21, 31, 41 and 51 points below the
// widget's top edge). Ink is what is nearly black: the text, not the blue frame.
std::vector<TInk> TextLines(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - 237) <= 3 && std::abs(c.green() - 242) <= 3 && c.blue() >= 250) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    std::vector<TInk> lines;
    if (right < 0) return lines;
    // The field starts inside the frame, a point from the widget's edge.
    const double widgetLeft = left - kScale, widgetTop = top - kScale;
    for (const double baseline : {11.0, 21.0, 31.0, 41.0, 51.0}) {
        const int from = static_cast<int>(widgetTop + (baseline - 8) * kScale);
        const int to = static_cast<int>(widgetTop + (baseline + 2.5) * kScale);
        std::vector<int> inked;
        for (int x = left + 2; x < right - 1; ++x) {
            for (int y = std::max(from, top + 2); y <= std::min(to, bottom - 2); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) < 110) {
                    inked.push_back(x);
                    break;
                }
            }
        }
        TInk ink;
        if (!inked.empty()) {
            ink.First = (inked.front() - widgetLeft) / kScale;
            ink.Last = (inked.back() - widgetLeft) / kScale;
            for (std::size_t i = 1; i < inked.size(); ++i)
                ink.WidestGap = std::max(ink.WidestGap, (inked[i] - inked[i - 1] - 1) / kScale);
        }
        lines.push_back(ink);
    }
    return lines;
}

class SignatureAppearanceTest : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }

    std::string Tool(const std::string& program, const std::vector<std::string>& arguments) const {
        std::string out, err;
        test::ChildProcess::Run("/usr/bin/" + program, arguments, {}, dir_ / program, &out, &err);
        return out + err;
    }

    test::ScratchFolder dir_{"sigtext"};
    test::ScriptedEngineHost host_;
    TPrintObject job_{host_};
    test::FakePrinterSystem printers_;
    TPrintEngineAssembly assembly_{job_, printers_, SigningPdfDelivery()};
};

// A signature in each kind of standard font the settings offer (Helvetica, the default, and a
// serif and a fixed-pitch one), with "ě" and "ů" in its own words, in the reason and in the place.
TEST_P(SignatureAppearanceTest, EveryReaderShowsTheCzechText) {
    const test::SigningTestKit& kit = test::SharedSigningBench().Kit;
    TSigningList signing(1);
    signing[0].Name = "Firma";
    signing[0].DoSignType = 1;
    signing[0].SignPosition = 3;
    signing[0].Reason = Utf8ToAnsi("Schvaluji účetní uzávěrku");
    signing[0].Location = Utf8ToAnsi("Dvůr Králové");
    signing[0].Certificate = TCertificateStore(kit.StoreFolder()).Certificates().at(0).IdString;
    job_.Request.SigningList = &signing;
    job_.Ini.SignFontPostCriptName = GetParam();
    const std::string pdf = dir_ / "podpis.pdf";
    fs::copy_file(fs::path(SG_SOURCE_DIR) / "pdfwriter/tests/data/empty-page.pdf", pdf);
    TPdfSigning signer(job_);
    signer.StoreFolder = kit.StoreFolder();
    ASSERT_TRUE(signer.SignPdfBySetting(Utf8ToAnsi(pdf), "Firma", -1, -1, false, false, true)) << signer.LastSignError;
    EXPECT_THAT(Tool("qpdf", {"--check", pdf}), HasSubstr("No syntax or stream encoding errors"));
    EXPECT_THAT(kit.Pdfsig(pdf), HasSubstr("Signature is Valid"));

    // The text as it was written, from the file itself.
    const std::string text = Tool("pdftotext", {pdf, "-"});
    for (const char* line :
         {"Digitálně podepsal:", "Jan Novák", "Důvod: Schvaluji účetní uzávěrku", "Místo: Dvůr Králové"}) {
        EXPECT_THAT(text, HasSubstr(line));
    }
    // Its font travels with it, so no reader has to stand in one of its own.
    std::istringstream fonts(Tool("pdffonts", {pdf}));
    std::string row;
    int rows = 0;
    while (std::getline(fonts, row)) {
        if (row.empty() || row.rfind("name", 0) == 0 || row.rfind("---", 0) == 0) continue;
        std::vector<std::string> words;
        std::istringstream split(row);
        for (std::string word; split >> word;) words.push_back(word);
        ASSERT_GE(words.size(), 6u) << row;
        EXPECT_EQ(words[words.size() - 5], "yes") << "not embedded: " << row;
        EXPECT_EQ(words[words.size() - 3], "yes") << "no way back to the text: " << row;
        ++rows;
    }
    EXPECT_EQ(rows, 1);  // the page has none of its own

    // poppler's picture and the built-in viewer's (what it shows of the file) draw the same ink.
    ASSERT_EQ(test::ChildProcess::Run("/usr/bin/pdftoppm", {"-r", "288", "-png", "-singlefile", pdf, dir_ / "poppler"},
                                      {}, dir_ / "pdftoppm"),
              0);
    const QImage poppler(QString::fromStdString(dir_ / "poppler.png"));
    const std::optional<std::string> copy = PdfViewCopy(test::ReadBytes(pdf), "");
    ASSERT_TRUE(copy.has_value());
    test::WriteBytes(dir_ / "viewer.pdf", *copy);
    QPdfDocument document;
    ASSERT_EQ(document.load(QString::fromStdString(dir_ / "viewer.pdf")), QPdfDocument::Error::None);
    const QImage viewer = RenderPdfPage(document, 0, (document.pagePointSize(0) * kScale).toSize());

    const std::vector<TInk> expected = TextLines(poppler), shown = TextLines(viewer);
    ASSERT_EQ(expected.size(), 5u);
    ASSERT_EQ(shown.size(), 5u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        ASSERT_GE(expected[i].First, 0);
        // A letter the viewer cannot draw leaves a hole where it belongs.
        EXPECT_LE(shown[i].WidestGap, expected[i].WidestGap + 1);
        EXPECT_NEAR(shown[i].First, expected[i].First, 1);
        EXPECT_NEAR(shown[i].Last, expected[i].Last, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, SignatureAppearanceTest, ::testing::Values("", "Times-Bold", "Courier-Oblique"),
                         [](const ::testing::TestParamInfo<const char*>& font) {
                             return std::string(*font.param ? font.param : "Helvetica").substr(0, 5);
                         });

}  // namespace
}  // namespace sg
