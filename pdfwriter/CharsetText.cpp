/*
 * Turns a font's character set into a Windows code page, and 8-bit text of that page into UTF-16.
 * Pages 1250 to 1253 go through the base tables byte by byte. The other pages known here go
 * through iconv under their name, and any other page gives empty text.
 */
#include "pdfwriter/CharsetText.h"

#include "base/text/CodePage.h"

#include <iconv.h>
#include <cerrno>

namespace sg {
namespace {

// The iconv name of a code page the base tables do not hold.
const char* IconvName(int codePage) {
    switch (codePage) {
    case 874:
        return "CP874";
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    case 1254:
        return "CP1254";
    case 1255:
        return "CP1255";
    case 1256:
        return "CP1256";
    case 1257:
        return "CP1257";
    case 1258:
        return "CP1258";
    case 1361:
        return "JOHAB";
    case 10000:
        return "MACINTOSH";
    default:
        return nullptr;
    }
}

// Converts in pieces of 256 units. A full buffer (E2BIG) only means another pass. Any other
// failure costs one byte, copied as its own value, before the converter's shift state is reset and
// conversion goes on. An iconv that cannot open the page gives empty text.
std::u16string ThroughIconv(const char* name, std::string_view text) {
    std::u16string out;
    iconv_t cd = ::iconv_open("UTF-16LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    out.reserve(text.size());
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char16_t buffer[256];
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // outPtr has advanced by the bytes written, two per UTF-16 unit.
        out.append(buffer, static_cast<std::size_t>(outPtr - reinterpret_cast<char*>(buffer)) / 2);
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte the page does not define (or a cut-off sequence) stands for itself.
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*in)));
            ++in;
            --inLeft;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    ::iconv_close(cd);
    return out;
}

}  // namespace

int CharsetToCodePage(int charset, int defaultCharset) {
    // DEFAULT_CHARSET stands for the caller's default: charset 1 with default 238 gives page 1250.
    if (charset == 1) charset = defaultCharset;
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 1252;
    }
}

std::u16string CodePageToUtf16(int codePage, std::string_view text) {
    if (codePage >= 1250 && codePage <= 1253) {
        std::u16string out;
        out.reserve(text.size());
        for (char c : text) {
            const char16_t u = CodePageCharToUnicode(codePage, c);
            // A zero from the table marks a byte the page leaves undefined, except for the byte 0
            // itself, which maps to 0.
            out.push_back(u != 0 || c == 0 ? u : static_cast<char16_t>(static_cast<unsigned char>(c)));
        }
        return out;
    }
    const char* name = IconvName(codePage);
    return name ? ThroughIconv(name, text) : std::u16string();
}

}  // namespace sg
