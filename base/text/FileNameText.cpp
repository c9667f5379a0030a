#include "base/text/FileNameText.h"

#include "base/text/Ansi.h"
#include "base/text/CodePage.h"

#include <exception>

namespace sg {

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string FileNameToAnsi(std::string_view name, int dosCodePage, char replacement) {
    if (IsValidUtf8(name)) return Utf8ToAnsi(name, replacement);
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

}  // namespace sg
