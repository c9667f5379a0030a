/*
 * Encodes text into the bar and space elements of 23 one-dimensional symbologies. EncodeBarcode
 * checks the length, then dispatches on the type to one encoder per family. Each encoder validates
 * the data, adds any check digit, and expands table patterns into TBarElement lists through
 * AddTwoWidth (narrow/wide), AddWidths (module counts) or AddModules (bit strings). SymbolModules
 * and ModulePattern then measure or lay out the result for a chosen wide-to-narrow ratio, and
 * BarcodeTypeFromWords maps a type field to a symbology. Every failure throws a BarcodeError
 * through Fail.
 */
#include "engine/pictures/BarcodeEncoders.h"

#include "base/Format.h"
#include "base/text/Ansi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace sg {

namespace {

// Data longer than this is refused by every symbology: no page is wide enough for it.
constexpr std::size_t kMaxData = 256;

// Formats the message with the format string converted from UTF-8 to ANSI and throws it as a
// BarcodeError; callers rely on it never returning.
template <typename... Args>
[[noreturn]] void Fail(const char* utf8Format, const Args&... args) {
    throw BarcodeError(Format(Utf8ToAnsi(utf8Format).c_str(), args...));
}

[[noreturn]] void CannotEncode(std::string_view data, TBarcodeType type) {
    Fail("Text [%s] nelze zakódovat čárovým kódem %s.", std::string(data), BarcodeTypeName(type));
}

// Empty text counts as all digits, so callers that need digits check for emptiness separately.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Assumes c is already a digit; callers validate the data first.
int Digit(char c) { return c - '0'; }
char DigitChar(int d) { return static_cast<char>('0' + d); }

// Appends elements from a pattern of "n" (narrow) and "w" (wide), bar first.
void AddTwoWidth(std::vector<TBarElement>& out, std::string_view pattern, bool barFirst = true) {
    bool bar = barFirst;
    for (const char c : pattern) {
        // Each element is one module; Wide marks it for the ratio that SymbolModules or
        // ModulePattern applies later.
        out.push_back({.Bar = bar, .Modules = 1, .Wide = c == 'w'});
        bar = !bar;
    }
}

// Appends elements from a pattern of module counts ("2122"), bar first.
void AddWidths(std::vector<TBarElement>& out, std::string_view widths, bool barFirst = true) {
    bool bar = barFirst;
    for (const char c : widths) {
        // The count is the digit's value, so "2122" gives a 2-module bar, a 1-module space, a
        // 2-module bar and a 2-module space.
        out.push_back({.Bar = bar, .Modules = static_cast<std::uint8_t>(c - '0')});
        bar = !bar;
    }
}

// Appends modules from a pattern of "1" (bar) and "0" (space), joining runs.
void AddModules(std::vector<TBarElement>& out, std::string_view bits) {
    for (const char c : bits) {
        const bool bar = c == '1';
        // Joins only into a narrow element, so a run never merges with a wide one; "1100" yields a
        // 2-module bar and a 2-module space.
        if (!out.empty() && out.back().Bar == bar && !out.back().Wide) {
            ++out.back().Modules;
        } else {
            out.push_back({.Bar = bar, .Modules = 1});
        }
    }
}

// Code 39: 43 characters and the start/stop "*", nine elements each, three of them wide.
constexpr std::string_view kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// Indexed by position in kCode39Chars; entry 43 is the '*' used as start and stop.
constexpr std::array<std::string_view, 44> kCode39 = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw", "wnnwnnwnn",
    "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn", "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn",
    "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww",
    "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn", "nwwnwnnnn",
    "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn", "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn", "nwnnwnwnn",
};

