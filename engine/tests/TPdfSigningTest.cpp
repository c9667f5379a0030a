/*
 * Runs the PDF signing engine against a real certificate store, a loopback time-stamp server and
 * an external verifier, all shared by every test. The first two tests check path combining and
 * signature-position presets from tables. The PdfSigning fixture builds one signing setting,
 * collects every OnError message in reports_ and copies a one-page PDF into a scratch folder. Each
 * test then signs through TPdfSigning or the delivery wrapper and checks the returned flag, the
 * collected reports, the file's bytes and the verifier's verdict.
 */
#include "base/text/Ansi.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/SigningPlacement.h"
#include "engine/delivery/TPdfSigning.h"
#include "engine/delivery/TSigningPdfDelivery.h"
#include "pdfsign/PdfSignatures.h"
#include "pdfsign/TCertificateStore.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SigningTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sg {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Converts UTF-8 literals to the ANSI code page, so setting names and expected messages match the
// text the engine compares and reports.
std::string A(const char* utf8) { return Utf8ToAnsi(utf8); }

// Each row gives a file, a target folder and the expected result. The folder is taken from the
// file's directory unless it is absolute or has a drive, a blank folder keeps the directory,
// spaces around it are dropped, and backslashes count as separators.
TEST(SigningPlacement, CombinePath) {
    const struct {
        const char *file, *folder, *expected;
    } cases[] = {
        {"/A/B/x.pdf", "../../S", "/S/x.pdf"},
        {"/A/B/x.pdf", "../../../S", "/../S/x.pdf"},
        {"/A/B/x.pdf", "/S", "/S/x.pdf"},
        {"/A/B/x.pdf", "", "/A/B/x.pdf"},
        {"/A/B/x.pdf", " podepsane ", "/A/B/podepsane/x.pdf"},
        {"/A/B/x.pdf", "..\\S\\", "/A/S/x.pdf"},
        {"/A/B/x.pdf", "C:\\S", "C:/S/x.pdf"},
    };
    // For example, "../../S" climbs from /A/B to / and gives /S/x.pdf, while a third ".." keeps
    // "/.." instead of stopping at the root.
    for (const auto& c : cases) EXPECT_EQ(CombinePath(c.file, c.folder), c.expected) << c.folder;
    // Both a Unix absolute path and a Windows drive path count as rooted; a bare name does not.
    EXPECT_TRUE(IsRootDirectory("/srv"));
    EXPECT_TRUE(IsRootDirectory("D:\\faktury"));
    EXPECT_FALSE(IsRootDirectory("podepsane"));
}

TEST(SigningPlacement, Presets) {
    const struct {
        int position;
        float left, bottom;
        int x, y, expectedX, expectedY;
    } cases[] = {
        {4, 10.5f, 20, -1, -1, 10, 20}, {4, 11.5f, 20.5f, -1, -1, 12, 20}, {1, 0, 0, -1, -1, 95, 95},
        {2, 0, 0, -1, -1, 5, 5},        {3, 0, 0, -1, -1, 5, 95},          {0, 0, 0, -1, -1, -1, -1},
        {1, 0, 0, 0, 0, 0, 0},          {1, 0, 0, 30, -1, 30, -1},
    };
    // The last two rows show that a preset applies only when both coordinates are -1: a given 0 or
    // 30 keeps both values unchanged.
    for (const auto& c : cases) {
        TSigningRec rec;
        rec.SignPosition = static_cast<std::uint8_t>(c.position);
        rec.LeftMargin = c.left, rec.BottomMargin = c.bottom;
        int x = c.x, y = c.y;
        ApplySignPositionPreset(rec, x, y);
        EXPECT_EQ(x, c.expectedX) << c.position;
        EXPECT_EQ(y, c.expectedY) << c.position;
    }
}

