/*
 * Tests the writer's small helpers: number text from FormatFloat and WrittenFloat, hex digits,
 * MD5, RC4, and the escaping of PDF literal and text strings. Most cases compare with fixed
 * expected text. Some also compare with openssl, and those skip that part when the tool is
 * missing. The locale test builds its own decimal-comma locale with CommaLocale, so it can show
 * that number text does not follow the process locale.
 */
#include "pdfwriter/NumberFormat.h"
#include "pdfwriter/PDFLiteral.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/streams/Md5.h"
#include "pdfwriter/streams/Rc4.h"
#include "pdfwriter/tests/PdfTestSupport.h"
#include "testsupport/ScopedEnv.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace sg {
namespace {

using test::RunTool;
using test::ScratchFolder;

TEST(NumberFormat, ShortAndLongPictures) {
    struct Case {
        double value;
        bool longForm;
        const char* text;
    };
    // The short form keeps two decimals and the long form five, rounding half away from zero on
    // the decimal text: 2.675 gives 2.68 even though the stored double lies just below 2.675.
    // Trailing zeros are dropped, and a value that rounds to zero prints "0", never "-0".
    // Magnitudes are clamped to 10^12, so 1e13 and -1e300 come out as ±1000000000000.
    const Case cases[] = {
        {2.5, false, "2.5"},
        {3, false, "3"},
        {0.123456, true, "0.12346"},
        {0.123456, false, "0.12"},
        {2.675, false, "2.68"},
        {1.005, false, "1.01"},
        {0.285, false, "0.29"},
        {-2.675, false, "-2.68"},
        {0.125, false, "0.13"},
        {-0.125, false, "-0.13"},
        {0.005, false, "0.01"},
        {0.00499, false, "0"},
        {1.0 / 3, false, "0.33"},
        {2.0 / 3, true, "0.66667"},
        {822, false, "822"},
        {827.0000001, false, "827"},
        {-0.001, false, "0"},
        {-0.0, false, "0"},
        {-1e-9, true, "0"},
        {0.000005, true, "0.00001"},
        {1234567.891, false, "1234567.89"},
        {99.995, false, "100"},
        {-99.995, false, "-100"},
        {0.1, true, "0.1"},
        {1e13, false, "1000000000000"},
        {-1e300, false, "-1000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.value, c.longForm), c.text) << c.value;
}

TEST(NumberFormat, NeverWritesInfinityOrNaN) {
    // Infinities and NaN come out as "0" in either form.
    EXPECT_EQ(FormatFloat(std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(FormatFloat(-std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(FormatFloat(std::numeric_limits<double>::quiet_NaN(), true), "0");
}

// LC_NUMERIC of a locale with a decimal comma, as a Czech desktop has it, for as long as it lives.
// It makes the locale itself (localedef, from a source of a few lines and the ASCII charmap of the
// "locales" package) in a folder of its own, so that the test does not depend on the locales the
// machine happens to have generated. Ok() tells whether the comma is in force.
class CommaLocale {
public:
    CommaLocale() {
        // The locale source only defines LC_NUMERIC. Its decimal point is a comma.
        std::ofstream(folder / "comma.src") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                               "grouping 3;3\nEND LC_NUMERIC\n";
        // Exit status 1: the categories left out are only warned about.
        output =
            test::RunTool("localedef -c -i '" + folder / "comma.src" + "' -f ANSI_X3.4-1968 '" + folder / "comma" + "'")
                .output;
        // The name is copied at once because a later setlocale call may overwrite the string it
        // returned.
        if (const char* old = std::setlocale(LC_NUMERIC, nullptr)) saved = old;
        // If the locale cannot be set, ok stays false, and the test fails showing what localedef
        // printed.
        if (std::setlocale(LC_NUMERIC, "comma") == nullptr) return;
        char shown[8];
        // The locale name being accepted is not enough; the comma has to show up in printf's
        // output.
        std::snprintf(shown, sizeof shown, "%g", 2.5);
        ok = std::string(shown) == "2,5";
    }
    // The body puts the old locale back first. Only after that do the members go: LOCPATH is
    // restored, then the folder is removed.
    ~CommaLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Ok() const { return ok; }
    std::string output;  // what localedef said

private:
    // folder must be declared before path, since path is built from folder.Path(). Declaration
    // order is also what makes LOCPATH point at the new locale before setlocale runs.
    test::ScratchFolder folder{"comma-locale"};
    test::ScopedEnv path{"LOCPATH", folder.Path()};
    // Stays "C" if querying the locale returned null.
    std::string saved = "C";
    bool ok = false;
};

TEST(NumberFormat, IgnoresTheProcessLocale) {
    if (!test::ToolExists("localedef") || !std::filesystem::exists("/usr/share/i18n/charmaps/ANSI_X3.4-1968.gz"))
        SG_SKIP_MISSING_TOOL() << "localedef or the charmaps of the locales package are not installed";
    const CommaLocale comma;
    ASSERT_TRUE(comma.Ok()) << comma.output;
    EXPECT_EQ(FormatFloat(2.5), "2.5");
    EXPECT_EQ(FormatFloat(0.123456, true), "0.12346");
    EXPECT_EQ(FormatFloat(-1234.5), "-1234.5");
}

TEST(NumberFormat, AgreesWithDecimalRoundingOverManyValues) {
    // Reference: round the exact decimal text of the value's shortest form, half away from zero.
    std::mt19937 random(7);
    // The name aside, the draws are thousandths, within ±10,000.000.
    std::uniform_int_distribution<long long> cents(-10'000'000, 10'000'000);
    for (int i = 0; i < 20000; ++i) {
        const long long thousandths = cents(random);
        const double value = static_cast<double>(thousandths) / 1000.0;
        long long magnitude = std::llabs(thousandths);
        // The rounding works on the integer magnitude, half up. For -2675: 2675 / 10 = 267, and
        // the last digit is 5, so the result is 268 hundredths.
        long long hundredths = magnitude / 10 + (magnitude % 10 >= 5 ? 1 : 0);
        std::string expected = std::to_string(hundredths / 100);
        // The fraction is padded to two digits and its trailing zeros are cut. 250 hundredths
        // becomes "2" plus "50" cut to "5", giving "2.5".
        if (hundredths % 100 != 0) {
            char frac[4];
            std::snprintf(frac, sizeof frac, "%02lld", hundredths % 100);
            std::string f = frac;
            while (f.back() == '0') f.pop_back();
            expected += "." + f;
        }
        // The minus sign is added only when the rounded value is not zero, so -4 thousandths gives
        // "0".
        if (thousandths < 0 && hundredths != 0) expected = "-" + expected;
        ASSERT_EQ(FormatFloat(value), expected) << thousandths << "/1000";
    }
}

// What a reader parses from the written text, bit for bit: the sign of zero, both forms, halves,
// every magnitude up to the clamp (past 2^53 scaled units too), and what is never written.
TEST(NumberFormat, WrittenFloatIsWhatTheTextReadsBackAs) {
    // from_chars does not depend on the locale, and it leaves parsed at 0 when the text does not
    // parse. So WrittenFloat must match exactly what a reader gets from the text; for -0.0,
    // written as "0", that is +0.0.
    const auto readBack = [](double value, bool longForm) {
        const std::string text = FormatFloat(value, longForm);
        double parsed = 0;
        std::from_chars(text.data(), text.data() + text.size(), parsed);
        return parsed;
    };
    std::vector<double> values = {0.0,
                                  -0.0,
                                  -1e-9,
                                  0.125,
                                  -0.125,
                                  2.675,
                                  99.995,
                                  1.0 / 3,
                                  -2.0 / 3,
                                  6.75,
                                  813.25,
                                  9.1e10,
                                  -9.1e10,
                                  1e12,
                                  1e13,
                                  -1e300,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    // i % 14 - 3 runs through the exponents -3 to 10, so magnitudes span from 0.001 up to about
    // 10^10.
    for (int i = 0; i < 20000; ++i) values.push_back(unit(random) * std::pow(10.0, i % 14 - 3));
    for (const double value : values) {
        for (const bool longForm : {false, true}) {
            const double expected = readBack(value, longForm);
            const double written = WrittenFloat(value, longForm);
            // The check compares bit patterns rather than values, so that the sign of zero counts
            // and NaN is not treated as equal to everything.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(written), std::bit_cast<std::uint64_t>(expected))
                << value << (longForm ? " long" : " short");
        }
    }
}

TEST(Hex, UpperCaseDigits) {
    // Hex digits are upper case and fixed width: four for a word, two for a byte.
    EXPECT_EQ(WordToHex(65), "0041");
    EXPECT_EQ(WordToHex(0xBEEF), "BEEF");
    EXPECT_EQ(ByteToHex(255), "FF");
    EXPECT_EQ(ByteToHex(10), "0A");
}

TEST(Md5, KnownVectorsInLowerCase) {
    struct Case {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // md5result gives the digest as 32 lower-case hex digits.
    for (const Case& c : cases) EXPECT_EQ(md5result(c.text), c.digest) << c.text;
}

TEST(Md5, PiecewiseUpdatesMatchOpenSsl) {
    std::string data(100000, '\0');
    std::mt19937 random(3);
    for (char& c : data) c = static_cast<char>(random());
    // Feed it in uneven pieces that cross block boundaries.
    TMD5Context context;
    MD5Init(context);
    // The piece sizes follow step*3 % 257 + 1: 1, 4, 13, 40, 121, 107, 65 and so on. They stay
    // between 1 and 257 bytes and fall across 64-byte block boundaries.
    for (std::size_t pos = 0, step = 1; pos < data.size(); pos += step, step = step * 3 % 257 + 1) {
        // min trims the last piece to the bytes that are left.
        MD5Update(context, data.data() + pos, std::min(step, data.size() - pos));
    }
    TMD5Digest digest;
    MD5Final(context, digest);
    EXPECT_EQ(DigestToStr(digest), md5result(data));

    // The in-process comparison above has already run by this point. Only the openssl comparison
    // depends on the tool.
    SG_REQUIRE_TOOL("openssl");
    ScratchFolder dir("md5");
    test::WriteBytes(dir.Root() / "data", std::vector<std::uint8_t>(data.begin(), data.end()));
    const auto result = RunTool("openssl md5 -r " + test::Quote(dir.Root() / "data"));
    ASSERT_EQ(result.status, 0) << result.output;
    // With -r, openssl prints the digest first, so its first 32 characters are compared.
    EXPECT_EQ(result.output.substr(0, 32), DigestToStr(digest));
}

// Encrypts text with a fresh key schedule and returns it as upper-case hex.
std::string Rc4Hex(const std::string& key, const std::string& text) {
    TRC4State state;
    RC4Init(state, reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
    std::string out(text.size(), '\0');
    RC4Crypt(state, reinterpret_cast<const std::uint8_t*>(text.data()), reinterpret_cast<std::uint8_t*>(out.data()),
             text.size());
    std::string hex;
    for (char c : out) hex += ByteToHex(static_cast<std::uint8_t>(c));
    return hex;
}

TEST(Rc4, KnownVectors) {
    EXPECT_EQ(Rc4Hex("Key", "Plaintext"), "BBF316E8D940AF0AD3");
    EXPECT_EQ(Rc4Hex("Wiki", "pedia"), "1021BF0420");
    EXPECT_EQ(Rc4Hex("Secret", "Attack at dawn"), "459448701A190F4FA514250A38D4");
}

TEST(Rc4, SeveralCallsContinueOneKeyStream) {
    const std::string key = "0123456789abcdef";
    std::string text(1000, 'x');
    const std::string whole = Rc4Hex(key, text);
    TRC4State state;
    RC4Init(state, reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
    auto* bytes = reinterpret_cast<std::uint8_t*>(text.data());
    // These three calls in place cover 7 + 600 + 393 = 1000 bytes. The state carries the key
    // stream's position from one call to the next, so the result must match one single call.
    RC4Crypt(state, bytes, bytes, 7);
    RC4Crypt(state, bytes + 7, bytes + 7, 600);
    RC4Crypt(state, bytes + 607, bytes + 607, 393);
    std::string hex;
    for (char c : text) hex += ByteToHex(static_cast<std::uint8_t>(c));
    EXPECT_EQ(hex, whole);
}

TEST(Rc4, RefusesKeysOfNoOrTooManyBytes) {
    TRC4State state;
    const std::uint8_t key[257] = {};
    // Only the lengths are tested: 0 and 257 must throw, while 256 is accepted.
    for (std::size_t length : {std::size_t{0}, std::size_t{257}}) {
        try {
            RC4Init(state, key, length);
            ADD_FAILURE() << length;
        } catch (const TPDFException& e) { EXPECT_STREQ(e.what(), "RC4: Invalid key length"); }
    }
    EXPECT_NO_THROW(RC4Init(state, key, 256));
}

TEST(PDFLiteral, EscapesOnlyParenthesesBackslashAndLineEnds) {
    // Only parentheses, backslash, CR and LF are escaped. Tab, other control bytes and 0xFF pass
    // through as they are.
    EXPECT_EQ(PDFLiteral("a(b)c\\d\re\nf\t\x01\xFF"), "(a\\(b\\)c\\\\d\\re\\nf\t\x01\xFF)");
    // The lengths are given explicitly so that the NUL byte stays in both strings.
    EXPECT_EQ(PDFLiteral(std::string("\0z", 2)), std::string("(\0z)", 4));
    // Escapes at either end, next to each other, alone, and no text at all; and appended to
    // what the string already holds.
    EXPECT_EQ(PDFLiteral("(x)"), "(\\(x\\))");
    EXPECT_EQ(PDFLiteral("\\\r\n)("), "(\\\\\\r\\n\\)\\()");
    EXPECT_EQ(PDFLiteral(")"), "(\\))");
    EXPECT_EQ(PDFLiteral(""), "()");
    std::string out = "/F0 1 Tf ";
    // AppendPDFLiteral adds a parenthesised literal after whatever the string already holds.
    AppendPDFLiteral(out, "a(b");
    AppendPDFLiteral(out, "c");
    EXPECT_EQ(out, "/F0 1 Tf (a\\(b)(c)");
}

TEST(PDFLiteral, TextStringsBeyondAsciiBecomeUtf16) {
    // Pure ASCII passes through unchanged. Anything else becomes UTF-16BE behind the FE FF marker.
    EXPECT_EQ(PDFTextString("Plain title"), "Plain title");
    // "Žl" in Windows-1250.
    EXPECT_EQ(PDFTextString("\x8El"), std::string("\xFE\xFF\x01\x7D\x00l", 6));
}

}  // namespace
}  // namespace sg