// The full-ASCII forms of Code 39 and Code 93: each byte 0 to 127 as one or two characters; the
// shift characters are "$", "%", "/" and "+" (Code 93 has its own four for them).
std::string FullAsciiPair(unsigned char c) {
    static const char* const kLow = "%U";
    if (c == 0) return kLow;
    // Examples: byte 1 gives "$A", 27 gives "%A", '!' gives "/A" and 'a' gives "+A". Digits,
    // capitals, space, '-' and '.' stand as themselves. Bytes above 127 return empty, which
    // callers treat as unencodable.
    if (c <= 26) return std::string("$") + static_cast<char>('A' + c - 1);
    if (c <= 31) return std::string("%") + static_cast<char>('A' + c - 27);
    if (c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
        return std::string(1, static_cast<char>(c));
    }
    if (c >= '!' && c <= '/') return std::string("/") + static_cast<char>('A' + c - '!');
    if (c == ':') return "/Z";
    if (c >= ';' && c <= '?') return std::string("%") + static_cast<char>('F' + c - ';');
    if (c == '@') return "%V";
    if (c >= '[' && c <= '_') return std::string("%") + static_cast<char>('K' + c - '[');
    if (c == '`') return "%W";
    if (c >= 'a' && c <= 'z') return std::string("+") + static_cast<char>('A' + c - 'a');
    if (c >= '{' && c <= 127) return std::string("%") + static_cast<char>('P' + c - '{');
    return {};
}

TBarcodeSymbol Code39(std::string_view data, bool extended, bool check, TBarcodeType type) {
    std::string text;
    // Extended mode first rewrites each byte to its one- or two-character form, then encodes those
    // characters like plain Code 39.
    if (extended) {
        for (const char c : data) {
            const std::string pair = FullAsciiPair(static_cast<unsigned char>(c));
            if (pair.empty()) CannotEncode(data, type);
            text += pair;
        }
    } else {
        text = data;
    }
    std::vector<int> values;
    for (const char c : text) {
        const std::size_t at = kCode39Chars.find(c);
        // '*' is refused inside the data because it frames the symbol; the error quotes the
        // caller's data, not the rewritten text.
        if (at == std::string_view::npos || c == '*') CannotEncode(data, type);
        values.push_back(static_cast<int>(at));
    }
    if (check) {
        // The check value is the sum of the character values mod 43; "AB" gives 10 + 11 = 21, the
        // character 'L'.
        int sum = 0;
        for (const int v : values) sum += v;
        values.push_back(sum % 43);
    }
    TBarcodeSymbol symbol;
    symbol.Text = std::string(data);
    AddTwoWidth(symbol.Elements, kCode39[43]);
    for (const int v : values) {
        // Every character, and the closing stop, is preceded by a separating space element.
        symbol.Elements.push_back({.Bar = false});
        AddTwoWidth(symbol.Elements, kCode39[static_cast<std::size_t>(v)]);
    }
    symbol.Elements.push_back({.Bar = false});
    AddTwoWidth(symbol.Elements, kCode39[43]);
    // The check character is shown only for plain Code 39; in extended mode the text stays the
    // caller's data.
    if (check && !extended) symbol.Text += kCode39Chars[static_cast<std::size_t>(values.back())];
    return symbol;
}

// Code 93: 47 characters of nine modules; 43 to 46 are the shifts ($) (%) (/) (+).
constexpr std::string_view kCode93Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// Indexed by position in kCode93Chars, with the shifts at 43 to 46; entry 47 is the start/stop
// pattern.
constexpr std::array<std::string_view, 48> kCode93 = {
    "100010100", "101001000", "101000100", "101000010", "100101000", "100100100", "100100010", "101010000",
    "100010010", "100001010", "110101000", "110100100", "110100010", "110010100", "110010010", "110001010",
    "101101000", "101100100", "101100010", "100110100", "100011010", "101011000", "101001100", "101000110",
    "100101100", "100010110", "110110100", "110110010", "110101100", "110100110", "110010110", "110011010",
    "101101100", "101100110", "100110110", "100111010", "100101110", "111010100", "111010010", "111001010",
    "101101110", "101110110", "110101110", "100100110", "111011010", "111010110", "100110010", "101011110",
};

int Code93Check(const std::vector<int>& values, int maxWeight) {
    // Weights run 1, 2, … up to maxWeight from the rightmost value, then restart at 1; values {1,
    // 2, 3} give 3·1 + 2·2 + 1·3 = 10.
    int sum = 0;
    int weight = 1;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        sum += *it * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum % 47;
}

