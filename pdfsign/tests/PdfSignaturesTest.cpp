#include "base/text/Ansi.h"
#include "pdfsign/CmsSignature.h"
#include "pdfsign/PdfSignatures.h"
#include "pdfsign/SigningError.h"
#include "pdfsign/TCertificateStore.h"
#include "pdfsign/TGFileTSPClient.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SigningTestKit.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace sg {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunCommand;
using test::WriteBytes;

class PdfSign : public ::testing::Test {
protected:
    TSigningIdentity Identity() {
        TCertificateStore store(kit_->StoreFolder());
        const auto certificates = store.Certificates();
        TSigningIdentity identity;
        EXPECT_TRUE(store.FindCertificate(certificates.at(0).IdString, identity));
        return identity;
    }

    // Signs file in place with a time stamp from the loopback server's path.
    void Sign(const std::string& file, TPdfSignatureRequest request = {}, const std::string& tsaPath = "/ok") {
        const TSigningIdentity identity = Identity();
        request.Name = identity.Info.CommonName;
        request.Reason = Utf8ToAnsi("Schválení faktury č. 7");
        request.Location = "Brno";
        request.SigningTime = std::time(nullptr);
        const TGFileTSPClient tsa(tsa_->Url(tsaPath), 2000);
        const std::string signedPdf = SignPdfBytes(ReadBytes(file), request, [&](std::string_view data) {
            return MakeCmsSignature(identity, data, request.SigningTime,
                                    [&](std::string_view value) { return tsa.Timestamp(value); });
        });
        WriteBytes(file, signedPdf);
    }

    static std::string QpdfCheck(const std::string& file) { return RunCommand("qpdf --check '" + file + "' 2>&1"); }

    test::ScratchFolder dir_;
    test::SigningTestKit* kit_ = &test::SharedSigningBench().Kit;
    test::LoopbackTsa* tsa_ = &test::SharedSigningBench().Tsa;
};

// Our writer's PDF (classic cross-reference table) and a PDF 1.5 with object and cross-reference
// streams: signed twice, each signature valid and trusted, the first covering what it signed.
TEST_F(PdfSign, OwnAndObjectStreamPdfs) {
    const std::string own = (dir_.Root() / "own.pdf").string(), packed = (dir_.Root() / "packed.pdf").string();
    WriteBytes(own, test::DataFile("writer-page.pdf"));
    RunCommand("qpdf --object-streams=generate '" + own + "' '" + packed + "'");
    for (const std::string& file : {own, packed}) {
        SCOPED_TRACE(file);
        const std::string original = ReadBytes(file);
        ASSERT_FALSE(IsSignedPDF(file));
        Sign(file);
        const std::string once = ReadBytes(file);
        EXPECT_EQ(once.substr(0, original.size()), original);
        std::string report = kit_->Pdfsig(file);
        EXPECT_NE(report.find("Signature is Valid"), std::string::npos) << report;
        EXPECT_NE(report.find("Certificate is Trusted"), std::string::npos) << report;
        EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
        EXPECT_NE(report.find("adbe.pkcs7.detached"), std::string::npos) << report;
        EXPECT_NE(QpdfCheck(file).find("No syntax or stream encoding errors"), std::string::npos) << QpdfCheck(file);
        EXPECT_NE(test::VerifyTimestampToken(*kit_, file).find("Verification: OK"), std::string::npos)
            << test::VerifyTimestampToken(*kit_, file);
        EXPECT_TRUE(IsSignedPDF(file));

        TPdfSignatureRequest visible;
        visible.Type = TPdfSignatureRequest::TType::Visible;
        Sign(file, visible);
        EXPECT_EQ(ReadBytes(file).substr(0, once.size()), once);
        report = kit_->Pdfsig(file);
        EXPECT_NE(report.find("Signature #2"), std::string::npos) << report;
        std::size_t valid = 0;
        for (std::size_t at = 0; (at = report.find("Signature is Valid", at)) != std::string::npos; ++at) ++valid;
        EXPECT_EQ(valid, 2u) << report;
        EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
        EXPECT_NE(QpdfCheck(file).find("No syntax or stream encoding errors"), std::string::npos) << QpdfCheck(file);
    }
}

