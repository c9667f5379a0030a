#pragma once

#include <cstdint>
#include <vector>

namespace sg {

struct TPDFRGB {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
};

// A bitmap as the writer takes it: rows from the top down, each Stride bytes long (0 means
// packed without padding). 1 and 8 bits per pixel index Palette (a 1-bit bitmap without a
// palette is black on 0 and white on 1; 1-bit rows hold the leftmost pixel in the top bit);
// 24 bits hold blue, green, red and 32 bits blue, green, red and an unused byte per pixel.
struct TPDFBitmap {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 24;
    int Stride = 0;
    std::vector<TPDFRGB> Palette;
    std::vector<std::uint8_t> Bits;

    int RowBytes() const;
    // True when the size, format and data agree.
    bool Valid() const;
    const std::uint8_t* Row(int y) const { return Bits.data() + static_cast<std::size_t>(y) * RowBytes(); }
    TPDFRGB Pixel(int x, int y) const;
    // The palette entry, or the default black and white of a 1-bit bitmap.
    TPDFRGB PaletteColor(int index) const;
};

// A picture given as a complete JPEG file.
struct TPDFJpegPicture {
    std::vector<std::uint8_t> Data;
};

}  // namespace sg