TBarcodeSymbol Code93(std::string_view data, bool extended, TBarcodeType type) {
    std::vector<int> values;
    for (const char c : data) {
        const std::size_t at = kCode93Chars.find(c);
        // Characters that Code 93 has directly are used as they are, even in extended mode; only
        // the rest go through the full-ASCII pairs.
        if (at != std::string_view::npos) {
            values.push_back(static_cast<int>(at));
            continue;
        }
        const std::string pair = extended ? FullAsciiPair(static_cast<unsigned char>(c)) : std::string();
        // Only a two-character pair maps to a shift and a character; plain mode gets an empty pair
        // here and so rejects any character outside the table.
        if (pair.size() != 2) CannotEncode(data, type);
        // The pair's shift character picks value 43 to 46 by its place in "$%/+".
        values.push_back(43 + static_cast<int>(std::string_view("$%/+").find(pair[0])));
        values.push_back(static_cast<int>(kCode93Chars.find(pair[1])));
    }
    values.push_back(Code93Check(values, 20));
    // The second check is computed after the first is appended, so it covers the first check as
    // well.
    values.push_back(Code93Check(values, 15));
    TBarcodeSymbol symbol;
    symbol.Text = std::string(data);
    AddModules(symbol.Elements, kCode93[47]);
    for (const int v : values) AddModules(symbol.Elements, kCode93[static_cast<std::size_t>(v)]);
    AddModules(symbol.Elements, kCode93[47]);
    // A final one-module bar closes the symbol after the stop pattern.
    AddModules(symbol.Elements, "1");
    return symbol;
}

// Code 128: 106 symbols of three bars and three spaces over eleven modules, and the stop.
constexpr std::array<std::string_view, 107> kCode128 = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211",  "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113",  "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113",  "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",  "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112",  "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112",  "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",  "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};
constexpr int kCode128Fnc1 = 102;
// The start codes for subsets A, B and C are 103, 104 and 105, chosen below by subset - 'A'.
constexpr int kCode128StartA = 103;

TBarcodeSymbol Code128(std::string_view data, char subset, bool gs1, TBarcodeType type) {
    if (data.empty()) CannotEncode(data, type);
    std::vector<int> values = {kCode128StartA + (subset - 'A')};
    // EAN 128 puts FNC1 right after the start code, where it counts in the checksum at position 1.
    if (gs1) values.push_back(kCode128Fnc1);
    if (subset == 'C') {
        if (!AllDigits(data) || data.size() % 2 != 0) CannotEncode(data, type);
        // Subset C packs two digits per value, so "1234" becomes 12 and 34; an odd digit count is
        // refused.
        for (std::size_t i = 0; i < data.size(); i += 2) values.push_back(Digit(data[i]) * 10 + Digit(data[i + 1]));
    } else {
        for (const char ch : data) {
            const int c = static_cast<unsigned char>(ch);
            // In subset A, printable 32–95 map to 0–63 and control codes 0–31 to 64–95 (carriage
            // return 13 becomes 77). Subset B takes 32–127 as 0–95.
            if (subset == 'A' && c >= 32 && c <= 95) {
                values.push_back(c - 32);
            } else if (subset == 'A' && c < 32) {
                values.push_back(c + 64);
            } else if (subset == 'B' && c >= 32 && c <= 127) {
                values.push_back(c - 32);
            } else {
                CannotEncode(data, type);
            }
        }
    }
    // The checksum is the start value plus each later value times its position, mod 103. Subset B
    // "AB" gives 104 + 33·1 + 34·2 = 205, so 102. Value 106 is the stop, whose seven widths end on
    // a bar.
    int sum = values.front();
    for (std::size_t i = 1; i < values.size(); ++i) sum += values[i] * static_cast<int>(i);
    values.push_back(sum % 103);
    values.push_back(106);
    TBarcodeSymbol symbol;
    symbol.Text = std::string(data);
    for (const int v : values) AddWidths(symbol.Elements, kCode128[static_cast<std::size_t>(v)]);
    return symbol;
}

// EAN and UPC: the left-hand odd (L) codes; right-hand codes are their complement, even (G)
// codes the right-hand ones reversed.
constexpr std::array<std::string_view, 10> kEanL = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                                    "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr std::array<std::string_view, 10> kEan13Parity = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                           "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

std::string EanDigit(int digit, char set) {
    // Right-hand (R) codes invert the L bits; even (G) codes invert and then reverse them.
    std::string code(kEanL[static_cast<std::size_t>(digit)]);
    if (set == 'L') return code;
    for (char& c : code) c = c == '1' ? '0' : '1';
    if (set == 'R') return code;
    std::reverse(code.begin(), code.end());
    return code;
}

