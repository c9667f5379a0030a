#pragma once

#include <cstdint>
#include <vector>

namespace sg {

// Baseline JPEG through libjpeg. Damaged data raises TPDFException "Not valid image.".

struct TJpegInfo {
    int Width = 0;
    int Height = 0;
    int Components = 0;  // 1 grey, 3 colour, 4 CMYK
};

TJpegInfo ReadJpegInfo(const std::vector<std::uint8_t>& data);
// Decodes to rows of red, green, blue from the top. Greyscale is widened; CMYK is refused.
std::vector<std::uint8_t> DecodeJpegToRGB(const std::vector<std::uint8_t>& data, TJpegInfo& info);
// Encodes rows of red, green, blue (components 3) or grey (components 1), not progressive.
std::vector<std::uint8_t> EncodeJpeg(const std::uint8_t* pixels, int width, int height, int components, int quality);

}  // namespace sg
