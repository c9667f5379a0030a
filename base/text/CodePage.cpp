/*
 * Converts text byte by byte between DOS and Windows code pages through the generated tables. A
 * conversion code selects one 128-entry table for the bytes from 0x80 up. The functions that take
 * a code page first find its row in kRoutes, which gives the code for each direction, the code
 * into page 895, the Windows page and a display name; a code of 0 keeps the text. Every failed
 * lookup throws the same SpoolgateError carrying the caller's operation name.
 */
#include "base/text/CodePage.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "base/text/CodePageTables.h"

#include <algorithm>
#include <array>

namespace sg {
namespace {

using codepage::HighHalf;

// Conversion codes and their routing by code page. A code of 0 means the text is kept.
struct Route {
    int codePage;
    int toWindows;
    int fromWindows;
    int to895;
    int windowsCodePage;
    const char* name;
};

// Row 895 has a to895 code of 0, and row 1250 has 0 for both Windows directions, so those
// conversions return their input unchanged.
constexpr std::array<Route, 9> kRoutes = {{
    {437, 5, 204, 105, 1252, "Latin US"},
    {737, 7, 207, 107, 1253, "Greek"},
    {850, 3, 202, 103, 1252, "Latin I Western Europe"},
    {852, 1, 201, 101, 1250, "Latin II"},
    {865, 8, 208, 108, 1252, "Nordic"},
    {866, 6, 206, 106, 1251, "Cyrillic"},
    {895, 2, 102, 0, 1250, "Czech - Kamenik"},
    {991, 4, 203, 104, 1250, "Poland Mazovia"},
    {1250, 0, 0, 102, 1250, "Windows Latin 2"},
}};

[[noreturn]] void ThrowUnknownConversion(const char* operation) {
    throw SpoolgateError(Format(Utf8ToAnsi("Neznámý typ konverze v [%s]").c_str(), operation));
}

const Route& FindRoute(int codePage, const char* operation) {
    auto it =
        std::find_if(kRoutes.begin(), kRoutes.end(), [codePage](const Route& r) { return r.codePage == codePage; });
    if (it == kRoutes.end()) ThrowUnknownConversion(operation);
    return *it;
}

// kConversionCodes and kConversionTables are parallel arrays, so the index of the code in the
// first picks its table in the second.
const HighHalf& FindTable(int conversionType, const char* operation) {
    const auto& codes = codepage::kConversionCodes;
    auto it = std::find(codes.begin(), codes.end(), conversionType);
    if (it == codes.end()) ThrowUnknownConversion(operation);
    return codepage::kConversionTables[static_cast<size_t>(it - codes.begin())];
}

char Convert(char c, const HighHalf& table) {
    auto byte = static_cast<unsigned char>(c);
    // Byte 0xC8 reads entry 0x48 of the table, and ASCII bytes are returned without a lookup.
    return byte < 0x80 ? c : static_cast<char>(table[byte - 0x80u]);
}

std::string ConvertWith(std::string_view text, const HighHalf& table) {
    std::string out(text.size(), '\0');
    std::transform(text.begin(), text.end(), out.begin(), [&table](char c) { return Convert(c, table); });
    return out;
}

// The text kept as it is when the route names no table.
std::string ConvertByRoute(std::string_view text, int conversionType, const char* operation) {
    if (conversionType == 0) return std::string(text);
    return ConvertWith(text, FindTable(conversionType, operation));
}

}  // namespace

char ConvertChar(char c, int conversionType) {
    // An ASCII byte returns before the table lookup, so an unknown code does not throw for it.
    if (static_cast<unsigned char>(c) < 0x80) return c;
    return Convert(c, FindTable(conversionType, "ConvertChar"));
}

std::string ConvertString(std::string_view text, int conversionType) {
    // Like ConvertChar byte by byte: the code is looked up only for a byte above 0x7F.
    std::string out(text);
    const HighHalf* table = nullptr;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x80) continue;
        // The table is found once, at the first high byte, and then reused; an all-ASCII text
        // never throws, and errors report ConvertChar as the operation.
        if (!table) table = &FindTable(conversionType, "ConvertChar");
        c = Convert(c, *table);
    }
    return out;
}

std::string ConvertToWinCodePage(std::string_view text, int codePage) {
    const char* operation = "ConvertToWinCodePage";
    return ConvertByRoute(text, FindRoute(codePage, operation).toWindows, operation);
}

std::string ConvertWinToDosCodePage(std::string_view text, int codePage) {
    const char* operation = "ConvertWinToDosCodePage";
    return ConvertByRoute(text, FindRoute(codePage, operation).fromWindows, operation);
}

char ConvertTo895CodePage(char c, int codePage) {
    const char* operation = "ConvertTo895CodePage";
    const Route& route = FindRoute(codePage, operation);
    // Only page 895 has no code into 895, so its byte comes back unchanged even above 0x7F.
    if (route.to895 == 0) return c;
    return Convert(c, FindTable(route.to895, operation));
}

char ConvertTo895CodePage(std::string_view text, int codePage) {
    const char* operation = "ConvertTo895CodePage";
    FindRoute(codePage, operation);  // an unknown page fails even for an empty text
    // Only the first byte is converted; the rest of the text is ignored.
    return text.empty() ? '\0' : ConvertTo895CodePage(text.front(), codePage);
}

std::string GetNameOfCodePage(int codePage) { return FindRoute(codePage, "GetNameOfCodePage").name; }

int GetWindowsCodePageForDosCodePage(int codePage) {
    return FindRoute(codePage, "GetWindowsCodePageForDosCodePage").windowsCodePage;
}

char16_t CodePageCharToUnicode(int codePage, char c) {
    const auto& tables = codepage::kUnicodeTables;
    auto it = std::find_if(tables.begin(), tables.end(), [codePage](const auto& t) { return t.codePage == codePage; });
    if (it == tables.end()) ThrowUnknownConversion("CodePageCharToUnicode");
    auto byte = static_cast<unsigned char>(c);
    // This function searches kUnicodeTables, a list separate from kRoutes, so the accepted pages
    // differ from those of the other functions; a higher byte gives the page's entry, which is 0
    // where the page defines no character.
    return byte < 0x80 ? char16_t{byte} : it->chars[byte - 0x80u];
}

}  // namespace sg
