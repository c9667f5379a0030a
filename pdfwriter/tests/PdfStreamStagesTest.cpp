// The stages a stream's bytes pass on their way into the file, alone and chained.

#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/streams/Flate.h"
#include "pdfwriter/streams/TFlateStage.h"
#include "pdfwriter/streams/TMemoryStage.h"
#include "pdfwriter/streams/TPDFOutputFile.h"
#include "pdfwriter/streams/TPDFSecurity.h"
#include "pdfwriter/streams/TPDFStreamWriter.h"
#include "pdfwriter/streams/TRC4Stage.h"
#include "pdfwriter/tests/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>

namespace sg {
namespace {

using test::FixedEnvironment;
using test::PdfErrorOf;
using test::Quote;
using test::ReadFile;
using test::RunTool;
using test::ScratchFolder;

using TBytes = std::vector<std::uint8_t>;

// Text-like bytes: compressible, but not so much that the output fits one piece.
TBytes Sample(std::size_t size, unsigned seed) {
    // Each byte is one of 40 symbols, '0' through 'W'.
    std::mt19937 random(seed);
    TBytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>('0' + random() % 40);
    return bytes;
}

// Remembers what reaches the end of a chain, and how.
class TRecorder final : public IPDFStreamStage {
public:
    void Write(const void* data, std::size_t length) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        Bytes.insert(Bytes.end(), bytes, bytes + length);
        // Keeping the largest piece shows whether a stage hands data on in bounded chunks.
        LargestPiece = std::max(LargestPiece, length);
    }
    // This counts the calls so a test can check that Finish reaches the end exactly once.
    void Finish() override { ++Finished; }

