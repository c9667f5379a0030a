#pragma once

#include "base/SpoolgateError.h"
#include "platform/metafile/EmfFormat.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sg {

// A colour as GDI stores it: 0x00BBGGRR.
using TColorRef = std::uint32_t;

// A device-independent bitmap that does not agree with itself: a header with impossible values,
// or a colour table or pixel data shorter than the header says.
class DibError : public FormatError {
public:
    explicit DibError(const std::string& message) : FormatError(message, "DIB") {}
    const char* ClassName() const noexcept override { return "DibError"; }
};

// A device-independent bitmap (DIB) as metafile records carry it: a BITMAPINFOHEADER, a colour
// table for 1, 4 and 8 bits per pixel, and rows of pixels padded to four bytes, bottom row first
// (or top row first for a negative height). Pixels keep their bit depth: a 1-bit bitmap stays
// 1-bit. Uncompressed RGB and BI_BITFIELDS data of 1, 4, 8, 16, 24 and 32 bits are served;
// compressed forms (RLE, JPEG, PNG) are refused.
class TDib {
public:
    // Pixel dimensions above this are refused, so that no size computation can overflow.
    static constexpr int kMaxDimension = 1 << 16;

    TDib() = default;
    // A bitmap of the given size and depth, bottom-up, every pixel 0. Bitmaps of 1, 4 and 8 bits
    // get a grey ramp as colour table (black and white for 1 bit).
    TDib(int width, int height, int bitCount);

    // Reads a DIB from a BITMAPINFO and its pixel data; bytes beyond the last row are ignored.
    // Throws DibError naming what disagrees.
    static TDib Parse(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);
    // Checks a DIB without keeping it. rowsPresent is the number of rows the data holds
    // (SETDIBITSTODEVICE may carry fewer than the height); -1 means all of them.
    static void Validate(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, int rowsPresent = -1);

    // A JPEG file carried as a bitmap (BI_JPEG): a BITMAPINFOHEADER of the picture's width and
    // (positive) height, no colour table, 0 bits per pixel and the file's size as image size,
    // then the file's bytes as the pixel data.
    static std::vector<std::uint8_t> JpegInfo(int width, int height, std::size_t jpegBytes);
    static bool IsJpeg(std::span<const std::uint8_t> info);
    // Checks the frame of such a bitmap (header, size, the JPEG's start marker), not the JPEG's
    // data. Throws DibError.
    static void ValidateJpeg(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);

    int Width() const { return width_; }
    int Height() const { return height_; }  // always positive
    bool TopDown() const { return topDown_; }
    int BitCount() const { return bitCount_; }
    std::uint32_t Compression() const { return compression_; }
    int Stride() const { return StrideOf(width_, bitCount_); }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    const std::vector<TColorRef>& Palette() const { return palette_; }
    // Replaces the colour table; at most 2^bitCount entries for 1, 4 and 8 bits.
    void SetPalette(std::vector<TColorRef> palette);
    // Red, green and blue masks of a BI_BITFIELDS bitmap.
    void SetBitFields(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
    void SetResolution(int xPelsPerMeter, int yPelsPerMeter);

    // Pixel access with (0, 0) at the top-left corner.
    std::uint32_t PixelValue(int x, int y) const;  // the raw value: palette index or packed colour
    void SetPixelValue(int x, int y, std::uint32_t value);
    TColorRef PixelColor(int x, int y) const;
    // Stores a colour: directly at 16 bits and up, as the nearest palette entry below.
    void SetPixelColor(int x, int y, TColorRef color);

    // The BITMAPINFO as a record stores it (header, masks, colour table) and the pixel data.
    std::vector<std::uint8_t> InfoBytes() const;
    const std::vector<std::uint8_t>& Bits() const { return bits_; }

    static int StrideOf(int width, int bitCount);

    bool operator==(const TDib&) const = default;

private:
    std::size_t RowOffset(int y) const;
    void CheckPoint(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    bool topDown_ = false;
    int bitCount_ = 0;
    std::uint32_t compression_ = emf::BI_RGB;
    std::uint32_t masks_[3] = {};
    int xPelsPerMeter_ = 0;
    int yPelsPerMeter_ = 0;
    std::vector<TColorRef> palette_;
    std::vector<std::uint8_t> bits_;
};

}  // namespace sg
