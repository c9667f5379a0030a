// The parts of PDF signatures that need no PDF reader: the size of a signature's background
// picture, and the question whether a file holds a signature (through InspectPdf).
#include "pdfsign/PdfSignatures.h"

#include "base/files/InputFile.h"

#include <cstdint>
#include <exception>

namespace sg {
namespace {

std::uint32_t BigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

bool JpxImageSize(std::string_view bytes, int& width, int& height) {
    static const std::string_view kJp2("\0\0\0\x0CjP  \r\n\x87\n", 12);
    std::uint32_t w = 0, h = 0;
    if (bytes.substr(0, 12) == kJp2) {
        // The image header box: height, then width.
        const std::size_t at = bytes.find("ihdr");
        if (at == std::string_view::npos || at + 12 > bytes.size()) return false;
        h = BigEndian(bytes, at + 4);
        w = BigEndian(bytes, at + 8);
    } else if (bytes.size() >= 24 && bytes.substr(0, 4) == std::string_view("\xFF\x4F\xFF\x51", 4)) {
        // The code stream's SIZ segment: Xsiz, Ysiz, XOsiz, YOsiz after its length and Rsiz.
        const std::uint32_t x = BigEndian(bytes, 8), y = BigEndian(bytes, 12);
        const std::uint32_t x0 = BigEndian(bytes, 16), y0 = BigEndian(bytes, 20);
        if (x <= x0 || y <= y0) return false;
        w = x - x0, h = y - y0;
    } else {
        return false;
    }
    if (w == 0 || h == 0 || w > 65535 || h > 65535) return false;
    width = static_cast<int>(w), height = static_cast<int>(h);
    return true;
}

bool IsSignedPDF(const std::string& fileName) {
    try {
        std::string data;
        return ReadInputFile(fileName, data) && InspectPdf(data).Signatures > 0;
    } catch (const std::exception&) { return false; }
}

}  // namespace sg