// A visible certification signature on every page of a two-page PDF: one field, a widget on each
// page at the place the percentages give, the text readable.
TEST_F(PdfSign, CertificationOnEveryPage) {
    const std::string one = (dir_.Root() / "one.pdf").string(), file = (dir_.Root() / "two.pdf").string();
    WriteBytes(one, test::DataFile("writer-page.pdf"));
    RunCommand("qpdf --empty --pages '" + one + "' '" + one + "' -- '" + file + "'");
    TPdfSignatureRequest request;
    request.Type = TPdfSignatureRequest::TType::Certification;
    request.Pages = TPdfSignatureRequest::TPages::All;
    request.X = 0, request.Y = 0;
    Sign(file, request);
    const std::string report = kit_->Pdfsig(file);
    EXPECT_NE(report.find("Signature is Valid"), std::string::npos) << report;
    EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
    const std::string json = RunCommand("qpdf --json --json-key=acroform '" + file + "'");
    EXPECT_NE(json.find("\"pageposfrom1\": 1"), std::string::npos) << json;
    EXPECT_NE(json.find("\"pageposfrom1\": 2"), std::string::npos) << json;
    // The upper-left corner of the A4 page (595 x 842), the widget 180 x 54.
    std::size_t rects = 0;
    const std::string bytes = ReadBytes(file);
    for (std::size_t at = 0; (at = bytes.find("/Rect[0 788 180 842]", at)) != std::string::npos; ++at) ++rects;
    EXPECT_EQ(rects, 2u);
    const std::string text = RunCommand("pdftotext -l 1 '" + file + "' - 2>&1");
    EXPECT_NE(text.find("Jan Novák"), std::string::npos) << text;
    EXPECT_NE(text.find("Důvod: Schválení faktury č. 7"), std::string::npos) << text;
}

TEST_F(PdfSign, RefusesWhatItCannotSign) {
    const std::string plain = (dir_.Root() / "plain.pdf").string(), locked = (dir_.Root() / "locked.pdf").string();
    WriteBytes(plain, test::DataFile("writer-page.pdf"));
    RunCommand("qpdf --encrypt user owner 256 -- '" + plain + "' '" + locked + "'");
    const struct {
        std::string bytes;
        SigningError::TKind kind;
    } cases[] = {
        {ReadBytes(locked), SigningError::TKind::Encrypted},
        {test::DataFile("writer-protected.pdf"), SigningError::TKind::Encrypted},
        {test::DataFile("writer-page.pdf").substr(0, 700), SigningError::TKind::NotPdf},
        {"Faktura 1\r\nTo neni PDF\r\n", SigningError::TKind::NotPdf},
        // Readers count the offsets from the header: an update would point beside its objects.
        {"Od: podatelna\r\n" + test::DataFile("writer-page.pdf"), SigningError::TKind::NotPdf},
        {"%PDF-\r\n" + test::DataFile("writer-page.pdf"), SigningError::TKind::NotPdf},
        // The cross-reference entry of a form field points at another object: the signature
        // would be added beside a field the file does not hold where it says.
        {test::DataFile("xref-entry-of-another-object.pdf"), SigningError::TKind::NotPdf},
    };
    for (const auto& c : cases) {
        try {
            SignPdfBytes(c.bytes, {}, [](std::string_view) { return std::string("x"); });
            ADD_FAILURE() << "signed";
        } catch (const SigningError& e) { EXPECT_EQ(e.Kind(), c.kind) << e.what(); }
    }
    WriteBytes(dir_.Root() / "note.pdf", "Faktura 1\r\n");
    EXPECT_FALSE(IsSignedPDF((dir_.Root() / "note.pdf").string()));
    EXPECT_FALSE(IsSignedPDF(locked));
}

// A damaged cross-reference that qpdf reads one way before the update and settles another way
// once the update builds on it (other pages, or no new signature): refused as damaged, since the
// signed copy would not read back as the file signed.
TEST_F(PdfSign, RefusesWhatDoesNotReadBackSigned) {
    const std::string input =
        ReadBytes(std::string(SG_SOURCE_DIR) + "/fuzz/fixtures/FuzzPdfSign/damaged-xref-read-back-otherwise.pdf");
    ASSERT_GT(input.size(), 1u);
    const std::string original = input.substr(1);  // the first byte chooses the fuzzer's signature
    ASSERT_NO_THROW(InspectPdf(original));
    try {
        SignPdfBytes(original, {}, [](std::string_view) { return std::string("x"); });
        ADD_FAILURE() << "signed";
    } catch (const SigningError& e) {
        EXPECT_EQ(e.Kind(), SigningError::TKind::NotPdf);
        EXPECT_EQ(std::string(e.what()), Utf8ToAnsi("Soubor PDF je poškozený."));
    }
}

