#include "pdfwriter/WinAnsiCodes.h"

#include <array>

namespace sg {
namespace {

// Bytes 0x80 to 0x9F.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::uint8_t GetCode(std::uint32_t unicode) {
    if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF)) return static_cast<std::uint8_t>(unicode);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == unicode) return static_cast<std::uint8_t>(0x80 + i);
    return 0;
}

std::uint16_t GetInverselyCode(std::uint8_t code) {
    if (code >= 0x80 && code <= 0x9F) return kHighControls[code - 0x80u];
    return code;
}

}  // namespace sg
