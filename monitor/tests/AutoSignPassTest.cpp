#include "base/text/Ansi.h"
#include "engine/TPrintObject.h"
#include "monitor/TAutoSignPass.h"
#include "monitor/TRetryPauses.h"
#include "monitor/TSpoolFileCheck.h"
#include "pdfsign/PdfSignatures.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SigningTestKit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace sg {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

class AutoSign : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kit_ = new test::SigningTestKit(); }
    static void TearDownTestSuite() { delete kit_; }

    AutoSign() : engine_(host_), check_(std::chrono::milliseconds(0)) {
        TSigningRec rec;
        rec.Name = "Faktury";
        rec.Certificate = Utf8ToAnsi("Jan Novák") + "\x03\x03" + "01 A2 FF\x03";
        signing_.push_back(rec);
        TAutoSignPathRec folder;
        folder.Path = (dir_.Root() / "in").string();
        folder.FileSpec = "*.pdf";
        folder.State = 1;
        folder.SignSettingName = " faktury ";
        folders_.push_back(folder);
        engine_.Request.SigningList = &signing_;
        engine_.Request.AutoSignPathList = &folders_;
        engine_.Request.OnError = [this](const std::string& message, const std::exception* e) {
            reports_.push_back(e ? message + " :: " + e->what() : message);
        };
        fs::create_directories(dir_.Root() / "in");
        pdf_ = ReadBytes(fs::path(SG_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                         "pdfwriter/tests/data/empty-page.pdf");
        pass_.StoreFolder = kit_->StoreFolder();
    }

    test::ScratchFolder dir_;
    test::ScriptedEngineHost host_;
    TPrintObject engine_;
    TSpoolFileCheck check_;
    TSigningList signing_;
    TAutoSignPathList folders_;
    std::vector<std::string> reports_;
    TAutoSignPass pass_{engine_, check_, [this](const std::string& text) { reports_.push_back(text); }};
    std::string pdf_;
    static test::SigningTestKit* kit_;
};

test::SigningTestKit* AutoSign::kit_ = nullptr;

// A dropped PDF ends up signed in the default target folder and leaves the watched one; a PDF
// still open by its writer waits for a later pass; one signed already stays as it is.
TEST_F(AutoSign, SignsDroppedPdfsWhenTheyAreReady) {
    const std::string a = (dir_.Root() / "in/a.pdf").string(), b = (dir_.Root() / "in/b.PDF").string();
    WriteBytes(a, pdf_);
    WriteBytes(b, pdf_);
    const int writer = ::open(b.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);

    EXPECT_TRUE(pass_.AutoSignPass());  // b is not ready: look again
    EXPECT_TRUE(reports_.empty()) << reports_.at(0);
    EXPECT_FALSE(fs::exists(a));
    const std::string signedA = (dir_.Root() / "in/podepsane/a.pdf").string();
    const std::string report = kit_->Pdfsig(signedA);
    EXPECT_NE(report.find("Signature is Valid"), std::string::npos) << report;
    EXPECT_NE(report.find("Certificate is Trusted"), std::string::npos) << report;
    EXPECT_EQ(ReadBytes(b), pdf_);
    EXPECT_FALSE(engine_.Busy);
    EXPECT_TRUE(engine_.FilesInProgress.empty());

    ::close(writer);
    EXPECT_FALSE(pass_.AutoSignPass());
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(IsSignedPDF((dir_.Root() / "in/podepsane/b.PDF").string()));

    // Signed already and no target folder of its own: left alone.
    fs::copy_file(signedA, dir_.Root() / "in/c.pdf");
    const std::string before = ReadBytes(dir_.Root() / "in/c.pdf");
    EXPECT_FALSE(pass_.AutoSignPass());
    EXPECT_EQ(ReadBytes(dir_.Root() / "in/c.pdf"), before);

    // With a target folder it is signed again and moved.
    folders_[0].DirectoryAfterSign = "../out";
    EXPECT_FALSE(pass_.AutoSignPass());
    EXPECT_FALSE(fs::exists(dir_.Root() / "in/c.pdf"));
    const std::string twice = kit_->Pdfsig((dir_.Root() / "out/c.pdf").string());
    EXPECT_NE(twice.find("Signature #2"), std::string::npos) << twice;
    EXPECT_TRUE(reports_.empty()) << reports_.at(0);
}