class PdfSigning : public ::testing::Test {
protected:
    // The certificate id gets trailing spaces so that lookups must trim them, and the time-stamp
    // server's "/ok" path answers normally.
    PdfSigning() : job_(host_) {
        TSigningRec rec;
        rec.Name = A("Faktury Brno");
        rec.Reason = A("Schválení");
        rec.Location = "Brno";
        rec.Certificate = TCertificateStore(kit_->StoreFolder()).Certificates().at(0).IdString + "  ";
        rec.NeedTSAServer = true;
        rec.TSAServerHTTP = tsa_->Url("/ok");
        list_.push_back(rec);
        job_.Request.SigningList = &list_;
        // Every error message lands here, so tests can assert both how many reports there were and
        // their exact text.
        job_.Request.OnError = [this](const std::string& message, const std::exception*) {
            reports_.push_back(message);
        };
        // original_ keeps the clean bytes, so tests can restore the source between cases and
        // compare it afterwards.
        source_ = (dir_.Root() / "a.pdf").string();
        original_ = ReadBytes(fs::path(SG_TEST_DATA_DIR) / "../../../pdfwriter/tests/data/empty-page.pdf");
        WriteBytes(source_, original_);
    }

    // The time-out is generous by default: the loopback time-stamp server answers slowly on a
    // loaded machine. Only the test of a slow server waits for a short one.
    TPdfSigning Signing(long timestampTimeoutMs = 20000) {
        TPdfSigning signing(job_);
        signing.StoreFolder = kit_->StoreFolder();
        signing.TimestampTimeoutMs = timestampTimeoutMs;
        return signing;
    }

    // Both phrases are required: the signature checks out and it covers the whole document.
    bool Valid(const std::string& file) {
        const std::string report = kit_->Pdfsig(file);
        return report.find("Signature is Valid") != std::string::npos &&
               report.find("Total document signed") != std::string::npos;
    }

    test::ScratchFolder dir_;
    test::ScriptedEngineHost host_;
    TPrintObject job_;
    TSigningList list_;
    std::vector<std::string> reports_;
    std::string source_, original_;
    // The kit and server come from one shared bench, so their store and port are reused by every
    // test instead of being rebuilt.
    test::SigningTestKit* kit_ = &test::SharedSigningBench().Kit;
    test::LoopbackTsa* tsa_ = &test::SharedSigningBench().Tsa;
};

// The engine's delivery step signs a stored PDF in place with the named setting (any case).
TEST_F(PdfSigning, DeliverySignsInPlace) {
    // The lookup trims the name and ignores case; an empty name finds no setting.
    ASSERT_NE(Signing().FindSigningSetting(A("  faktury brno ")), nullptr);
    EXPECT_EQ(Signing().FindSigningSetting(""), nullptr);
    TSigningPdfDelivery delivery(UnavailablePdfDelivery());
    // The delivery signs with the user's own store; point it at the test's.
    const std::string data = (dir_.Root() / "data/").string();
    // The delivery reads the per-user store below XDG_DATA_HOME; the symlink makes that store the
    // kit's own store.
    fs::create_directories(data + "Halden Software/Spoolgate");
    fs::create_directory_symlink(kit_->StoreFolder(), data + "Halden Software/Spoolgate/My");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_TRUE(delivery.Sign(job_, Utf8ToAnsi(source_), A("FAKTURY BRNO"), -1, -1, false));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(reports_.empty()) << reports_.at(0);
    // Signing appends to the file, so the original bytes must still be its prefix.
    EXPECT_EQ(ReadBytes(source_).substr(0, original_.size()), original_);
    EXPECT_TRUE(Valid(source_)) << kit_->Pdfsig(source_);
    EXPECT_NE(test::VerifyTimestampToken(*kit_, source_).find("Verification: OK"), std::string::npos);
}

