#include "InternalPdfJob.h"
#include "OutputTestParts.h"
#include "engine/IPdfDelivery.h"
#include "engine/PrintSpoolFile.h"
#include "engine/TPrintEngineAssembly.h"
#include "engine/TPrintObject.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

namespace sg {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

const char* const kLiberation = "/usr/share/fonts/truetype/liberation2";

bool Have(const char* tool) {
    return test::RunCommand(std::string("command -v ") + tool + " 2>/dev/null").find(tool) != std::string::npos;
}

// Print data through the internal PDF writer, and what outside tools read back from it.
class StampPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kLiberation)) GTEST_SKIP() << "no Liberation fonts";
        test::SetUpInternalPdfJob(job, codes, path, (dir / "").parent_path());
        job.OnError = [this](const std::string& message, const std::exception*) { errors += message + "\n"; };
        path.FileSpec = "*.*";
        path.CodePage = 852;
    }

    // The PDF made of data; empty when the job failed.
    std::string PrintToPdf(const std::string& data) {
        const fs::path spool = dir / "STAMPS.TXT";
        test::WriteBytes(spool, data);
        test::FakePrinterSystem printers;
        TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(),
                                    {.defaultCharset = 238, .systemFonts = false, .fontDirs = {kLiberation}});
        if (!PrintSpoolFile(job, spool.string(), &path, false)) return {};
        for (const auto& entry : fs::directory_iterator(dir / "pdf")) return entry.path().string();
        return {};
    }

    // What zbarimg reads on each page, one line a symbol, "type:data".
    // binary: the bytes of QR codes as they are, without a guess at their character set.
    std::vector<std::string> DecodePages(const std::string& pdf, int pages, bool binary = false) {
        std::vector<std::string> found;
        test::RunCommand("pdftoppm -r 300 -gray -png '" + pdf + "' '" + (dir / "p").string() + "'");
        for (int i = 1; i <= pages; ++i) {
            std::string name = (dir / "p").string() + "-" + (pages >= 10 && i < 10 ? "0" : "") + std::to_string(i);
            found.push_back(
                test::RunCommand(std::string("zbarimg -q --raw --nodbus -Sean2.enable -Sean5.enable -Supca.enable ") +
                                 (binary ? "-Sbinary " : "") + "'" + name + ".png' 2>/dev/null"));
        }
        return found;
    }

    test::TempDir dir;
    ScriptedEngineHost host;
    TPrintObject job{host};
    TCodeList codes;
    TPathRec path;
    std::string errors;
};

std::string Barcode(const std::string& fields) { return "\x1b{BARCODE\x01" + fields + "}"; }

struct DecodeCase {
    const char* fields;   // the bar-code command's parameter text
    const char* decoded;  // what zbarimg reads
};

// Every symbology zbar reads, printed and read back; the others are compared with zint by
// module pattern (BarcodeEncodersTest).
const DecodeCase kDecodeCases[] = {
    {"4006381333931;EAN13;;;CODE", "4006381333931"},
    {"9638507;EAN8", "96385074"},
    {"03600029145;UPC_A;;;CODE OUT", "036000291452"},
    {"0123456;UPC_E0", "012345000065"},
    {"CODE-39 OK;39;;;CHECK", "CODE-39 OKL"},
    {"ABC12;39EXTENDED", "ABC12"},
    {"TEST93;93", "TEST93"},
    {"Test-93ext;93EXTENDED", "Test-93ext"},
    {"HI 128A;128A", "HI 128A"},
    {"Code 128b;128B", "Code 128b"},
    {"12345678;128C", "12345678"},
    {"123456789;INTERLEAVED;;;CHECK", "1234567895"},
    {"A40156B;CODABAR", "A40156B"},
    {"0101234567890128;EAN128C", "0101234567890128"},
    {"ABC123;EAN128B", "ABC123"},
    {"12345678;EAN128A", "12345678"},
    {"4006381333931;EAN13;40;15;;20;30;90", "4006381333931"},
    {"Code 128b;128B;60;10;TYPE CODE OUT;20;30;180", "Code 128b"},
};

