#include "base/text/FileNameText.h"

#include "base/text/Ansi.h"
#include "base/text/CodePage.h"
#include "base/text/ShownText.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace sg {

namespace {

// Whether the code page has a byte for the character; false for a code page without a table.
bool CodePageHolds(int codePage, char32_t c) {
    try {
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            if (CodePageCharToUnicode(codePage, static_cast<char>(byte)) == c) return true;
        }
    } catch (const std::exception&) {}
    return false;
}

// Whether the name read as UTF-8 is one a file of the folder can have: every character is one
// that Windows-1250 holds (the letters the system shows, Czech among them) or one of the folder's
// code page. The bytes of many DOS names happen to be well-formed UTF-8 too ("ÍČO" in 852 reads
// as a Hebrew accent and "O"), for characters of other scripts: those names are the code page's.
bool ReadsAsUtf8(std::string_view name, int dosCodePage) {
    const std::optional<std::u32string> chars = DecodeUtf8(name);
    if (!chars) return false;
    return std::all_of(chars->begin(), chars->end(), [dosCodePage](char32_t c) {
        char ansi = 0;
        if (c < 0x80) return true;
        if (c < 0xA0) return false;  // control characters
        return UnicodeToAnsiChar(c, ansi) || CodePageHolds(dosCodePage, c);
    });
}

}  // namespace

std::string FileNameToAnsi(std::string_view name, int dosCodePage, char replacement) {
    if (ReadsAsUtf8(name, dosCodePage)) return Utf8ToAnsi(name, replacement);
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        char16_t u = 0;
        try {
            u = CodePageCharToUnicode(dosCodePage, c);
        } catch (const std::exception&) {
            return std::string(name);  // no table: the bytes as they are
        }
        char ansi = replacement;
        if (u == 0 || !UnicodeToAnsiChar(u, ansi)) ansi = replacement;
        out += ansi;
    }
    return out;
}

std::string ShownFileName(std::string_view name, int dosCodePage) {
    return EscapeControls(FileNameToAnsi(name, dosCodePage));
}

}  // namespace sg
