/*
 * Tests the PDF standard security handler in two ways. Direct checks cover TPDFSecurity's
 * permission value, password padding, owner and user values and key. End-to-end checks write an
 * encrypted file through TPDFDocument and open it with qpdf, pdftotext, pdfinfo and pdfimages. The
 * ProtectedFile fixture gives each test a scratch folder and one output path. Its Write helper
 * sets protection before BeginDoc, draws an image, a rectangle and a link, and returns the
 * document key as lowercase hex so the key can be compared with qpdf's report.
 */
#include "pdfwriter/streams/TPDFSecurity.h"

#include "pdfwriter/NumberFormat.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/tests/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace sg {
namespace {

using test::FixedEnvironment;
using test::Quote;
using test::ReadFile;
using test::RunTool;
using test::ScratchFolder;

// Gives two characters per byte and lowercases whatever case ByteToHex returns, so the result can
// be searched for after "Encryption key = " in qpdf's output.
std::string Hex(std::string_view bytes) {
    std::string hex;
    for (char c : bytes) hex += ByteToHex(static_cast<std::uint8_t>(c));
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hex;
}

TEST(PDFSecurity, PermissionValues) {
    struct Case {
        TPDFCtiptoOptions options;
        TPDFKeyLength key;
        std::int32_t p;
    };
    // Each case pairs an option set and a key length with the expected signed P value. The last
    // case expects the empty set's -3904 at 128 bits plus 16 for coCopyInformation and 512 for
    // coExtractInfo, and 0xFF expects -4 at either length.
    const Case cases[] = {
        {0, TPDFKeyLength::kl40, -64},
        {0, TPDFKeyLength::kl128, -3904},
        {187, TPDFKeyLength::kl128, -532},  // the engine's set
        {187, TPDFKeyLength::kl40, -20},    // 40 bits know only the first four options
        {0xFF, TPDFKeyLength::kl40, -4},
        {0xFF, TPDFKeyLength::kl128, -4},
        {SetOf(coCopyInformation) | SetOf(coExtractInfo), TPDFKeyLength::kl128, -3904 + 16 + 512},
    };
    // Streaming the options as an int names the failing case in the message.
    for (const Case& c : cases) EXPECT_EQ(TPDFSecurity::Permissions(c.options, c.key), c.p) << int(c.options);
}

TEST(PDFSecurity, PasswordsCountByTheirFirst32Bytes) {
    const TMD5Digest id = xCalcMD5("id", 2);
    // Both passwords share their first 32 bytes and differ only after them, so equal owner values
    // and keys at both key lengths show that only that prefix counts.
    const std::string a = std::string(32, 'k') + "first end";
    const std::string b = std::string(32, 'k') + "other end";
    for (TPDFKeyLength key : {TPDFKeyLength::kl40, TPDFKeyLength::kl128}) {
        const TPDFSecurity one(key, a, a, -4, id);
        const TPDFSecurity two(key, b, b, -4, id);
        EXPECT_EQ(one.OwnerValue(), two.OwnerValue());
        EXPECT_EQ(one.Key(), two.Key());
    }
    // Padding begins right after the password's own bytes: at index 0 for an empty password and at
    // index 2 after "ab".
    EXPECT_EQ(TPDFSecurity::PadPassword("").at(0), 0x28);
    EXPECT_EQ(TPDFSecurity::PadPassword("ab").at(2), 0x28);
}

TEST(PDFSecurity, UserValueTailStaysInItsRange) {
    const TPDFSecurity security(TPDFKeyLength::kl128, "u", "o", -4, xCalcMD5("id", 2));
    // The generator yields 0, 100, 200, ... in turn. The expected bytes show each value folded
    // into 32..231, so 100 becomes 132 and 200 wraps back to 32.
    std::uint32_t next = 0;
    const auto u = security.UserValue([&] { return next++ * 100; });
    for (std::size_t i = 16; i < 32; ++i) {
        EXPECT_GE(u[i], 32);
        EXPECT_LE(u[i], 231);
    }
    EXPECT_EQ(u[16], 32);   // 0
    EXPECT_EQ(u[17], 132);  // 100
    EXPECT_EQ(u[18], 32);   // 200 wraps to the start of the range
    // At 40 bits even a generator that always returns 0 leaves byte 31 different from 32, since no
    // tail is taken from it.
    const auto u40 = TPDFSecurity(TPDFKeyLength::kl40, "u", "o", -4, xCalcMD5("id", 2)).UserValue([] { return 0u; });
    EXPECT_NE(u40[31], 32);  // revision 2: all 32 bytes are the encrypted padding
}

// Every Write in one test goes to the same path, so each loop step replaces the file the step
// before it checked.
class ProtectedFile : public ::testing::Test {
protected:
    ScratchFolder dir_{"pdfsec"};
    std::filesystem::path path_ = dir_.Root() / "protected.pdf";

