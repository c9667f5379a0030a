#include "base/text/FileNameText.h"

#include "base/text/Ansi.h"
#include "base/text/CodePage.h"

#include <exception>

namespace sg {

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