// The check digit of EAN/UPC body digits: weights 3 and 1 from the right.
int EanCheck(std::string_view body) {
    // For the body "12": 2·3 + 1·1 = 7, so the check digit is 3.
    int sum = 0;
    bool three = true;
    for (auto it = body.rbegin(); it != body.rend(); ++it) {
        sum += Digit(*it) * (three ? 3 : 1);
        three = !three;
    }
    return (10 - sum % 10) % 10;
}

// The body and check digit of length digits: data of length - 1 digits gets its check digit,
// data of length digits must carry the right one.
std::string WithEanCheck(std::string_view data, std::size_t length, TBarcodeType type) {
    // For EAN-8, "1234567" gets check 0 and becomes "12345670", and "12345671" fails the
    // check-digit comparison. Any other length or a non-digit is unencodable.
    if (!AllDigits(data) || (data.size() != length && data.size() + 1 != length)) CannotEncode(data, type);
    const std::string_view body = data.substr(0, length - 1);
    const char check = DigitChar(EanCheck(body));
    if (data.size() == length && data.back() != check) {
        Fail("Kontrolní číslice textu [%s] čárového kódu %s nesouhlasí.", std::string(data), BarcodeTypeName(type));
    }
    return std::string(body) + check;
}

TBarcodeSymbol Ean13(std::string_view digits) {
    TBarcodeSymbol symbol;
    symbol.Text = std::string(digits);
    // The left guard is 101, the centre guard between the halves is 01010, and the right guard is
    // 101.
    std::string bits = "101";
    // The first digit is not drawn; it only chooses the L/G mix of the six left-hand digits.
    const std::string_view parity = kEan13Parity[static_cast<std::size_t>(Digit(digits[0]))];
    for (std::size_t i = 1; i <= 6; ++i) bits += EanDigit(Digit(digits[i]), parity[i - 1]);
    bits += "01010";
    for (std::size_t i = 7; i <= 12; ++i) bits += EanDigit(Digit(digits[i]), 'R');
    bits += "101";
    AddModules(symbol.Elements, bits);
    return symbol;
}

TBarcodeSymbol Ean8(std::string_view digits) {
    TBarcodeSymbol symbol;
    symbol.Text = std::string(digits);
    std::string bits = "101";
    // All four left-hand digits use L codes; no digit is carried by parity.
    for (std::size_t i = 0; i < 4; ++i) bits += EanDigit(Digit(digits[i]), 'L');
    bits += "01010";
    for (std::size_t i = 4; i < 8; ++i) bits += EanDigit(Digit(digits[i]), 'R');
    bits += "101";
    AddModules(symbol.Elements, bits);
    return symbol;
}

// UPC-E: six digits that stand for a UPC-A number with zeros left out.
std::string ExpandUpcE(char system, std::string_view six) {
    const std::string d(six);
    std::string a(1, system);
    // The last of the six digits decides where the zeros go. Every branch yields 11 digits (the
    // system digit plus ten), e.g. system '0' and "123455" give "01234500005".
    switch (d[5]) {
    case '0':
    case '1':
    case '2':
        a += d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
        break;
    case '3':
        a += d.substr(0, 3) + "00000" + d.substr(3, 2);
        break;
    case '4':
        a += d.substr(0, 4) + "00000" + d[4];
        break;
    default:
        a += d.substr(0, 5) + "0000" + d[5];
        break;
    }
    return a;
}

constexpr std::array<std::string_view, 10> kUpcEParity = {"GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL",
                                                          "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG"};

