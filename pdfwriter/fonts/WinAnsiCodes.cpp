#include "pdfwriter/fonts/WinAnsiCodes.h"

#include "base/text/CodePage.h"

#include <array>
#include <cstddef>

namespace sg {

namespace {

// The character of each byte, and the byte of each character up to the last one Windows-1252
// reaches (U+2122), looked up once: text asks for every character it shows.
struct TWinAnsiTables {
    static constexpr std::size_t kLastChar = 0x2122;
    std::array<std::uint16_t, 256> chars{};
    std::array<std::uint8_t, kLastChar + 1> codes{};

    TWinAnsiTables() {
        for (int b = 0; b < 256; ++b) {
            const auto code = static_cast<std::uint8_t>(b);
            std::uint16_t c = code;
            if (code >= 0x80) {
                const char16_t mapped = CodePageCharToUnicode(1252, static_cast<char>(code));
                if (mapped != 0) c = mapped;  // the bytes Windows-1252 leaves undefined stand for themselves
            }
            chars[code] = c;
        }
        // The bytes below 0x80 and from 0xA0 on are their own characters; from 0x80 to 0x9F the
        // first byte that gives a character answers for it.
        for (int b = 0x9F; b >= 0x80; --b) codes[chars[static_cast<std::size_t>(b)]] = static_cast<std::uint8_t>(b);
        for (int b = 0; b < 256; ++b)
            if (b < 0x80 || b >= 0xA0) codes[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    }
};

const TWinAnsiTables& Tables() {
    static const TWinAnsiTables tables;
    return tables;
}

}  // namespace

std::uint8_t GetCode(std::uint32_t unicode) {
    const TWinAnsiTables& t = Tables();
    return unicode <= TWinAnsiTables::kLastChar ? t.codes[unicode] : 0;
}

std::uint16_t GetInverselyCode(std::uint8_t code) { return Tables().chars[code]; }

bool IsWinAnsiC1Character(std::uint32_t unicode) {
    if (unicode == 0xFF || IsOwnWinAnsiByte(unicode)) return false;
    return GetCode(unicode) != 0;
}

}  // namespace sg