// The time stamp is taken only when the server grants one for our hash, within the time-out.
TEST_F(PdfSign, TimestampReplyChecked) {
    for (const char* path : {"/500", "/html", "/other", "/slow"}) {
        SCOPED_TRACE(path);
        const TGFileTSPClient client(tsa_->Url(path), 1000);
        try {
            client.Timestamp("signature value");
            ADD_FAILURE() << "accepted";
        } catch (const SigningError& e) { EXPECT_EQ(e.Kind(), SigningError::TKind::Timestamp) << e.what(); }
    }
    EXPECT_FALSE(TGFileTSPClient(tsa_->Url("/ok")).Timestamp("signature value").empty());
}

TEST_F(PdfSign, StoreListsAndGuardsKeys) {
    TCertificateStore store(kit_->StoreFolder());
    auto list = store.Certificates();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].CommonName, Utf8ToAnsi("Jan Novák"));
    EXPECT_EQ(list[0].IdString, Utf8ToAnsi("Jan Novák") + "\x03\x03" + "01 A2 FF\x03");
    EXPECT_EQ(list[0].FriendlyName, "Podpis Jan");
    EXPECT_NE(list[0].Issuer.find("Spoolgate Test CA"), std::string::npos);
    EXPECT_LE(list[0].NotBefore, std::time(nullptr));
    EXPECT_GT(list[0].NotAfter, std::time(nullptr));
    EXPECT_TRUE(list[0].Refused.empty());

    // The same certificate as PEM, readable by others: listed, refused, never used.
    const std::string other = (dir_.Root() / "store/").string();
    fs::create_directories(other);
    RunCommand("cat '" + kit_->Folder() + "signer.pem' '" + kit_->Folder() + "signer.key' > '" + other + "a.pem'");
    fs::permissions(other + "a.pem", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    TCertificateStore open(other);
    list = open.Certificates();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0].Refused.empty());
    TSigningIdentity identity;
    EXPECT_THROW(open.FindCertificate(list[0].IdString + "  ", identity), SigningError);
    fs::permissions(other + "a.pem", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(open.FindCertificate(list[0].IdString + "  ", identity));
    EXPECT_FALSE(
        open.FindCertificate("Jan Novak\x03\x03"
                             "01 A2 FF\x03",
                             identity));

    // A PKCS#12 file with a password opens only with its password file beside it, private too.
    const std::string locked = (dir_.Root() / "locked/").string();
    fs::create_directories(locked);
    RunCommand("openssl pkcs12 -export -inkey '" + kit_->Folder() + "signer.key' -in '" + kit_->Folder() +
               "signer.pem' -passout pass:tajne -out '" + locked + "s.p12' 2>&1; chmod 600 '" + locked + "s.p12'");
    TCertificateStore withPassword(locked);
    ASSERT_EQ(withPassword.Certificates().size(), 1u);
    EXPECT_FALSE(withPassword.Certificates()[0].Refused.empty());
    WriteBytes(locked + "s.p12.pass", "tajne\n");
    fs::permissions(locked + "s.p12.pass", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(withPassword.Certificates()[0].Refused.empty());
    fs::permissions(locked + "s.p12.pass", fs::perms::owner_read);
    EXPECT_TRUE(withPassword.Certificates()[0].Refused.empty());
    EXPECT_TRUE(withPassword.FindCertificate(list[0].IdString, identity));

    // A certificate that is not valid at the signing time does not sign.
    for (std::time_t when : {std::time_t(946684800) /* 2000 */, std::time_t(4102444800) /* 2100 */}) {
        try {
            MakeCmsSignature(identity, "data", when, {});
            ADD_FAILURE() << "signed";
        } catch (const SigningError& e) { EXPECT_EQ(e.Kind(), SigningError::TKind::Certificate); }
    }
}

}  // namespace
}  // namespace sg