    TBytes Bytes;
    std::size_t LargestPiece = 0;
    int Finished = 0;
};

// Feeds the bytes to the stage in pieces of `piece` bytes (0: all at once), then finishes it.
void Feed(IPDFStreamStage& stage, const TBytes& bytes, std::size_t piece) {
    // Empty input writes nothing and only calls Finish.
    if (piece == 0) piece = bytes.size();
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        stage.Write(bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    stage.Finish();
}

TBytes Inflate(const TBytes& packed, std::size_t expected) {
    // The buffer has one byte more than expected, so surplus output shows up as a failure and a
    // size mismatch instead of being cut off silently.
    TBytes out(expected + 1);
    z_stream stream{};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

TEST(FlateStage, AnyPiecesGiveZlibsOneShotBytes) {
    const TBytes data = Sample(600 * 1000, 1);
    for (int level : {Z_DEFAULT_COMPRESSION, Z_BEST_COMPRESSION}) {
        // zlib's own one-call compression is the reference.
        uLongf size = compressBound(data.size());
        TBytes reference(size);
        ASSERT_EQ(compress2(reference.data(), &size, data.data(), data.size(), level), Z_OK);
        reference.resize(size);
        // Sizes 1 and 7 cut the input into tiny pieces. 65536 + 13 is larger than one 64 KiB
        // piece, so the stage has to split it.
        for (std::size_t piece :
             {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{65536 + 13}}) {
            TRecorder out;
            TFlateStage flate(out, level);
            Feed(flate, data, piece);
            // The stage's output must be byte for byte what compress2 makes at the same level,
            // whatever the piece size.
            EXPECT_EQ(out.Bytes, reference) << "level " << level << ", pieces of " << piece;
            EXPECT_EQ(out.Finished, 1);
            EXPECT_LE(out.LargestPiece, 64u * 1024);  // handed on as it comes, not gathered
        }
        EXPECT_EQ(Inflate(reference, data.size()), data);
    }
    // Compressing no bytes must still make a complete stream that inflates to nothing.
    EXPECT_EQ(Inflate(FlateCompress(nullptr, 0), 0), TBytes{});
}

TEST(FlateStage, TakesNothingAfterFinish) {
    TRecorder out;
    TFlateStage flate(out);
    flate.Write("abc", 3);
    flate.Finish();
    // A second Finish is not passed on, and any Write after Finish throws.
    flate.Finish();
    EXPECT_EQ(out.Finished, 1);
    EXPECT_EQ(PdfErrorOf([&] { flate.Write("d", 1); }), "Stream already finished");
    EXPECT_EQ(Inflate(out.Bytes, 3), (TBytes{'a', 'b', 'c'}));
}

TEST(RC4Stage, PiecesRunOneKeyStreamLikeOpenSsl) {
    const TBytes key = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    TRC4State start;
    RC4Init(start, key.data(), key.size());
    const TBytes data = Sample(200 * 1000, 2);
    TBytes whole(data.size());
    // The expected text comes from a copy, so start stays at the state just after key setup, ready
    // for each new stage.
    TRC4State state = start;
    RC4Crypt(state, data.data(), whole.data(), data.size());
    for (std::size_t piece : {std::size_t{1}, std::size_t{333}, std::size_t{70000}, std::size_t{0}}) {
        TRecorder out;
        TRC4Stage cipher(out, start);
        Feed(cipher, data, piece);
        EXPECT_EQ(out.Bytes, whole) << "pieces of " << piece;
        EXPECT_EQ(out.Finished, 1);
    }

    SG_REQUIRE_TOOL("openssl");
    ScratchFolder dir("rc4");
    test::WriteBytes(dir.Root() / "plain", data);
    const auto result = RunTool(
        "openssl enc -rc4 -nosalt -provider legacy -provider default"
        " -K 00112233445566778899AABBCCDDEEFF -in " +
        Quote(dir.Root() / "plain") + " -out " + Quote(dir.Root() / "encrypted"));
    // OpenSSL builds without RC4, even with the legacy provider, skip the comparison instead of
    // failing.
    if (result.status != 0) GTEST_SKIP() << "this OpenSSL has no RC4: " << result.output;
    EXPECT_EQ(test::ReadBytes(dir.Root() / "encrypted"), whole);
}

// The bytes between a stream's dictionary and "endobj", written through the writer in pieces.
std::string WrittenStream(const TPDFSecurity* security, int objectNumber, const TBytes& data, std::size_t piece) {
    ScratchFolder dir("stream");
    const auto path = dir.Root() / "stream.bin";
    TPDFOutputFile file(path.string());
    TPDFStreamWriter stream(file, security, objectNumber);
    for (std::size_t at = 0; at < data.size(); at += piece) {
        stream.Write(data.data() + at, std::min(piece, data.size() - at));
    }
    stream.Close();
    // A second Close must do nothing, and a Write after Close must throw.
    stream.Close();  // once is enough
    EXPECT_EQ(PdfErrorOf([&] { stream.Write("x", 1); }), "Stream already finished");
    // The file is committed before it is read back.
    file.Commit();
    return ReadFile(path);
}

TEST(PDFStreamWriter, WritesTheObjectsCipherTextBetweenTheKeywords) {
    const TBytes data = Sample(150 * 1000, 3);
    const std::string plain(data.begin(), data.end());
    TMD5Digest fileId{};
    fileId[0] = 7;
    const TPDFSecurity short40(TPDFKeyLength::kl40, "u", "o", -64, fileId);
    const TPDFSecurity long128(TPDFKeyLength::kl128, "u", "o", -3904, fileId);
    // A null security writes the bytes in clear. The two others encrypt with keys derived for
    // object 12, so the expected text goes through EncryptString with that same number.
    for (const TPDFSecurity* security : {static_cast<const TPDFSecurity*>(nullptr), &short40, &long128}) {
        std::string expected = plain;
        if (security != nullptr) security->EncryptString(12, expected);
        // Pieces of 5, of 70000 and of the whole stream must all frame identical bytes between
        // "stream\r\n" and "\r\nendstream\r\n".
        for (std::size_t piece : {std::size_t{5}, std::size_t{70000}, data.size()}) {
            EXPECT_EQ(WrittenStream(security, 12, data, piece), "stream\r\n" + expected + "\r\nendstream\r\n")
                << (security ? "protected" : "clear") << ", pieces of " << piece;
        }
    }
}

// A long compressed page in a protected file: deflated, encrypted and written, it reads back
// through an outside reader as the very content the page drew.
TEST(PDFStreamWriter, LongCompressedProtectedPageReadsBack) {
    SG_REQUIRE_TOOL("qpdf");
    ScratchFolder dir("bigpage");
    const auto path = dir.Root() / "out.pdf";
    TPDFDocument doc(FixedEnvironment());
    doc.SetFileName(path.string());
    doc.SetCompression(TCompressionType::ctFlate);
    doc.SetProtectionKeyLength(TPDFKeyLength::kl128);
    doc.SetUserPassword("pw");
    doc.SetProtectionEnabled(true);
    doc.BeginDoc();
    std::mt19937 random(4);
    // 20000 rectangles push the content past 200 KiB, so it crosses the compressing and encrypting
    // stages in many pieces.
    for (int i = 0; i < 20000; ++i) {
        doc.CurrentPage()->Rectangle(static_cast<int>(random() % 500), static_cast<int>(random() % 700),
                                     static_cast<int>(random() % 90), static_cast<int>(random() % 90));
    }
    const std::string content = doc.CurrentPage()->Content().Text();
    ASSERT_GT(content.size(), 200u * 1024);
    doc.EndDoc();
    const auto check = RunTool("qpdf --check --password=pw " + Quote(path));
    EXPECT_EQ(check.status, 0) << check.output;
    std::smatch contents;
    const std::string pdf = ReadFile(path);
    // The page's content stream is found by its object number in /Contents, so qpdf can show that
    // object decrypted and inflated.
    ASSERT_TRUE(std::regex_search(pdf, contents, std::regex("/Contents \\[([0-9]+) 0 R\\]")));
    const auto shown =
        RunTool("qpdf --password=pw --show-object=" + contents[1].str() + " --filtered-stream-data " + Quote(path));
    // The stream read back is expected to hold the drawn content followed by a closing "Q\r\n".
    EXPECT_EQ(shown.output.size(), content.size() + std::string("Q\r\n").size());
    EXPECT_EQ(shown.output.substr(0, content.size()), content);
}

}  // namespace
}  // namespace sg