    // Writes a file with a drawing, an image and a link; returns the document key as hex.
    std::string Write(TPDFKeyLength key, const std::string& user, const std::string& owner,
                      TPDFCtiptoOptions options = 187, const std::string& title = "No Title") {
        // FixedEnvironment fixes the clock, which keeps the file identifier the same from run to
        // run.
        TPDFDocument doc(FixedEnvironment());
        doc.SetFileName(path_.string());
        // Protection is set before BeginDoc; a later test shows that a change under an open
        // document that would lower the key length throws.
        doc.SetProtectionKeyLength(key);
        doc.SetUserPassword(user);
        doc.SetOwnerPassword(owner);
        doc.SetProtectionEnabled(true);
        doc.SetProtectionOptions(options);
        doc.DocumentInfo().Title = title;
        doc.BeginDoc();
        TPDFBitmap bitmap;
        bitmap.Width = 2;
        bitmap.Height = 1;
        // Two RGB pixels of three bytes each for the 2×1 bitmap, which pdfimages later lists as
        // rgb with 3 components.
        bitmap.Bits = {0, 0, 255, 0, 255, 0};
        doc.CurrentPage()->ShowImage(doc.AddImage(bitmap, 0), 10, 10, 20, 10, 0);
        doc.CurrentPage()->Rectangle(100, 100, 200, 200);
        doc.CurrentPage()->Stroke();
        doc.CurrentPage()->AddLink(100, 100, 200, 120, "http://example.com/secret");
        // The key is read while the document is still open, between BeginDoc and EndDoc.
        const std::string keyHex = Hex(doc.Security()->Key());
        doc.EndDoc();
        return keyHex;
    }
};

TEST_F(ProtectedFile, TheEnginesSettingsGive128BitRevision3) {
    SG_REQUIRE_TOOL("qpdf");
    SG_REQUIRE_TOOL("pdftotext");
    SG_REQUIRE_TOOL("pdfinfo");
    // The same password serves as user and owner, with the default option set 187 that Permissions
    // maps to -532 at 128 bits.
    Write(TPDFKeyLength::kl128, "heslo", "heslo");
    const std::string pdf = ReadFile(path_);
    EXPECT_EQ(pdf.substr(0, 8), "%PDF-1.4");
    // The encryption dictionary is matched byte for byte, CRLF line ends included.
    EXPECT_NE(pdf.find("<</Filter /Standard\r\n/V 2\r\n/R 3\r\n/Length 128\r\n/P -532\r\n/O ("), std::string::npos);
    EXPECT_EQ(pdf.find("example.com"), std::string::npos);  // the URI is encrypted
    // The rectangle's " re" operator must not appear in plain text, which shows that the page
    // content stream is encrypted.
    EXPECT_EQ(pdf.find(" re\r\n"), std::string::npos);      // so is the content

    const auto shown = RunTool("qpdf --show-encryption --password=heslo " + Quote(path_));
    ASSERT_EQ(shown.status, 0) << shown.output;
    // These are qpdf's permission lines for P -532: both extraction rights are denied, and both
    // print rights and every modify right are allowed.
    for (const char* line :
         {"R = 3", "P = -532", "extract for accessibility: not allowed", "extract for any purpose: not allowed",
          "print low resolution: allowed", "print high resolution: allowed", "modify document assembly: allowed",
          "modify forms: allowed", "modify annotations: allowed", "modify other: allowed"}) {
        EXPECT_NE(shown.output.find(line), std::string::npos) << line << "\n" << shown.output;
    }
    const auto check = RunTool("qpdf --check --password=heslo " + Quote(path_));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(RunTool("pdftotext -upw heslo " + Quote(path_) + " -").status, 0);
    // Without the user password pdftotext must fail, because a non-empty user password is set.
    EXPECT_NE(RunTool("pdftotext " + Quote(path_) + " -").status, 0);
    const auto info = RunTool("pdfinfo -upw heslo " + Quote(path_));
    EXPECT_NE(info.output.find("Encrypted:       yes (print:yes copy:no change:yes addNotes:yes algorithm:RC4)"),
              std::string::npos)
        << info.output;
    const auto urls = RunTool("pdfinfo -url -upw heslo " + Quote(path_));
    EXPECT_NE(urls.output.find("http://example.com/secret"), std::string::npos) << urls.output;
    // Listing the image with the password shows that the image stream decrypts to 8-bit RGB.
    const auto images = RunTool("pdfimages -list -upw heslo " + Quote(path_));
    EXPECT_NE(images.output.find("rgb     3   8  image"), std::string::npos) << images.output;
}

TEST_F(ProtectedFile, KeysAgreeWithQpdf) {
    SG_REQUIRE_TOOL("qpdf");
    struct Case {
        TPDFKeyLength key;
        const char* user;
        const char* owner;
        const char* revision;
    };
    // The cases cover both revisions, an empty user password, a user password longer than 32
    // bytes, and non-ASCII bytes passed without conversion.
    const Case cases[] = {
        {TPDFKeyLength::kl40, "user", "owner", "R = 2"},
        {TPDFKeyLength::kl128, "user", "owner", "R = 3"},
        {TPDFKeyLength::kl128, "", "owner only", "R = 3"},
        {TPDFKeyLength::kl128, "a password well beyond thirty-two bytes", "x", "R = 3"},
        {TPDFKeyLength::kl40, "\xE8\xED\xF8", "o", "R = 2"},  // bytes as given
    };
    for (const Case& c : cases) {
        const std::string key = Write(c.key, c.user, c.owner);
        // Only the first 32 bytes go to qpdf, the prefix the key depends on. For the empty user
        // password this yields an empty password, which qpdf must accept.
        const std::string password = std::string(c.user).substr(0, 32);
        // Single quotes keep spaces and high bytes together as one shell argument.
        const auto shown =
            RunTool("qpdf --show-encryption-key --show-encryption '--password=" + password + "' " + Quote(path_));
        EXPECT_EQ(shown.status, 0) << shown.output;
        EXPECT_NE(shown.output.find(c.revision), std::string::npos) << shown.output;
        EXPECT_NE(shown.output.find("Encryption key = " + key), std::string::npos) << c.user << "\n" << shown.output;
        // The owner password gives the owner's rights.
        const auto owner = RunTool("qpdf --show-encryption '--password=" + std::string(c.owner) + "' " + Quote(path_));
        EXPECT_NE(owner.output.find("Supplied password is owner password"), std::string::npos) << owner.output;
    }
}

TEST_F(ProtectedFile, AnEmptyOwnerPasswordDoesNotOpenTheFile) {
    SG_REQUIRE_TOOL("qpdf");
    Write(TPDFKeyLength::kl128, "only-user", "");
    // With an empty owner password the owner value is built from the user password, as the
    // OwnerValue check below shows. So no password opens the file, and the user password is
    // reported as the owner's.
    EXPECT_NE(RunTool("qpdf --check " + Quote(path_)).status, 0);  // the empty password opens nothing
    const auto user = RunTool("qpdf --show-encryption --password=only-user " + Quote(path_));
    EXPECT_EQ(user.status, 0) << user.output;
    EXPECT_NE(user.output.find("Supplied password is owner password"), std::string::npos) << user.output;

    const TMD5Digest id = xCalcMD5("id", 2);
    EXPECT_EQ(TPDFSecurity(TPDFKeyLength::kl40, "u", "", -4, id).OwnerValue(),
              TPDFSecurity(TPDFKeyLength::kl40, "u", "u", -4, id).OwnerValue());
}

TEST_F(ProtectedFile, BothPasswordsEmptyOpensWithoutAsking) {
    SG_REQUIRE_TOOL("qpdf");
    Write(TPDFKeyLength::kl128, "", "");
    // The file still carries /Encrypt, but the empty user password opens it, so qpdf --check
    // passes without --password.
    const auto check = RunTool("qpdf --check " + Quote(path_));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(ReadFile(path_).find("/Encrypt "), std::string::npos);
}

TEST_F(ProtectedFile, EncryptedStringsKeepTheirBytesThroughEscaping) {
    SG_REQUIRE_TOOL("pdfinfo");
    // Find a title whose encrypted form holds bytes that need escaping; the information
    // dictionary is object 3 (the pages tree is 1, the page 2).
    std::string title;
    // Seeds n = 0, 1, ... make each candidate repeatable. The loop stops at the first 40-character
    // title whose encrypted form holds at least two bytes that a literal string must escape.
    for (int n = 0; title.empty(); ++n) {
        TPDFDocument probe(FixedEnvironment());
        probe.SetFileName(path_.string());
        probe.SetProtectionKeyLength(TPDFKeyLength::kl128);
        probe.SetUserPassword("pw");
        probe.SetProtectionEnabled(true);
        probe.SetProtectionOptions(187);
        probe.BeginDoc();
        std::mt19937 random(static_cast<unsigned>(n));
        std::string candidate = "T";
        while (candidate.size() < 40) candidate += static_cast<char>(' ' + random() % 95);
        std::string encrypted = candidate;
        // Encrypted with object number 3, the number the information dictionary gets in the
        // written file.
        probe.Security()->EncryptString(3, encrypted);
        int specials = 0;
        for (char c : encrypted) specials += c == '(' || c == ')' || c == '\\' || c == '\r' || c == '\n';
        if (specials >= 2) title = candidate;
        // Abort discards the probe without finishing it; Write then produces the real file.
        probe.Abort();
    }
    Write(TPDFKeyLength::kl128, "pw", "pw", 187, title);
    const auto info = RunTool("pdfinfo -upw pw " + Quote(path_));
    // pdfinfo must print the exact title, so the escaped encrypted bytes decrypt back unchanged.
    EXPECT_NE(info.output.find("Title:           " + title + "\n"), std::string::npos) << info.output;
}

TEST_F(ProtectedFile, KeyLengthCannotChangeUnderAnOpenDocument) {
    SG_REQUIRE_TOOL("qpdf");
    TPDFDocument doc(FixedEnvironment());
    doc.SetFileName(path_.string());
    doc.SetProtectionKeyLength(TPDFKeyLength::kl128);
    doc.SetUserPassword("pw");
    doc.SetProtectionEnabled(true);
    doc.BeginDoc();
    try {
        doc.SetVersion(TPDFVersion::v13);  // would bring the key down to 40 bits
        ADD_FAILURE() << "no exception";
    } catch (const TPDFException& e) { EXPECT_STREQ(e.what(), "Cannot change this value"); }
    // After the refused change the key length is still 128 bits.
    EXPECT_EQ(doc.ProtectionKeyLength(), TPDFKeyLength::kl128);
    EXPECT_NO_THROW(doc.SetVersion(TPDFVersion::v15));  // no key change: a plain store
    doc.EndDoc();
    const auto check = RunTool("qpdf --check --show-encryption --password=pw " + Quote(path_));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("R = 3"), std::string::npos) << check.output;
}

TEST_F(ProtectedFile, FileIdentifierFollowsTheClock) {
    TPDFEnvironment later = FixedEnvironment();
    // This environment differs from FixedEnvironment only in its clock.
    later.Clock = [] { return TPDFDateTime{2024, 3, 5, 14, 7, 9, 124, 2}; };
    std::string ids[2];
    for (int i = 0; i < 2; ++i) {
        TPDFDocument doc(i == 0 ? FixedEnvironment() : later);
        doc.SetFileName(path_.string());
        doc.BeginDoc();
        // Only the identifier is needed, so the document is aborted rather than ended.
        ids[i] = doc.FileID();
        doc.Abort();
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(ids[0].size(), 32u);
    // The identifier is the digest of the file name and the time.
    EXPECT_EQ(ids[0], md5result(path_.string() + "Tue 05-03-2024 14:07:09.123"));
}

}  // namespace
}  // namespace sg
