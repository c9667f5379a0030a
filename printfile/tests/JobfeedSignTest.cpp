#include "base/text/Ansi.h"
#include "settings/RecordEntries.h"
#include "settings/TSigningRec.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SigningTestKit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace sg {
namespace {

namespace fs = std::filesystem;

// A user's store with one certificate, a time-stamp authority and a settings file with one
// signing setting ("Podpis A", which -N=podpis#a names) and no secret.
class JobfeedSign : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path store = root.Root() / "home/.local/share/Halden Software/Spoolgate/My";
        fs::create_directories(store);
        fs::copy_file(kit.StoreFolder() + "signer.p12", store / "signer.p12");
        fs::create_directories(root.Root() / "run");
        fs::permissions(root.Root() / "run", fs::perms::owner_all, fs::perm_options::replace);

        TSigningRec rec;
        rec.Name = Utf8ToAnsi("Podpis A");
        rec.DoSignType = 1;
        rec.Reason = Utf8ToAnsi("Účetní doklad");
        rec.NeedTSAServer = true;
        rec.TSAServerHTTP = tsa.Url("/ok");
        rec.Certificate = Utf8ToAnsi("Jan Novák") + "\x03\x03" + "01 A2 FF\x03";
        std::ofstream(root.Root() / "SPOOLGATE.INI", std::ios::binary)
            << "[System]\r\nPrinterName=Nikde\r\n[SigningSetting]\r\nSigning0=" << SigningRecToEntry(rec) << "\r\n";
    }

    // Jobfeed signing the PDF: its exit code, its standard error in errors.
    int Sign(const std::string& pdf) {
        return test::ChildProcess::Run(SG_JOBFEED_PROGRAM,
                                       {pdf, "-N=podpis#a", "-I=" + (root.Root() / "SPOOLGATE.INI").string()},
                                       {{"QT_QPA_PLATFORM", "offscreen"},
                                        {"HOME", (root.Root() / "home").string()},
                                        {"XDG_DATA_HOME", ""},
                                        {"XDG_RUNTIME_DIR", (root.Root() / "run").string()},
                                        {"CUPS_SERVER", "127.0.0.1:1"}},
                                       (root.Root() / "jobfeed").string(), nullptr, &errors);
    }

    test::SigningTestKit kit;
    test::LoopbackTsa tsa{kit};
    test::ScratchFolder root;
    std::string errors;
};

// jobfeed x.PDF -N=<setting> signs the PDF in place with a certificate of the user's store and
// prints nothing; the settings file holds no secret.
TEST_F(JobfeedSign, SignsWithoutPrinting) {
    const std::string pdf = (root.Root() / "faktura 7.PDF").string();
    const std::string original =
        test::ReadBytes(fs::path(SG_PLATFORM_TEST_DATA_DIR) / "../../../pdfwriter/tests/data/empty-page.pdf");
    test::WriteBytes(pdf, original);
    EXPECT_EQ(Sign(pdf), 0);
    EXPECT_TRUE(errors.empty()) << errors;
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(test::ReadBytes(pdf).substr(0, original.size()), original);
    const std::string report = kit.Pdfsig(pdf);
    EXPECT_NE(report.find("Signature is Valid"), std::string::npos) << report;
    EXPECT_NE(report.find("Certificate is Trusted"), std::string::npos) << report;
    EXPECT_NE(test::VerifyTimestampToken(kit, pdf).find("Verification: OK"), std::string::npos);
    const std::string ini = test::ReadBytes(root.Root() / "SPOOLGATE.INI");
    EXPECT_EQ(ini.find("PRIVATE KEY"), std::string::npos);
}

// A FIFO under the PDF's name, which nobody writes to, is refused at once instead of waited for.
TEST_F(JobfeedSign, RefusesAFifoInsteadOfWaitingForIt) {
    const std::string pdf = (root.Root() / "roura.PDF").string();
    ASSERT_EQ(::mkfifo(pdf.c_str(), 0600), 0);
    EXPECT_EQ(Sign(pdf), 1) << errors;
    EXPECT_NE(errors.find("nebyl podepsán: není to obyčejný soubor"), std::string::npos) << errors;
}

}  // namespace
}  // namespace sg