// A PDF that would not read back as signed (a damaged cross-reference that the update would make
// read otherwise) is refused as damaged and stays as it is, with no signed copy anywhere.
TEST_F(AutoSign, ADamagedPdfIsRefusedAndLeftUntouched) {
    const std::string damaged =
        ReadBytes(fs::path(SG_SOURCE_DIR) / "fuzz/fixtures/FuzzPdfSign/damaged-xref-read-back-otherwise.pdf")
            .substr(1);  // the first byte chooses the fuzzer's signature
    const fs::path file = dir_.Root() / "in/a.pdf";
    WriteBytes(file, damaged);
    pass_.AutoSignPass();
    EXPECT_EQ(ReadBytes(file), damaged);
    EXPECT_FALSE(fs::exists(dir_.Root() / "in/podepsane/a.pdf"));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find(Utf8ToAnsi("Soubor PDF je poškozený.")), std::string::npos) << reports_[0];
}

// What the pass cannot do is said once, not at every pass.
TEST_F(AutoSign, ReportsWhatItCannotDo) {
    WriteBytes(dir_.Root() / "in/a.pdf", pdf_);
    folders_[0].SignSettingName = "Nikdo";
    pass_.AutoSignPass();
    pass_.AutoSignPass();
    const std::string missing = Utf8ToAnsi("PDF soubor [") + (dir_.Root() / "in/a.pdf").string() +
                                Utf8ToAnsi("] nelze podepsat, nebylo nalezeno nastavení [Nikdo] pro podepisování!");
    EXPECT_EQ(reports_, (std::vector<std::string>{missing}));

    reports_.clear();
    signing_.clear();
    pass_.AutoSignPass();
    pass_.AutoSignPass();
    EXPECT_EQ(reports_,
              std::vector<std::string>{Utf8ToAnsi(
                  "Chcete automaticky podepsat PDF dokumenty,\r\nale není zadáno žádné nastavení pro podpis.")});
    EXPECT_EQ(ReadBytes(dir_.Root() / "in/a.pdf"), pdf_);

    // A print job holds the engine: the pass waits.
    engine_.Busy = true;
    EXPECT_TRUE(pass_.AutoSignPass());
    EXPECT_TRUE(engine_.Busy);
}

// A PDF whose signing keeps failing (here a certificate that is not in the store) is reported once
// while it stays as it is, and tried again only after a pause that grows with every failure; a
// changed file is tried, and reported, at once. New settings end the pauses.
TEST_F(AutoSign, AFailingPdfIsReportedOnceAndTriedAgainAfterItsPause) {
    using namespace std::chrono_literals;
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    pass_.Now = [&now] { return now; };
    const std::string certificate = signing_[0].Certificate;
    const std::string absent = Utf8ToAnsi("Jan Novák") + "\x03\x03" + "99 99\x03";
    signing_[0].Certificate = absent;
    const fs::path a = dir_.Root() / "in/a.pdf", signedA = dir_.Root() / "in/podepsane/a.pdf";
    WriteBytes(a, pdf_);
    for (int pass = 0; pass < 3; ++pass) pass_.AutoSignPass();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find(Utf8ToAnsi("Nelze načíst certifikát")), std::string::npos) << reports_[0];
    EXPECT_EQ(pass_.NextTryInMs, 2000);

    now += TRetryPauses::Pause(1);  // tried again, failing as before: not said again
    pass_.AutoSignPass();
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_EQ(pass_.NextTryInMs, 4000);

    // Mended, without new settings: the file waits out its longer pause first.
    signing_[0].Certificate = certificate;
    now += TRetryPauses::Pause(1);
    pass_.AutoSignPass();
    EXPECT_EQ(ReadBytes(a), pdf_);
    now += TRetryPauses::Pause(2) - TRetryPauses::Pause(1);
    pass_.AutoSignPass();
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(IsSignedPDF(signedA.string()));
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_EQ(pass_.NextTryInMs, 0);

    // A file that changed is tried at once and what it meets is said again.
    signing_[0].Certificate = absent;
    const fs::path b = dir_.Root() / "in/b.pdf";
    WriteBytes(b, pdf_);
    pass_.AutoSignPass();
    EXPECT_EQ(reports_.size(), 2u);
    WriteBytes(b, pdf_ + "\n");
    pass_.AutoSignPass();
    EXPECT_EQ(reports_.size(), 3u);

    // New settings may have mended it: tried at once.
    signing_[0].Certificate = certificate;
    pass_.SettingsLoaded();
    pass_.AutoSignPass();
    EXPECT_FALSE(fs::exists(b));
    EXPECT_EQ(reports_.size(), 3u);
}

