// The TrueType reader and the subset of an 8-bit font made from it: any bytes as a font file.
#include "pdfwriter/fonts/TAnsiFontSubset.h"
#include "pdfwriter/fonts/TTrueTypeFont.h"

#include <array>
#include <cstdint>
#include <exception>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const sg::TTrueTypeFont font = sg::TTrueTypeFont::Parse(std::vector<std::uint8_t>(data, data + size), "Fuzz");
        (void)font.Metrics();
        for (std::uint32_t code : {0x20u, 0x41u, 0x10Du, 0x161u, 0xFFFFu}) (void)font.GlyphForCode(code);
        sg::TAnsiFontSubset subset(font, "Fuzz", {});
        std::array<std::uint16_t, 224> codes{};
        for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::uint16_t>(32 + i);
        (void)subset.MakeSubset(codes);
    } catch (const std::exception&) {
        // A damaged font is refused with an error: that is the expected answer.
    }
    return 0;
}
