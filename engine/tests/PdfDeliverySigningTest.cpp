/*
 * Prints a plain text spool file through the engine's internal PDF path with a signing delivery
 * step, then checks the single stored PDF with the signing kit's pdfsig report and pdftotext. The
 * job's settings name a signing entry as the default and ask for signing after save. The user's
 * certificate store is reached through XDG_DATA_HOME, pointed for the length of the print at a
 * scratch folder that links to the kit's store.
 */
#include "DeviceOutputStandIns.h"
#include "base/text/Ansi.h"
#include "engine/PrintSpoolFile.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/TSigningPdfDelivery.h"
#include "engine/output/TPrintEngineAssembly.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/InternalPdfJob.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SigningTestKit.h"
#include "testsupport/SkipRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace sg {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A print job whose settings ask for every saved PDF to be signed: the engine stores the PDF and
// its delivery step signs it with the user's certificate.
TEST(PdfDeliverySigning, StoredPdfIsSigned) {
    const char* const fonts = "/usr/share/fonts/truetype/liberation2";
    // The engine is given only this font folder and no system fonts, so without it no glyphs could
    // be embedded and the test is skipped.
    if (!fs::exists(fonts)) SG_SKIP_MISSING_TOOL() << "no Liberation fonts";
    test::SigningTestKit kit;
    test::ScratchFolder dir;
    test::ScriptedEngineHost host;
    TPrintObject job{host};
    TCodeList codes;
    TPathRec path;
    // Appending "" adds a trailing separator, so parent_path() gives back the scratch root itself.
    test::SetUpInternalPdfJob(job, codes, path, (dir.Root() / "").parent_path());
    std::string errors;
    // Every reported message is collected, with its exception text if there is one, so a failure
    // can show all of them at once.
    job.Request.OnError = [&errors](const std::string& message, const std::exception* e) {
        errors += message + (e ? std::string(" :: ") + e->what() : "") + "\n";
    };
    TSigningList signing(1);
    signing[0].Name = "Faktury";
    signing[0].DoSignType = 1;
    signing[0].SignPosition = 1;
    signing[0].Certificate = Utf8ToAnsi("Jan Novák") + "\x03\x03" + "01 A2 FF\x03";
    job.Request.SigningList = &signing;
    job.Ini.DefaultSignSetting = "Faktury";
    job.Ini.PDFSignAfterSave = true;
    // The user's store is the test's.
    const fs::path data = dir.Root() / "data";
    fs::create_directories(data / "Halden Software/Spoolgate");
    // The link puts the kit's store where the engine looks for the user's store under the data
    // folder set below.
    fs::create_directory_symlink(kit.StoreFolder(), data / "Halden Software/Spoolgate/My");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);

    test::FakePrinterSystem printers;
    TPrintEngineAssembly engine(job, printers, SigningPdfDelivery(),
                                {.defaultCharset = 238, .systemFonts = false, .fontDirs = {fonts}});
    const std::string spool = dir.Root() / "FAKTURA.TXT";
    test::WriteBytes(spool, "FAKTURA 2026/0815\r\nKovov\xecroba Brno\r\n");
    // XDG_DATA_HOME is unset straight after printing and before any assertion, so a failed check
    // cannot leave it set for later tests.
    const bool printed = PrintSpoolFile(job, spool, &path, false);
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(printed) << errors << test::HostErrors(host);
    EXPECT_EQ(errors, "");
    std::vector<fs::path> pdfs;
    // Exactly one file must land in the "pdf" folder; the report is read from it.
    for (const auto& entry : fs::directory_iterator(dir.Root() / "pdf")) pdfs.push_back(entry.path());
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string report = kit.Pdfsig(pdfs[0].string());
    EXPECT_THAT(report, HasSubstr("Signature is Valid"));
    EXPECT_THAT(report, HasSubstr("Certificate is Trusted"));
    EXPECT_THAT(report, HasSubstr("Total document signed"));
    // The non-ASCII byte of the spool text must come out as the accented letter in the PDF's text
    // layer, which depends on the charset the engine was given.
    EXPECT_THAT(test::RunCommand("pdftotext '" + pdfs[0].string() + "' - 2>&1"), HasSubstr("Kovovýroba Brno"));
}

}  // namespace
}  // namespace sg