// Signed files that would go back into the folder itself (under any spelling, or through a link)
// would be signed again at every pass: such a folder is reported once and its PDFs stay as they
// are, until the folder gets a target of its own.
TEST_F(AutoSign, AFolderThatSignsIntoItselfIsReportedOnceAndLeftAlone) {
    const fs::path in = dir_.Root() / "in";
    fs::create_directory_symlink(in, dir_.Root() / "link");
    for (const std::string& target :
         {std::string("."), std::string("./"), in.string(), std::string("../in"), (dir_.Root() / "link").string()}) {
        SCOPED_TRACE(target);
        reports_.clear();
        folders_[0].DirectoryAfterSign = target;
        WriteBytes(in / "a.pdf", pdf_);
        for (int pass = 0; pass < 3; ++pass) pass_.AutoSignPass();
        EXPECT_EQ(ReadBytes(in / "a.pdf"), pdf_);
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_NE(reports_[0].find(Utf8ToAnsi("podepisovaly by se stále znovu")), std::string::npos) << reports_[0];

        folders_[0].DirectoryAfterSign = "podepsane";
        pass_.AutoSignPass();
        EXPECT_FALSE(fs::exists(in / "a.pdf"));
        EXPECT_TRUE(IsSignedPDF((in / "podepsane/a.pdf").string()));
        EXPECT_EQ(reports_.size(), 1u);
        fs::remove(in / "podepsane/a.pdf");
    }
}

// A sign dialog the user closed without signing is not opened again for the same file, however
// many passes follow; a changed file, or another one, gets its dialog.
TEST_F(AutoSign, ACancelledSignDialogIsNotReopenedUntilTheFileChanges) {
    folders_[0].SignMode = 1;
    std::vector<std::string> asked;
    engine_.Request.SignDialog = [&](const std::string& file, const std::string&, bool, const std::string&) {
        asked.push_back(fs::path(file).filename().string());  // and Storno
    };
    const fs::path a = dir_.Root() / "in/a.pdf";
    WriteBytes(a, pdf_);
    for (int pass = 0; pass < 3; ++pass) pass_.AutoSignPass();
    EXPECT_EQ(asked, std::vector<std::string>{"a.pdf"});

    WriteBytes(a, pdf_ + "\n");
    WriteBytes(dir_.Root() / "in/b.pdf", pdf_);
    for (int pass = 0; pass < 3; ++pass) pass_.AutoSignPass();
    EXPECT_EQ(asked, (std::vector<std::string>{"a.pdf", "a.pdf", "b.pdf"}));
    EXPECT_TRUE(reports_.empty()) << reports_.at(0);
}

// A shared folder (mode 0777) whose target folder "podepsane" another user made a link to a
// folder of ours: nothing is written through it, the user's own file there stays, and the PDF
// stays where it was dropped.
TEST_F(AutoSign, ATargetFolderLinkedByAnotherUserIsNotWrittenThrough) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a link as another user";
    const fs::path in = dir_.Root() / "in", mine = dir_.Root() / "mine";
    fs::permissions(in, fs::perms::all);
    fs::create_directory(mine);
    WriteBytes(mine / "smlouva.pdf", "3,000 pages");
    fs::create_directory_symlink(mine, in / "podepsane");
    ASSERT_EQ(::lchown((in / "podepsane").c_str(), 65534, 65534), 0);
    WriteBytes(in / "smlouva.pdf", pdf_);

    pass_.AutoSignPass();
    EXPECT_EQ(ReadBytes(mine / "smlouva.pdf"), "3,000 pages");
    EXPECT_EQ(std::distance(fs::directory_iterator(mine), {}), 1);
    EXPECT_EQ(ReadBytes(in / "smlouva.pdf"), pdf_);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find(Utf8ToAnsi("symbolický odkaz [") + (in / "podepsane").string() + "]"), std::string::npos)
        << reports_[0];
}

}  // namespace
}  // namespace sg