// UPC-E data: the six digits, the number system and the six, or those and the check digit.
TBarcodeSymbol UpcE(std::string_view data, char system, TBarcodeType type) {
    // Accepts 6 digits, 7 digits starting with the system digit, or 8 digits that also end with
    // the check digit.
    if (!AllDigits(data) || data.size() < 6 || data.size() > 8) CannotEncode(data, type);
    if (data.size() >= 7 && data[0] != system) CannotEncode(data, type);
    const std::string_view six = data.size() == 6 ? data : data.substr(1, 6);
    // The check digit is that of the expanded UPC-A number; for "123455" under system 0 the
    // weighted sum is 42, giving 8.
    const char check = DigitChar(EanCheck(ExpandUpcE(system, six)));
    if (data.size() == 8 && data[7] != check) {
        Fail("Kontrolní číslice textu [%s] čárového kódu %s nesouhlasí.", std::string(data), BarcodeTypeName(type));
    }
    // The check digit is not drawn; it selects the L/G pattern of the six digits, inverted for
    // number system 1.
    std::string_view parity = kUpcEParity[static_cast<std::size_t>(Digit(check))];
    std::string bits = "101";
    for (std::size_t i = 0; i < 6; ++i) {
        char set = parity[i];
        if (system == '1') set = set == 'G' ? 'L' : 'G';
        bits += EanDigit(Digit(six[i]), set);
    }
    // UPC-E has no centre guard; this closing pattern ends the symbol.
    bits += "010101";
    TBarcodeSymbol symbol;
    symbol.Text = std::string(1, system) + std::string(six) + check;
    AddModules(symbol.Elements, bits);
    return symbol;
}

constexpr std::array<std::string_view, 4> kSupp2Parity = {"LL", "LG", "GL", "GG"};
constexpr std::array<std::string_view, 10> kSupp5Parity = {"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                                           "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};

// The two- and five-digit add-ons of EAN and UPC, standing alone.
TBarcodeSymbol Supplement(std::string_view data, std::size_t length, TBarcodeType type) {
    if (!AllDigits(data) || data.size() != length) CannotEncode(data, type);
    std::string_view parity;
    // Two digits choose their parity by their value mod 4 ("34" gives index 2). Five digits use 3
    // × the odd places plus 9 × the even places, mod 10 ("12345": 27 + 54 = 81, index 1).
    if (length == 2) {
        parity = kSupp2Parity[static_cast<std::size_t>((Digit(data[0]) * 10 + Digit(data[1])) % 4)];
    } else {
        const int sum = 3 * (Digit(data[0]) + Digit(data[2]) + Digit(data[4])) + 9 * (Digit(data[1]) + Digit(data[3]));
        parity = kSupp5Parity[static_cast<std::size_t>(sum % 10)];
    }
    // The add-on start guard comes first, then a 01 separator goes between digits.
    std::string bits = "1011";
    for (std::size_t i = 0; i < length; ++i) {
        if (i > 0) bits += "01";
        bits += EanDigit(Digit(data[i]), parity[i]);
    }
    TBarcodeSymbol symbol;
    symbol.Text = std::string(data);
    AddModules(symbol.Elements, bits);
    return symbol;
}

// 2 of 5: each digit as five elements, two of them wide.
constexpr std::array<std::string_view, 10> k2of5 = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                                    "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

// Digits with the optional mod 10 check digit (weights 3 and 1 from the right).
std::string DigitsWithCheck(std::string_view data, bool check, TBarcodeType type) {
    if (data.empty() || !AllDigits(data)) CannotEncode(data, type);
    std::string digits(data);
    // The check digit uses the EAN weights 3 and 1 from the right and is appended after the data.
    if (check) digits += DigitChar(EanCheck(data));
    return digits;
}

TBarcodeSymbol Interleaved2of5(std::string_view data, bool check, TBarcodeType type) {
    const std::string digits = DigitsWithCheck(data, check, type);
    // Digits are drawn in pairs, so the count including any check digit must be even: "123" works
    // only with the check digit on.
    if (digits.size() % 2 != 0) {
        Fail("Text [%s] čárového kódu %s musí mít sudý počet číslic (s kontrolní číslicí).", std::string(data),
             BarcodeTypeName(type));
    }
    TBarcodeSymbol symbol;
    symbol.Text = digits;
    // The start is a narrow bar, space, bar and space; the stop is a wide bar, a narrow space and
    // a narrow bar.
    AddTwoWidth(symbol.Elements, "nnnn");
    // The first digit of each pair sets the five bar widths, the second digit the five spaces
    // between them.
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const std::string_view bars = k2of5[static_cast<std::size_t>(Digit(digits[i]))];
        const std::string_view spaces = k2of5[static_cast<std::size_t>(Digit(digits[i + 1]))];
        for (std::size_t k = 0; k < 5; ++k) {
            symbol.Elements.push_back({.Bar = true, .Wide = bars[k] == 'w'});
            symbol.Elements.push_back({.Bar = false, .Wide = spaces[k] == 'w'});
        }
    }
    AddTwoWidth(symbol.Elements, "wnn");
    return symbol;
}

