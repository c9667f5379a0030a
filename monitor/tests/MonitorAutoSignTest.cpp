// The real Spoolgate program signing the PDFs dropped into an auto-sign folder.
#include "base/text/Ansi.h"
#include "settings/RecordEntries.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SigningTestKit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts the program on a settings file holding one signing setting and one watched folder, waits
// until it watches, then drops a signable and an unsignable PDF and checks each outcome before
// ending it with -U.
TEST(MonitorAutoSign, SignsADroppedPdf) {
    test::SigningTestKit kit;
    test::ScratchFolder scratch("as");
    const fs::path root = scratch.Root();
    // The store folder under the HOME passed to the child, where the kit's signer certificate is
    // copied.
    const fs::path store = root / "home/.local/share/Halden Software/Spoolgate/My";
    fs::create_directories(store);
    fs::copy_file(kit.StoreFolder() + "signer.p12", store / "signer.p12");
    for (const char* sub : {"run", "faktury"}) fs::create_directories(root / sub);
    // Replaces the runtime folder's permissions with owner-only ones, dropping any group and
    // others bits it was made with.
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);

    TSigningRec setting;
    setting.Name = "Faktury";
    setting.DoSignType = 1;
    setting.Certificate = Utf8ToAnsi("Jan Novák") + "\x03\x03" + "01 A2 FF\x03";
    TAutoSignPathRec folder;
    folder.Path = (root / "faktury").string();
    folder.FileSpec = "*.PDF";
    folder.State = 1;
    // The folder names its setting in lower case while the setting is called Faktury, so the
    // signing that is expected below only happens if the name is matched without regard to case.
    folder.SignSettingName = "faktury";
    // Written in binary so the CRLF line ends stay as given; both records are turned into entries
    // by the same conversion functions.
    std::ofstream(root / "SPOOLGATE.INI", std::ios::binary)
        << "[System]\r\nNoPaths=1\r\nDelay=60\r\nCheckWebUpdates=0\r\n[SigningSetting]\r\nSigning0="
        << SigningRecToEntry(setting) << "\r\n[AutoSignPath]\r\nAutoSignPath0=" << AutoSignPathRecToEntry(folder)
        << "\r\n";

    test::ChildProcess monitor(SG_SPOOLGATE_PROGRAM, {"-I=" + (root / "SPOOLGATE.INI").string()},
                               {{"QT_QPA_PLATFORM", "offscreen"},
                                {"HOME", (root / "home").string()},
                                {"XDG_DATA_HOME", ""},
                                {"XDG_RUNTIME_DIR", (root / "run").string()}},
                               (root / "monitor").string());
    // A file dropped before the folder watch exists could be missed, so the test waits for at
    // least one inotify watch in the child.
    ASSERT_TRUE(test::WaitUntil([&] { return monitor.InotifyWatchCount() >= 1; }, 20s)) << monitor.Stderr();
    const fs::path pdf = root / "faktury/F 2024-7.PDF";
    const fs::path done = root / "faktury/podepsane/F 2024-7.PDF";
    test::WriteBytes(pdf, test::ReadBytes(fs::path(SG_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                                          "pdfwriter/tests/data/empty-page.pdf"));
    // Success needs both: the signed copy under podepsane and the original gone from the watched
    // folder.
    EXPECT_TRUE(test::WaitUntil([&] { return fs::exists(done) && !fs::exists(pdf); }, 20s)) << monitor.Stderr();
    const std::string report = kit.Pdfsig(done.string());
    EXPECT_NE(report.find("Signature is Valid"), std::string::npos) << report;
    EXPECT_NE(report.find("Certificate is Trusted"), std::string::npos) << report;

    // A PDF that cannot be signed: its row names it as the PDF it is, and says why in Czech.
    const fs::path damaged = root / "faktury/POSKOZENY.PDF";
    // Has a PDF header but no readable PDF body.
    test::WriteBytes(damaged, "%PDF-1.4\nnic\n");
    // The expected row calls the file a PDF file and gives its full path; the check below makes
    // sure it is never called a print file.
    const std::string row = "– PDF soubor [" + damaged.string() + "]";
    EXPECT_TRUE(test::WaitUntil([&] { return monitor.Stderr().find(row) != std::string::npos; }, 20s))
        << monitor.Stderr();
    EXPECT_NE(monitor.Stderr().find("Soubor není čitelný PDF dokument: "), std::string::npos) << monitor.Stderr();
    EXPECT_EQ(monitor.Stderr().find("tiskový soubor"), std::string::npos) << monitor.Stderr();
    // A file that could not be signed stays where it was dropped.
    EXPECT_TRUE(fs::exists(damaged));

    // A second run with -U and the same runtime folder makes the running monitor end, which must
    // happen within 20 s.
    test::ChildProcess::Run(SG_SPOOLGATE_PROGRAM, {"-U"},
                            {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", (root / "run").string()}},
                            (root / "closer").string());
    EXPECT_TRUE(monitor.WaitForExit(20s).has_value());
    // Keeps the scratch folder for inspection when any expectation failed.
    if (::testing::Test::HasFailure()) scratch.Keep();
}

}  // namespace
}  // namespace sg
