/*
 * Gives the bitmap its row length, a check that size, format and data agree, and the reading of
 * one pixel as RGB, either through the palette or from the packed bytes.
 */
#include "pdfwriter/images/TPDFBitmap.h"

#include <climits>

namespace sg {

// Packed rows round bits up to whole bytes: 10 pixels take 2 bytes at 1 bit and 30 bytes at 24
// bits.
int TPDFBitmap::RowBytes() const {
    if (Stride > 0) return Stride;
    return static_cast<int>((static_cast<long long>(Width) * BitsPerPixel + 7) / 8);
}

bool TPDFBitmap::Valid() const {
    if (Width <= 0 || Height <= 0) return false;
    if (BitsPerPixel != 1 && BitsPerPixel != 8 && BitsPerPixel != 24 && BitsPerPixel != 32) return false;
    const long long packed = (static_cast<long long>(Width) * BitsPerPixel + 7) / 8;
    // A negative Stride fails here as well, since it is below any packed length of a positive
    // width.
    if (packed > INT_MAX || (Stride != 0 && Stride < packed)) return false;
    const long long needed = static_cast<long long>(RowBytes()) * Height;
    if (needed > static_cast<long long>(Bits.size())) return false;
    if (BitsPerPixel == 8 && Palette.empty()) return false;
    return true;
}

TPDFRGB TPDFBitmap::PaletteColor(int index) const {
    if (index >= 0 && index < static_cast<int>(Palette.size())) return Palette[static_cast<std::size_t>(index)];
    if (BitsPerPixel == 1) return index == 0 ? TPDFRGB{0, 0, 0} : TPDFRGB{255, 255, 255};
    return {};
}

TPDFRGB TPDFBitmap::Pixel(int x, int y) const {
    const std::uint8_t* row = Row(y);
    switch (BitsPerPixel) {
    case 1:
        // Pixel x is bit 7 - x % 8 of byte x / 8, so pixel 10 is bit 5 of byte 1.
        return PaletteColor((row[x / 8] >> (7 - x % 8)) & 1);
    case 8:
        return PaletteColor(row[x]);
    case 24:
        return {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
    default:
        return {row[x * 4 + 2], row[x * 4 + 1], row[x * 4]};
    }
}

}  // namespace sg
