#include "pdfwriter/WinAnsiCodes.h"

#include "base/CodePage.h"

#include <array>

namespace sg {

std::uint8_t GetCode(std::uint32_t unicode) {
    if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF)) return static_cast<std::uint8_t>(unicode);
    if (unicode > 0xFFFF) return 0;
    // The characters of 0x80 to 0x9F, looked up once: text asks for every character it shows.
    static const std::array<std::uint16_t, 0x20> high = [] {
        std::array<std::uint16_t, 0x20> table{};
        for (int b = 0x80; b < 0xA0; ++b)
            table[static_cast<std::size_t>(b - 0x80)] = GetInverselyCode(static_cast<std::uint8_t>(b));
        return table;
    }();
    for (std::size_t i = 0; i < high.size(); ++i)
        if (high[i] == unicode) return static_cast<std::uint8_t>(0x80 + i);
    return 0;
}

std::uint16_t GetInverselyCode(std::uint8_t code) {
    if (code < 0x80) return code;
    const char16_t c = CodePageCharToUnicode(1252, static_cast<char>(code));
    return c ? c : code;  // the bytes Windows-1252 leaves undefined stand for themselves
}

bool IsANSICode(std::uint32_t unicode) {
    if (unicode == 0xFF) return false;
    if (unicode < 0x80 || (unicode >= 0xA0 && unicode < 0xFF)) return true;
    return GetCode(unicode) != 0;
}

std::uint8_t ANSIUNICODEToByte(std::uint32_t unicode) { return IsANSICode(unicode) ? GetCode(unicode) : 0; }

}  // namespace sg