// Industrial 2 of 5 codes in the bars alone, each bar followed by a narrow space; matrix 2 of 5
// in three bars and two spaces and a narrow space after each digit.
TBarcodeSymbol Plain2of5(std::string_view data, bool check, bool matrix, TBarcodeType type) {
    const std::string digits = DigitsWithCheck(data, check, type);
    TBarcodeSymbol symbol;
    symbol.Text = digits;
    auto& out = symbol.Elements;
    if (matrix) {
        // The start and stop bars are a module wider than a wide bar.
        out.push_back({.Bar = true});
        AddTwoWidth(out, "wnnnnn");
        // Each digit's five elements start with a bar, and the added narrow space separates it
        // from the next digit.
        for (const char c : digits) AddTwoWidth(out, std::string(k2of5[static_cast<std::size_t>(Digit(c))]) + "n");
        out.push_back({.Bar = true});
        AddTwoWidth(out, "wnnnn");
    } else {
        // Industrial form: each digit element becomes a bar of its width followed by a narrow
        // space.
        AddTwoWidth(out, "wnwnnn");
        for (const char c : digits) {
            for (const char e : k2of5[static_cast<std::size_t>(Digit(c))]) AddTwoWidth(out, e == 'w' ? "wn" : "nn");
        }
        AddTwoWidth(out, "wnnnw");
    }
    return symbol;
}

// MSI: four bits a digit, a 1 as a wide bar and a narrow space, a 0 the other way round; the
// check digit is the Luhn digit.
TBarcodeSymbol Msi(std::string_view data, bool check, TBarcodeType type) {
    if (data.empty() || !AllDigits(data)) CannotEncode(data, type);
    std::string digits(data);
    if (check) {
        int sum = 0;
        // Luhn doubling starts at the rightmost digit: "1234" gives 8 + 3 + 4 + 1 = 16, so the
        // check is 4.
        bool dbl = true;
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            int d = Digit(*it) * (dbl ? 2 : 1);
            sum += d > 9 ? d - 9 : d;
            dbl = !dbl;
        }
        digits += DigitChar((10 - sum % 10) % 10);
    }
    TBarcodeSymbol symbol;
    symbol.Text = digits;
    AddTwoWidth(symbol.Elements, "wn");
    for (const char c : digits) {
        // Bits go most significant first, so digit 5 gives the bits 0101.
        for (int bit = 3; bit >= 0; --bit) AddTwoWidth(symbol.Elements, ((Digit(c) >> bit) & 1) != 0 ? "wn" : "nw");
    }
    AddTwoWidth(symbol.Elements, "nwn");
    return symbol;
}

// POSTNET: a tall frame bar, five bars a digit (two of them tall), the correction digit that
// makes the sum a multiple of ten, a tall frame bar; one module bars with one module spaces.
constexpr std::array<std::string_view, 10> kPostNet = {"11000", "00011", "00101", "00110", "01001",
                                                       "01010", "01100", "10001", "10010", "10100"};

TBarcodeSymbol PostNet(std::string_view data, bool check, TBarcodeType type) {
    if (data.empty() || !AllDigits(data)) CannotEncode(data, type);
    std::string digits(data);
    if (check) {
        // The check digit brings the digit sum to a multiple of ten: "123" sums to 6 and gets 4.
        int sum = 0;
        for (const char c : digits) sum += Digit(c);
        digits += DigitChar((10 - sum % 10) % 10);
    }
    TBarcodeSymbol symbol;
    symbol.Text = digits;
    std::string bars = "1";
    for (const char c : digits) bars += kPostNet[static_cast<std::size_t>(Digit(c))];
    bars += "1";
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (i > 0) symbol.Elements.push_back({.Bar = false});
        // A 0 in the pattern draws a short bar, a 1 a full-height one, so both frame bars are full
        // height.
        symbol.Elements.push_back({.Bar = true, .Short = bars[i] == '0'});
    }
    return symbol;
}

