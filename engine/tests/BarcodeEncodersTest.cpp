#include "engine/pictures/BarcodeEncoders.h"

#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest.h>

#include <string>

namespace sg {
namespace {

using enum TBarcodeType;

bool HaveZint() { return test::RunCommand("command -v zint 2>/dev/null").find("zint") != std::string::npos; }

// The first row of zint's module dump as "1" and "0", without the padding after the last bar.
std::string ZintRow(const std::string& options, const std::string& data) {
    const std::string dump = test::RunCommand("zint " + options + " --dump -d '" + data + "' 2>&1");
    std::string bits;
    for (const char c : dump.substr(0, dump.find('\n'))) {
        if (c == ' ') continue;
        const int v = c <= '9' ? c - '0' : c - 'A' + 10;
        if (v < 0 || v > 15) return "zint: " + dump;
        for (int b = 3; b >= 0; --b) bits += ((v >> b) & 1) != 0 ? '1' : '0';
    }
    return bits.substr(0, bits.find_last_of('1') + 1);
}

struct ZintCase {
    TBarcodeType type;
    const char* data;
    bool check;
    const char* zintOptions;
    int ratio;  // zint's wide-to-narrow ratio for the two-width codes
};

// Module patterns against an independent encoder: every symbology zint can draw the same way.
// (zint's Code 128 picks its subsets by itself; the forced subsets have their own test below.)
const ZintCase kZintCases[] = {
    {bcCode_2_5_industrial, "1234567", false, "-b 7", 3},
    {bcCode_2_5_matrix, "1234567", false, "-b 2", 3},
    {bcCode_2_5_interleaved, "123456", false, "-b 3", 3},
    {bcCode_2_5_interleaved, "12345", true, "-b 3 --vers=1", 3},
    {bcCodeMSI, "8052", false, "-b 47", 2},
    {bcCodeMSI, "80523", true, "-b 47 --vers=1", 2},
    {bcCode39, "CODE-39 $/+%", false, "-b 8", 2},
    {bcCode39, "ABC123", true, "-b 8 --vers=1", 2},
    {bcCode39Extended, "Ab:c{}", false, "-b 9", 2},
    {bcCode93, "TEST93", false, "-b 25", 1},
    {bcCode93Extended, "Test93-ok", false, "-b 25", 1},
    {bcCodeCodabar, "A40156B", false, "-b 18", 2},
    {bcCodeCodabar, "A40156B", true, "-b 18 --vers=1", 2},
    {bcCodeEAN13, "400638133393", false, "-b 13", 1},
    {bcCodeEAN8, "9638507", false, "-b 13", 1},
    {bcCodeUPC_A, "03600029145", false, "-b 34", 1},
    {bcCodeUPC_E0, "0123456", false, "-b 37", 1},
    {bcCodeUPC_E1, "1123456", false, "-b 37", 1},
    {bcCodeUPC_Supp2, "53", false, "-b 13", 1},
    {bcCodeUPC_Supp5, "52495", false, "-b 13", 1},
    {bcCode128B, "Code 128b", false, "-b 60", 1},
};

TEST(BarcodeEncoders, MatchZintModulePatterns) {
    if (!HaveZint()) SG_SKIP_MISSING_TOOL() << "zint is not installed";
    for (const ZintCase& c : kZintCases) {
        const TBarcodeSymbol symbol = EncodeBarcode(c.type, c.data, c.check);
        std::string ours = ModulePattern(symbol, c.ratio);
        EXPECT_EQ(ours, ZintRow(c.zintOptions, c.data)) << BarcodeTypeName(c.type) << " " << c.data;
    }
}

// POSTNET has no width classes but tall and short bars: zint's first row holds the tall ones.
TEST(BarcodeEncoders, PostNetTallBarsMatchZint) {
    if (!HaveZint()) SG_SKIP_MISSING_TOOL() << "zint is not installed";
    for (const char* data : {"12345", "555551237", "01234567890"}) {
        std::string tall;
        for (const TBarElement& e : EncodeBarcode(bcCodePostNet, data, true).Elements) {
            tall += e.Bar && !e.Short ? '1' : '0';
        }
        EXPECT_EQ(tall.substr(0, tall.find_last_of('1') + 1), ZintRow("-b 40", data)) << data;
    }
}

// The forced Code 128 subsets show in the start symbol and in how the data is cut into symbols:
// subset C packs two digits into one symbol, A and B one character each; EAN-128 puts FNC1
// after the start.
TEST(BarcodeEncoders, ForcedCode128Subsets) {
    const auto symbols = [](TBarcodeType type, const char* data) {
        const std::string bits = ModulePattern(EncodeBarcode(type, data, false), 1);
        return (bits.size() - 13) / 11;  // symbols before the stop
    };
    const auto start = [](TBarcodeType type, const char* data) {
        return ModulePattern(EncodeBarcode(type, data, false), 1).substr(0, 11);
    };
    EXPECT_EQ(start(bcCode128A, "1234"), "11010000100");  // start A
    EXPECT_EQ(start(bcCode128B, "1234"), "11010010000");  // start B
    EXPECT_EQ(start(bcCode128C, "1234"), "11010011100");  // start C
    EXPECT_EQ(symbols(bcCode128A, "1234"), 1u + 4 + 1);   // start, four characters, check
    EXPECT_EQ(symbols(bcCode128C, "1234"), 1u + 2 + 1);
    EXPECT_EQ(symbols(bcCodeEAN128C, "1234"), 1u + 1 + 2 + 1);
    EXPECT_EQ(ModulePattern(EncodeBarcode(bcCodeEAN128B, "AB", false), 1).substr(11, 11), "11110101110");  // FNC1
    // A control character exists in subset A only.
    EXPECT_NO_THROW(EncodeBarcode(bcCode128A, "A\tB", false));
    EXPECT_THROW(EncodeBarcode(bcCode128B, "A\tB", false), BarcodeError);
    EXPECT_THROW(EncodeBarcode(bcCode128A, "abc", false), BarcodeError);
}

TEST(BarcodeEncoders, TypeWordsInTheirOrder) {
    const std::pair<const char*, TBarcodeType> cases[] = {
        {"EAN128C", bcCodeEAN128C},
        {"EAN128B", bcCodeEAN128B},
        {"EAN128A", bcCodeEAN128A},
        {"EAN8", bcCodeEAN8},
        {"EAN13", bcCodeEAN13},
        {"39EXTENDED", bcCode39Extended},
        {"CODE39", bcCode39},
        {"93EXTENDED", bcCode93Extended},
        {"93", bcCode93},
        {"128A", bcCode128A},
        {"128B", bcCode128B},
        {"128C", bcCode128C},
        {"INTERLEAVED", bcCode_2_5_interleaved},
        {"INDUSTRIAL", bcCode_2_5_industrial},
        {"MSI", bcCodeMSI},
        {"POSTNET", bcCodePostNet},
        {"CODABAR", bcCodeCodabar},
        {"UPC_A", bcCodeUPC_A},
        {"UPC_E0", bcCodeUPC_E0},
        {"UPC_E1", bcCodeUPC_E1},
        {"UPC_SUPP2", bcCodeUPC_Supp2},
        {"UPC_SUPP5", bcCodeUPC_Supp5},
        {"CODE", bcCode_2_5_matrix},
        {"CODE128", bcCode_2_5_matrix},
        {"", bcCodeEAN13},
        {"QR", bcCodeEAN13},
    };
    for (const auto& [words, type] : cases) EXPECT_EQ(BarcodeTypeFromWords(words), type) << words;
}

// What a symbology cannot encode is an error naming the data, never a wrong symbol.
TEST(BarcodeEncoders, RefuseWhatTheyCannotEncode) {
    const std::pair<TBarcodeType, const char*> cases[] = {
        {bcCodeEAN13, "40063813339A"},
        {bcCodeEAN13, "4006381333932"},  // letter; wrong check digit
        {bcCodeEAN13, "123"},
        {bcCodeEAN8, "123456789"},
        {bcCodeUPC_E0, "1123456"},
        {bcCodeUPC_E1, "12345"},
        {bcCode128C, "123"},
        {bcCode128C, "12a4"},
        {bcCode_2_5_interleaved, "12345"},
        {bcCode_2_5_matrix, "12A"},
        {bcCode39, "abc"},
        {bcCode39, "A*B"},
        {bcCode93, "abc"},
        {bcCodeMSI, "12-3"},
        {bcCodePostNet, "ABC"},
        {bcCodeCodabar, "A12B34B"},
        {bcCodeUPC_Supp2, "123"},
        {bcCodeUPC_Supp5, "1234"},
        {bcCode39Extended, "\xE9"},
        {bcCodeEAN13, ""},
    };
    for (const auto& [type, data] : cases) {
        EXPECT_THROW(EncodeBarcode(type, data, false), BarcodeError) << BarcodeTypeName(type) << " [" << data << "]";
    }
    EXPECT_THROW(EncodeBarcode(bcCode128B, std::string(300, 'A'), false), BarcodeError);
    // Full-length EAN data with the right check digit is taken as it is.
    EXPECT_EQ(EncodeBarcode(bcCodeEAN13, "4006381333931", false).Text, "4006381333931");
    EXPECT_EQ(EncodeBarcode(bcCodeEAN13, "400638133393", false).Text, "4006381333931");
}

}  // namespace
}  // namespace sg