// Into a folder: the default "podepsane" below the file moves it there; the file's own folder
// under other spellings (".", "../<it>", a link to it) signs it in place and keeps it.
TEST_F(PdfSigning, IntoFolderKeepsTheSource) {
    // An empty folder means the default subfolder, so the signed copy is written there and the
    // source is removed.
    EXPECT_TRUE(Signing().SignPdfToFolder(source_, list_[0], "", -1, -1));
    EXPECT_FALSE(fs::exists(source_));
    EXPECT_TRUE(Valid((dir_.Root() / "podepsane/a.pdf").string()));

    // The link gives the scratch folder a third spelling, which must still be recognised as the
    // file's own folder.
    fs::create_directory_symlink(dir_.Root() / "", dir_.Root() / "link");
    const std::string own = fs::path(source_).parent_path().filename().string();
    for (const std::string& folder :
         std::vector<std::string>{".", "../" + own, (dir_.Root() / "link").string(), "./"}) {
        SCOPED_TRACE(folder);
        // Each pass signs in place, so the clean copy is rewritten before the next spelling is
        // tried.
        WriteBytes(source_, original_);
        EXPECT_TRUE(Signing().SignPdfToFolder(source_, list_[0], folder, -1, -1));
        ASSERT_TRUE(fs::exists(source_));
        EXPECT_TRUE(Valid(source_));
    }
    EXPECT_TRUE(reports_.empty()) << reports_.at(0);
}

// A background picture that cannot be used is reported; the signature is made without it.
TEST_F(PdfSigning, BackgroundPictureProblemsDoNotStopSigning) {
    // The PNG has only a truncated header and the JP2 is plain text, so neither picture can be
    // loaded.
    WriteBytes(dir_.Root() / "logo.png", "\x89PNG\r\n");
    WriteBytes(dir_.Root() / "logo.jp2", "not a picture");
    for (const char* name : {"logo.png", "logo.jp2"}) {
        job_.Ini.SignIco = (dir_.Root() / name).string();
        reports_.clear();
        WriteBytes(source_, original_);
        // The output is the input, so signing happens in place even though the picture step fails.
        EXPECT_TRUE(Signing().SignPdf(source_, source_, list_[0], "", "", "", -1, -1, -1, -1));
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_NE(reports_[0].find(name), std::string::npos);
        EXPECT_TRUE(Valid(source_));
    }
    // After the loop only the JP2 case's report remains, and its full wording is checked here.
    EXPECT_EQ(reports_[0],
              A("Nelze načíst obrázek [") + (dir_.Root() / "logo.jp2").string() + A("] pro pozadí podpisu"));
}