// Codabar: sixteen characters and the start/stop characters A to D, seven elements each.
constexpr std::string_view kCodabarChars = "0123456789-$:/.+ABCD";
constexpr std::array<std::string_view, 20> kCodabar = {
    "nnnnnww", "nnnnwwn", "nnnwnnw", "wwnnnnn", "nnwnnwn", "wnnnnwn", "nwnnnnw", "nwnnwnn", "nwwnnnn", "wnnwnnn",
    "nnnwwnn", "nnwwnnn", "wnnnwnw", "wnwnnnw", "wnwnwnn", "nnwnwnw", "nnwwnwn", "nwnwnnw", "nnnwnww", "nnnwwwn",
};

TBarcodeSymbol Codabar(std::string_view data, bool check, TBarcodeType type) {
    std::string text(data);
    // Lowercase a to d are accepted as guard characters.
    for (char& c : text) c = (c >= 'a' && c <= 'd') ? static_cast<char>(c - 'a' + 'A') : c;
    const auto isGuard = [](char c) { return c >= 'A' && c <= 'D'; };
    // Data without start and stop characters gets "A" at both ends.
    if (text.empty() || !isGuard(text.front())) text = "A" + text + "A";
    // After wrapping, the text must end with a guard; data like "A12", which starts with a guard
    // but does not end with one, is refused.
    if (text.size() < 3 || !isGuard(text.back())) CannotEncode(data, type);
    std::vector<int> values;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t at = kCodabarChars.find(text[i]);
        const bool inner = i > 0 && i + 1 < text.size();
        // Guards A to D are allowed only as the first and last characters.
        if (at == std::string_view::npos || (inner && isGuard(text[i]))) CannotEncode(data, type);
        values.push_back(static_cast<int>(at));
    }
    if (check) {
        int sum = 0;
        for (const int v : values) sum += v;
        // The check value, placed before the stop guard, makes the sum of all values, guards
        // included, a multiple of 16. "A1A" gives 16 + 1 + 16 = 33, so 15, the character '+'. The
        // shown text leaves it out.
        values.insert(values.end() - 1, (16 - sum % 16) % 16);
    }
    TBarcodeSymbol symbol;
    symbol.Text = text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) symbol.Elements.push_back({.Bar = false});
        AddTwoWidth(symbol.Elements, kCodabar[static_cast<std::size_t>(values[i])]);
    }
    return symbol;
}

}  // namespace

TBarcodeType BarcodeTypeFromWords(std::string_view upperTypeField) {
    using enum TBarcodeType;
    // Fields are matched by substring in this order, so longer words come first ("EAN128B" before
    // "128B", "39EXTENDED" before "39"). "CODE" is last and catches any field not matched earlier.
    // "CODE128B" matches "128B"; a field that matches nothing gives EAN 13.
    static constexpr std::array<std::pair<std::string_view, TBarcodeType>, 23> kWords = {{
        {"EAN128C", bcCodeEAN128C},
        {"EAN128B", bcCodeEAN128B},
        {"EAN128A", bcCodeEAN128A},
        {"EAN8", bcCodeEAN8},
        {"EAN13", bcCodeEAN13},
        {"39EXTENDED", bcCode39Extended},
        {"39", bcCode39},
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
    }};
    for (const auto& [word, type] : kWords) {
        if (upperTypeField.find(word) != std::string_view::npos) return type;
    }
    return bcCodeEAN13;
}

const char* BarcodeTypeName(TBarcodeType type) {
    using enum TBarcodeType;
    switch (type) {
    case bcCode_2_5_interleaved:
        return "2/5 interleaved";
    case bcCode_2_5_industrial:
        return "2/5 industrial";
    case bcCode_2_5_matrix:
        return "2/5 matrix";
    case bcCode39:
        return "Code 39";
    case bcCode39Extended:
        return "Code 39 Extended";
    case bcCode128A:
        return "Code 128A";
    case bcCode128B:
        return "Code 128B";
    case bcCode128C:
        return "Code 128C";
    case bcCode93:
        return "Code 93";
    case bcCode93Extended:
        return "Code 93 Extended";
    case bcCodeMSI:
        return "MSI";
    case bcCodePostNet:
        return "PostNet";
    case bcCodeCodabar:
        return "Codabar";
    case bcCodeEAN8:
        return "EAN 8";
    case bcCodeEAN13:
        return "EAN 13";
    case bcCodeUPC_A:
        return "UPC A";
    case bcCodeUPC_E0:
        return "UPC E0";
    case bcCodeUPC_E1:
        return "UPC E1";
    case bcCodeUPC_Supp2:
        return "UPC Supp2";
    case bcCodeUPC_Supp5:
        return "UPC Supp5";
    case bcCodeEAN128A:
        return "EAN 128A";
    case bcCodeEAN128B:
        return "EAN 128B";
    case bcCodeEAN128C:
        return "EAN 128C";
    }
    // Values outside the listed cases get an empty name.
    return "";
}