TEST_F(StampPrintTest, BarcodesDecodeFromTheRenderedPdf) {
    if (!Have("zbarimg") || !Have("pdftoppm")) GTEST_SKIP() << "zbarimg or pdftoppm missing";
    std::string data;
    for (const DecodeCase& c : kDecodeCases) data += Barcode(c.fields) + "\f";
    const std::string pdf = PrintToPdf(data);
    ASSERT_FALSE(pdf.empty()) << errors << test::HostErrors(host);
    EXPECT_EQ(errors, "");
    const auto found = DecodePages(pdf, static_cast<int>(std::size(kDecodeCases)));
    for (std::size_t i = 0; i < std::size(kDecodeCases); ++i) {
        EXPECT_EQ(found[i], std::string(kDecodeCases[i].decoded) + "\n") << kDecodeCases[i].fields;
    }
}

std::string QRCode(const std::string& utf8Fields) {
    return "\x1b{QRCODE\x01" + test::RunCommand("printf '%s' '" + utf8Fields + "' | iconv -f UTF-8 -t CP852") + "}";
}

// Each encoding word gives a code that reads back as the text, Czech letters included: the
// default goes to UTF-8 where ISO 8859-1 has no place for them. A forced mode the data does not
// fit is the job's error, and the rest of the data prints.
TEST_F(StampPrintTest, QRCodesDecodeInEveryEncoding) {
    if (!Have("zbarimg") || !Have("pdftoppm") || !Have("iconv")) GTEST_SKIP() << "zbarimg, pdftoppm or iconv missing";
    // The fields (UTF-8 here, CP852 in the data) and the bytes the code carries.
    const std::pair<const char*, const char*> cases[] = {
        {"Příliš žluťoučký kůň\t\t25", "Příliš žluťoučký kůň"},
        {"Žluťoučký\tUTF8NOBOM\t25\t10\t10\tPlatba", "Žluťoučký"},
        {"Žluťoučký kůň\tUTF8\t25\t10\t10", "\xEF\xBB\xBFŽluťoučký kůň"},
        {"Ábsolútní Ä\tISO88591\t25", "\xC1\x62sol\xFAtn\xED \xC4"},
        {"Ábsolútní Ä\t\t25", "\xC1\x62sol\xFAtn\xED \xC4"},
        {"0123456789\tNUMERIC\t25", "0123456789"},
        {"ABC-123 $%\tALPHANUMERIC", "ABC-123 $%"},
        {"SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*CC:CZK",
         "SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*CC:CZK"},
    };
    std::string data;
    for (const auto& [fields, text] : cases) data += QRCode(fields) + "\f";
    data += QRCode("12AB\tNUMERIC") + QRCode("abc\tALPHANUMERIC") + QRCode("Žluť\tISO88591") + QRCode("") +
            QRCode(std::string(8000, '7')) + "konec\r\n";
    const std::string pdf = PrintToPdf(data);
    ASSERT_FALSE(pdf.empty()) << errors << test::HostErrors(host);
    const auto found = DecodePages(pdf, static_cast<int>(std::size(cases)) + 1, true);
    for (std::size_t i = 0; i < std::size(cases); ++i) { EXPECT_EQ(found[i], cases[i].second) << cases[i].first; }
    EXPECT_EQ(found.back(), "");
    EXPECT_THAT(test::RunCommand("pdftotext -f 9 -l 9 '" + pdf + "' -"), HasSubstr("konec"));
    const std::string utf8Errors = test::RunCommand("printf '%s' '" + errors + "' | iconv -f CP1250 -t UTF-8");
    EXPECT_THAT(utf8Errors, HasSubstr("[12AB] QR kódu nelze zakódovat v číselném"));
    EXPECT_THAT(utf8Errors, HasSubstr("[abc] QR kódu nelze zakódovat v alfanumerickém"));
    EXPECT_THAT(utf8Errors, HasSubstr("[Žluť] QR kódu nelze zakódovat v kódování ISO 8859-1"));
    EXPECT_THAT(utf8Errors, HasSubstr("Prázdný text nelze zakódovat QR kódem"));
    EXPECT_THAT(utf8Errors, HasSubstr("QR kódu je příliš dlouhý"));
}

}  // namespace
}  // namespace sg