// Every refusal leaves the source byte for byte as it was, nothing beside it, and says why.
TEST_F(PdfSigning, FailuresLeaveTheSource) {
    // The id matches no certificate in the store, so loading the certificate fails.
    TSigningRec noCertificate = list_[0];
    noCertificate.Certificate =
        A("Petr Dvořák\x03\x03"
          "0F\x03");
    TSigningRec deadServer = list_[0];
    deadServer.TSAServerHTTP = tsa_->Url("/500");
    TSigningRec slowServer = list_[0];
    slowServer.TSAServerHTTP = tsa_->Url("/slow");
    TSigningRec wrongToken = list_[0];
    wrongToken.TSAServerHTTP = tsa_->Url("/html");
    const std::string encrypted =
        ReadBytes(fs::path(SG_TEST_DATA_DIR) / "../../../pdfwriter/tests/data/engine-page.pdf");
    // The cases cover an encrypted PDF, a file that is only a PDF header, an unknown certificate,
    // and a time-stamp server that returns an error, stalls or sends HTML. Messages are matched as
    // prefixes, so the last two only need their opening words.
    const struct {
        std::string bytes;
        TSigningRec setting;
        std::string message;
    } cases[] = {
        {encrypted, list_[0], A("Nelze podepsat zaheslovaný soubor PDF!")},
        {"%PDF-1.4\nnot really\n", list_[0], A("V průběhu podepisování vznikla chyba.")},
        {original_, noCertificate, A("Nelze načíst certifikát [Petr Dvořák / 0F].")},
        {original_, deadServer,
         A("V průběhu podepisování vznikla chyba.\r\nČasovou značku PDF podpisu nelze načíst ze serveru [") +
             deadServer.TSAServerHTTP + "]."},
        {original_, slowServer, A("V průběhu podepisování vznikla chyba.\r\nČasovou značku")},
        {original_, wrongToken, A("V průběhu podepisování vznikla chyba.\r\nČasovou značku")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        reports_.clear();
        WriteBytes(source_, c.bytes);
        // The short 1.5-second time-out lets the stalling server fail quickly. "out" is the target
        // folder, which must stay empty.
        EXPECT_FALSE(Signing(1500).SignPdfToFolder(source_, c.setting, "out", -1, -1));
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_EQ(reports_[0].rfind(c.message, 0), 0u) << AnsiToUtf8(reports_[0]);
        EXPECT_EQ(ReadBytes(source_), c.bytes);
        EXPECT_TRUE(fs::is_empty(dir_.Root() / "out"));
    }
    reports_.clear();
    // An unknown setting name is refused before any signing starts, with its own report.
    EXPECT_FALSE(Signing().SignPdfBySetting(source_, "Nic", -1, -1, false, false, false));
    EXPECT_EQ(reports_.at(0), A("Nastavení [Nic] pro podepsání PDF nebylo nalezeno. PDF nelze podepsat."));
}

// A certificate whose PKCS#12 file needs a password: when its password file is missing, wrong or
// readable by others, the report says which and names the file, and nothing is signed.
TEST_F(PdfSigning, APasswordFileThatDoesNotOpenTheCertificateIsNamed) {
    const std::string store = (dir_.Root() / "locked/").string();
    fs::create_directories(store);
    // openssl writes a password-protected PKCS#12 file into a separate store and makes it readable
    // only by its owner.
    test::RunCommand("openssl pkcs12 -export -inkey '" + kit_->Folder() + "signer.key' -in '" + kit_->Folder() +
                     "signer.pem' -passout pass:tajne -out '" + store + "s.p12' 2>&1; chmod 600 '" + store + "s.p12'");
    const std::string pass = store + "s.p12.pass";
    const struct {
        const char* password;  // nullptr: no password file
        fs::perms mode;
        const char* reason;
    } cases[] = {
        {nullptr, fs::perms::none,
         "Certifikát v souboru [s.p12] je chráněn heslem a soubor s heslem [s.p12.pass] chybí."},
        {"jine\n", fs::perms::owner_read, "Heslo v souboru [s.p12.pass] neodpovídá certifikátu v souboru [s.p12]."},
        {"tajne\n", fs::perms::owner_read | fs::perms::others_read,
         "Soubor s heslem [s.p12.pass] smí číst jen jeho vlastník (chmod 600)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // The password file is removed each time, so the first case really has none and later
        // cases start fresh.
        fs::remove(pass);
        if (c.password != nullptr) {
            WriteBytes(pass, c.password);
            fs::permissions(pass, c.mode);
        }
        reports_.clear();
        TPdfSigning signing = Signing();
        signing.StoreFolder = store;
        EXPECT_FALSE(signing.SignPdf(source_, source_, list_[0], "", "", "", -1, -1, -1, -1));
        // The report is the certificate-loading line, followed by the specific reason on a second
        // line.
        EXPECT_EQ(reports_,
                  std::vector<std::string>{A("Nelze načíst certifikát [Jan Novák / 01 A2 FF].\r\n") + A(c.reason)});
        EXPECT_EQ(ReadBytes(source_), original_);
    }
    // The last case's file already holds the matching password, so restoring owner-only access is
    // all that is needed for signing to succeed.
    fs::permissions(pass, fs::perms::owner_read);
    TPdfSigning signing = Signing();
    signing.StoreFolder = store;
    EXPECT_TRUE(signing.SignPdf(source_, source_, list_[0], "", "", "", -1, -1, -1, -1));
}

}  // namespace
}  // namespace sg