TBarcodeSymbol EncodeBarcode(TBarcodeType type, std::string_view data, bool check) {
    using enum TBarcodeType;
    // Empty data and data over 256 characters are refused for every symbology before dispatch.
    if (data.empty()) Fail("Prázdný text nelze zakódovat čárovým kódem %s.", BarcodeTypeName(type));
    if (data.size() > kMaxData) {
        Fail("Text čárového kódu %s je příliš dlouhý (%d znaků).", BarcodeTypeName(type),
             static_cast<int>(data.size()));
    }
    switch (type) {
    case bcCode_2_5_interleaved:
        return Interleaved2of5(data, check, type);
    case bcCode_2_5_industrial:
        return Plain2of5(data, check, false, type);
    case bcCode_2_5_matrix:
        return Plain2of5(data, check, true, type);
    case bcCode39:
        return Code39(data, false, check, type);
    case bcCode39Extended:
        return Code39(data, true, check, type);
    case bcCode128A:
        return Code128(data, 'A', false, type);
    case bcCode128B:
        return Code128(data, 'B', false, type);
    case bcCode128C:
        return Code128(data, 'C', false, type);
    case bcCode93:
        return Code93(data, false, type);
    case bcCode93Extended:
        return Code93(data, true, type);
    case bcCodeMSI:
        return Msi(data, check, type);
    case bcCodePostNet:
        return PostNet(data, check, type);
    case bcCodeCodabar:
        return Codabar(data, check, type);
    case bcCodeEAN8:
        return Ean8(WithEanCheck(data, 8, type));
    case bcCodeEAN13:
        return Ean13(WithEanCheck(data, 13, type));
    case bcCodeUPC_A: {
        // UPC-A is drawn as EAN-13 with a leading 0, which selects the first parity row; the text
        // keeps the 12 digits.
        const std::string digits = WithEanCheck(data, 12, type);
        TBarcodeSymbol symbol = Ean13("0" + digits);
        symbol.Text = digits;
        return symbol;
    }
    case bcCodeUPC_E0:
        return UpcE(data, '0', type);
    case bcCodeUPC_E1:
        return UpcE(data, '1', type);
    case bcCodeUPC_Supp2:
        return Supplement(data, 2, type);
    case bcCodeUPC_Supp5:
        return Supplement(data, 5, type);
    case bcCodeEAN128A:
        return Code128(data, 'A', true, type);
    case bcCodeEAN128B:
        return Code128(data, 'B', true, type);
    case bcCodeEAN128C:
        return Code128(data, 'C', true, type);
    }
    // Reached only for a type value outside the listed cases; CannotEncode never returns.
    CannotEncode(data, type);
}

double SymbolModules(const TBarcodeSymbol& symbol, double ratio) {
    // Wide elements count as ratio modules and others as their Modules; a Code 39 character of six
    // narrow and three wide elements spans 6 + 9 = 15 modules at ratio 3.
    double modules = 0;
    for (const TBarElement& e : symbol.Elements) modules += e.Wide ? ratio : e.Modules;
    return modules;
}

std::string ModulePattern(const TBarcodeSymbol& symbol, int ratio) {
    // Uses the same expansion as SymbolModules with an integer ratio, giving a string of '1' bars
    // and '0' spaces, one character per module.
    std::string pattern;
    for (const TBarElement& e : symbol.Elements) {
        pattern.append(static_cast<std::size_t>(e.Wide ? ratio : e.Modules), e.Bar ? '1' : '0');
    }
    return pattern;
}

}  // namespace sg
