// Jobfeed makes PDFs named by the order number while the settings window is open; saving the
// window afterwards must not roll the number back.
#include "setup/app/tests/SetupFormFixture.h"

#include "base/ini/TGIniFile.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/SkipRules.h"

#include <algorithm>

namespace sg {
namespace {

namespace fs = std::filesystem;

using PdfCounter = SetupFormFixture;

TEST_F(PdfCounter, PdfsMadeWhileTheWindowIsOpenKeepTheirNumbers) {
    if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::CupsTestServer cups;  // so that no look-up reaches the system's scheduler
    dir_.MakeDir("home");
    auto form = Open();
    SetSpinValue(Child<QWidget>(*form, "edtLineWidth"), 4);  // some other change to save

    for (const char* name : {"A.TXT", "B.TXT"}) {
        const std::string file = dir_.Write(name, "Faktura 2026/0042\r\nCelkem 1 250,00 K\x9f\r\n");
        std::string errors;
        // The internal PDF writer, named in code page 852 as a DOS program names it.
        EXPECT_EQ(
            test::ChildProcess::Run(
                SG_JOBFEED_PROGRAM, {file, "-K=852", "-T=PDF - vestav\xd8n\xa0 tisk\xa0rna Spoolgateu", "-I=" + ini_},
                {{"QT_QPA_PLATFORM", "offscreen"}, {"HOME", dir_ / "home"}, {"XDG_RUNTIME_DIR", dir_ / "run"}},
                dir_ / "jobfeed", nullptr, &errors),
            0);
        EXPECT_TRUE(errors.empty()) << errors;
    }
    std::vector<std::string> pdfs;
    for (const auto& entry : fs::directory_iterator(dir_ / "PDF")) pdfs.push_back(entry.path().filename().string());
    std::sort(pdfs.begin(), pdfs.end());
    EXPECT_EQ(pdfs, (std::vector<std::string>{"Faktura_00000127.PDF", "Faktura_00000128.PDF"}));
    EXPECT_EQ(TGIniFile(ini_).ReadInteger("System", "PDFFileOrder", 0), 129);

    Click(*form, "btnOK");
    EXPECT_FALSE(form->isVisible());
    const TGIniFile saved(ini_);
    EXPECT_EQ(saved.ReadInteger("System", "PDFFileOrder", 0), 129);
    EXPECT_EQ(saved.ReadInteger("Lines", "LineWidth", 0), 4);
}

}  // namespace
}  // namespace sg
