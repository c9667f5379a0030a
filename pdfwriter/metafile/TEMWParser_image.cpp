// The bitmap records of the metafile converter.

#include "pdfwriter/metafile/TEMWParser.h"

#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFImage.h"
#include "pdfwriter/document/TPDFPage.h"
#include "pdfwriter/images/JpegCodec.h"
#include "pdfwriter/images/TPDFBitmap.h"
#include "platform/metafile/TDib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace sg {

using namespace emf;

namespace {

// Raster operations of BITBLT that draw something; any other one leaves the record out.
bool DrawingRop(std::uint32_t rop) {
    switch (rop) {
    case 0x00000042:  // BLACKNESS
    case 0x001100A6:  // NOTSRCERASE
    case 0x00330008:  // NOTSRCCOPY
    case 0x00440328:  // SRCERASE
    case 0x00550009:  // DSTINVERT
    case 0x00660046:  // SRCINVERT
    case 0x008800C6:  // SRCAND
    case 0x00BB0226:  // MERGEPAINT
    case 0x00C000CA:  // MERGECOPY
    case 0x00CC0020:  // SRCCOPY
    case 0x00EE0086:  // SRCPAINT
    case 0x00F00021:  // PATCOPY
    case 0x00FB0A09:  // PATPAINT
    case 0x00FF0062:  // WHITENESS
        return true;
    default:
        return false;
    }
}

// The most pixels a bitmap record may ask for: a page at 600 dpi, with room to spare.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

int Luminance(TColorRef c) { return 299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * ((c >> 16) & 0xFF); }

TPDFRGB ToRGB(TColorRef c) {
    return TPDFRGB{static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
                   static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}

// What a raster operation makes of a source drawn onto a fresh bitmap, whose pixels and brush
// are white: each bit of the result is bit 7 of the operation's index where the source bit is 1
// and bit 5 where it is 0. So SRCCOPY keeps the source, NOTSRCCOPY and SRCINVERT invert it, and
// operations such as SRCPAINT or BLACKNESS give a white or black bitmap.
void ApplyRopOnWhite(TPDFBitmap& bitmap, std::uint32_t rop) {
    const std::uint32_t index = (rop >> 16) & 0xFF;
    const bool one = (index & 0x80) != 0;
    const bool zero = (index & 0x20) != 0;
    if (one && !zero) return;
    const auto apply = [&](std::uint8_t b) -> std::uint8_t {
        if (one) return 0xFF;  // and zero: white whatever the source
        return zero ? static_cast<std::uint8_t>(~b) : 0;
    };
    if (bitmap.BitsPerPixel == 1) {
        // The pixels stay; their two colours change.
        std::vector<TPDFRGB> palette;
        for (int i = 0; i < 2; ++i) {
            const TPDFRGB c = bitmap.PaletteColor(i);
            palette.push_back(TPDFRGB{apply(c.R), apply(c.G), apply(c.B)});
        }
        bitmap.Palette = std::move(palette);
        return;
    }
    for (std::uint8_t& b : bitmap.Bits) b = apply(b);
}

// Which part of a DIB a record draws, and how: the source rectangle in the DIB's own
// coordinates (y from the bottom row for a bottom-up DIB, as GDI counts it), and mirroring.
struct TSourceArea {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool FlipX = false, FlipY = false;
};

// The area of the DIB as a bitmap for the image writer, rows from the top. Pixels outside the
// DIB are white, the colour of a fresh bitmap. A 1-bit DIB stays 1-bit; an empty area gives an
// empty bitmap, which is not shown.
TPDFBitmap Extract(const TDib& dib, const TSourceArea& area) {
    TPDFBitmap out;
    if (area.Width <= 0 || area.Height <= 0) return out;  // GDI draws nothing
    if (area.Width > TDib::kMaxDimension || area.Height > TDib::kMaxDimension ||
        static_cast<long long>(area.Width) * area.Height > kMaxPixels) {
        throw FormatError(
            "bitmap of " + std::to_string(area.Width) + " x " + std::to_string(area.Height) + " pixels is too large",
            "DIB");
    }
    // The row of the DIB, counted from the top, that the area's top row is.
    const int top = dib.TopDown() ? area.Y : dib.Height() - area.Y - area.Height;
    out.Width = area.Width;
    out.Height = area.Height;
    const bool mono = dib.BitCount() == 1;
    out.BitsPerPixel = mono ? 1 : 24;
    const int rowBytes = out.RowBytes();
    out.Bits.assign(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(area.Height), 0);
    std::uint32_t whiteIndex = 0;
    if (mono) {
        const std::vector<TColorRef>& palette = dib.Palette();
        for (std::size_t i = 0; i < 2; ++i) {
            out.Palette.push_back(ToRGB(i < palette.size() ? palette[i] : (i == 0 ? 0x000000u : 0xFFFFFFu)));
        }
        if (palette.size() >= 2 && Luminance(palette[0]) > Luminance(palette[1]))
            whiteIndex = 0;
        else
            whiteIndex = 1;
    }
    for (int y = 0; y < area.Height; ++y) {
        const int sy = top + (area.FlipY ? area.Height - 1 - y : y);
        std::uint8_t* row = out.Bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes);
        for (int x = 0; x < area.Width; ++x) {
            const int sx = area.X + (area.FlipX ? area.Width - 1 - x : x);
            const bool inside = sx >= 0 && sy >= 0 && sx < dib.Width() && sy < dib.Height();
            if (mono) {
                const std::uint32_t v = inside ? dib.PixelValue(sx, sy) & 1 : whiteIndex;
                if (v) row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
            } else {
                const TColorRef c = inside ? dib.PixelColor(sx, sy) : 0xFFFFFF;
                row[3 * x] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
                row[3 * x + 1] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
                row[3 * x + 2] = static_cast<std::uint8_t>(c & 0xFF);
            }
        }
    }
    return out;
}

TDib ParseSource(const std::optional<DibBytes>& source) {
    if (!source) throw FormatError("bitmap record without a bitmap", "DIB");
    return TDib::Parse(source->info, source->bits);
}

// The JPEG file of a BI_JPEG bitmap, after its own header was checked against the bitmap's and
// its size against the pixel limit, so that nothing absurd is decoded.
TPDFJpegPicture JpegSource(const DibBytes& source) {
    TDib::ValidateJpeg(source.info, source.bits);
    std::uint32_t declared = 0;
    std::memcpy(&declared, source.info.data() + 20, 4);  // biSizeImage
    TPDFJpegPicture picture{{source.bits.begin(), source.bits.begin() + declared}};
    const TJpegInfo header = ReadJpegInfo(picture.Data);
    std::int32_t width = 0, height = 0;
    std::memcpy(&width, source.info.data() + 4, 4);
    std::memcpy(&height, source.info.data() + 8, 4);
    if (header.Width != width || header.Height != height)
        throw FormatError("the JPEG's size differs from its bitmap header's", "DIB");
    if (static_cast<long long>(header.Width) * header.Height > kMaxPixels)
        throw FormatError(
            "JPEG of " + std::to_string(header.Width) + " x " + std::to_string(header.Height) + " pixels is too large",
            "DIB");
    return picture;
}

// A JPEG decoded into a 24-bit DIB, for the cases its bytes cannot be kept.
TDib DecodeJpegSource(const TPDFJpegPicture& picture) {
    TJpegInfo info;
    const std::vector<std::uint8_t> rgb = DecodeJpegToRGB(picture.Data, info);
    TDib dib(info.Width, info.Height, 24);
    for (int y = 0; y < info.Height; ++y) {
        const std::uint8_t* row = rgb.data() + static_cast<std::size_t>(y) * info.Width * 3;
        for (int x = 0; x < info.Width; ++x)
            dib.SetPixelColor(x, y, row[x * 3] | row[x * 3 + 1] << 8 | static_cast<TColorRef>(row[x * 3 + 2]) << 16);
    }
    return dib;
}

// Blends a 32-bit source onto white by an ALPHABLEND record's blend function (constant alpha in
// its third byte, per-pixel premultiplied alpha when its fourth byte is set).
void BlendOntoWhite(TPDFBitmap& bitmap, const TDib& dib, const TSourceArea& area, std::uint32_t blend) {
    if (bitmap.BitsPerPixel != 24) return;
    const int constant = static_cast<int>((blend >> 16) & 0xFF);
    const bool perPixel = ((blend >> 24) & 0xFF) != 0 && dib.BitCount() == 32;
    const int top = dib.TopDown() ? area.Y : dib.Height() - area.Y - area.Height;
    for (int y = 0; y < bitmap.Height; ++y) {
        std::uint8_t* row =
            bitmap.Bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.RowBytes());
        for (int x = 0; x < bitmap.Width; ++x) {
            int alpha = 255;
            const int sx = area.X + x;
            const int sy = top + y;
            if (perPixel && sx >= 0 && sy >= 0 && sx < dib.Width() && sy < dib.Height()) {
                alpha = static_cast<int>(dib.PixelValue(sx, sy) >> 24);
            }
            for (int k = 0; k < 3; ++k) {
                const int src = row[3 * x + k];
                // With per-pixel alpha the source is premultiplied: it already carries its alpha.
                const int scaledSrc = perPixel ? src * constant / 255 : src * alpha / 255 * constant / 255;
                const int a = alpha * constant / 255;
                row[3 * x + k] = static_cast<std::uint8_t>(std::clamp(scaledSrc + 255 * (255 - a) / 255, 0, 255));
            }
        }
    }
}

}  // namespace

void TEMWParser::ShowBitmap(const TPDFBitmap& bitmap, double x, double y, double width, double height) {
    if (bitmap.Width == 0 || bitmap.Height == 0) return;
    TPDFDocument& document = page_.Document();
    int code = TPDFImage::kFlate;
    if (bitmap.BitsPerPixel == 1) {
        code = TPDFImage::kCcittG4;
    } else if (document.EMFOptions().ColorImagesAsJPEG) {
        code = TPDFImage::kJpeg;
    }
    const int index = document.AddImage(bitmap, code);
    page_.ShowImage(index, x, y, width, height, 0);
}

void TEMWParser::FillDest(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) {
    if (cx != 0 && cy != 0) {
        page_.Rectangle(MapX(x), MapY(y), MapX(static_cast<double>(x) + cx), MapY(static_cast<double>(y) + cy));
        page_.Fill();
    } else {
        page_.NewPath();
    }
}

void TEMWParser::Blt(const emf::Blt& record) {
    const RectL& b = record.bounds;
    const double boundsX = MapX(b.left, false);
    const double boundsY = MapY(b.top, false);
    const double boundsW = MapX(static_cast<double>(b.right) - b.left + 1, false);
    const double boundsH = MapY(static_cast<double>(b.bottom) - b.top + 1, false);

    switch (record.type) {
    case EMR_BITBLT:
    case EMR_TRANSPARENTBLT:
    case EMR_MASKBLT: {
        if (record.type == EMR_BITBLT && !DrawingRop(record.rop)) return;
        const bool wasInText = inText_;
        SetInText(false);
        if (record.cxDest != 0 && record.cyDest != 0) {
            if (record.source) {
                const TDib dib = ParseSource(record.source);
                const TSourceArea area{record.xSrc, record.ySrc, std::abs(record.cxDest), std::abs(record.cyDest)};
                TPDFBitmap bitmap = Extract(dib, area);
                if (record.type != EMR_TRANSPARENTBLT) ApplyRopOnWhite(bitmap, record.rop);
                ShowBitmap(bitmap, boundsX, boundsY, boundsW, boundsH);
            } else {
                SetBrushFill(!fontChanged_);
                page_.Rectangle(MapX(record.xDest), MapY(record.yDest),
                                MapX(static_cast<double>(record.xDest) + record.cxDest),
                                MapY(static_cast<double>(record.yDest) + record.cyDest));
                page_.Fill();
            }
        }
        if (wasInText) SetInText(true);
        return;
    }
    case EMR_STRETCHBLT: {
        if (!record.source) {
            FillDest(record.xDest, record.yDest, record.cxDest, record.cyDest);
            return;
        }
        const TDib dib = ParseSource(record.source);
        const TSourceArea area{0, 0, dib.Width(), dib.Height()};
        TPDFBitmap bitmap = Extract(dib, area);
        ApplyRopOnWhite(bitmap, record.rop);
        ShowBitmap(bitmap, boundsX, boundsY, boundsW, boundsH);
        return;
    }
    case EMR_ALPHABLEND: {
        if (record.cxSrc < 1 || record.cySrc < 1 || !record.source) {
            FillDest(record.xDest, record.yDest, record.cxDest, record.cyDest);
            return;
        }
        const TDib dib = ParseSource(record.source);
        const TSourceArea area{record.xSrc, record.ySrc, record.cxSrc, record.cySrc};
        TPDFBitmap bitmap = Extract(dib, area);
        BlendOntoWhite(bitmap, dib, area, record.rop);
        // Placed by its bounds like the other blits, the last pixel included.
        ShowBitmap(bitmap, boundsX, boundsY, boundsW, boundsH);
        return;
    }
    default:
        return;
    }
}

void TEMWParser::StretchDIBits(const emf::StretchDIBits& record) {
    const RectL& b = record.bounds;
    const double width = XRatio() * xScale_ * xMul_ * record.cxDest;
    const double height = YRatio() * yScale_ * yMul_ * record.cyDest;
    if ((b.right - b.left + 1 <= 0 || b.bottom - b.top + 1 <= 0) &&
        (std::fabs(width) < 0.01 || std::fabs(height) < 0.01)) {
        return;
    }
    TSourceArea area{record.xSrc, record.ySrc, record.cxSrc, record.cySrc};
    area.FlipX = record.cxDest < 0;
    area.FlipY = record.cyDest < 0;
    // A negative extent mirrors the picture within the destination rectangle, which then lies
    // left of (or above) the destination point, as GDI draws it.
    const double x = MapX(record.cxDest < 0 ? static_cast<double>(record.xDest) + record.cxDest : record.xDest);
    const double y = MapY(record.cyDest < 0 ? static_cast<double>(record.yDest) + record.cyDest : record.yDest);
    std::optional<TPDFJpegPicture> jpeg;
    if (record.source && TDib::IsJpeg(record.source->info)) {
        jpeg = JpegSource(*record.source);
        // The whole picture copied as it is keeps its own bytes; anything else is drawn decoded.
        const TJpegInfo size = ReadJpegInfo(jpeg->Data);
        if (record.rop == SRCCOPY && !area.FlipX && !area.FlipY && area.X == 0 && area.Y == 0 &&
            area.Width == size.Width && area.Height == size.Height) {
            const int index = page_.Document().AddImage(*jpeg, TPDFImage::kJpeg);
            page_.ShowImage(index, x, y, std::fabs(width), std::fabs(height), 0);
            return;
        }
    }
    const TDib dib = jpeg ? DecodeJpegSource(*jpeg) : ParseSource(record.source);
    TPDFBitmap bitmap = Extract(dib, area);
    // PSDPxax, which drivers use to draw a monochrome picture through the brush, counts as a copy.
    ApplyRopOnWhite(bitmap, record.rop == 0x00B8074A ? SRCCOPY : record.rop);
    ShowBitmap(bitmap, x, y, std::fabs(width), std::fabs(height));
}

namespace {

// The height a BITMAPINFO gives (positive) and its direction.
struct TDibRows {
    long long Height = 0;
    bool TopDown = false;
    std::size_t Offset = 8;  // of the height field
    bool Core = false;       // BITMAPCOREHEADER: a 16-bit height, always bottom-up
};

TDibRows ReadRows(const std::vector<std::uint8_t>& info) {
    if (info.size() < 12) throw FormatError("bitmap header too short", "DIB");
    const std::uint32_t size = info[0] | info[1] << 8 | info[2] << 16 | static_cast<std::uint32_t>(info[3]) << 24;
    TDibRows rows;
    if (size == 12) {
        rows.Core = true;
        rows.Offset = 6;
        rows.Height = info[6] | info[7] << 8;
        return rows;
    }
    const std::int32_t height =
        static_cast<std::int32_t>(info[8] | info[9] << 8 | info[10] << 16 | static_cast<std::uint32_t>(info[11]) << 24);
    rows.TopDown = height < 0;
    rows.Height = std::llabs(static_cast<long long>(height));
    return rows;
}

// The BITMAPINFO of a band of rows of a DIB: the header's height becomes the band's, its
// direction kept.
std::vector<std::uint8_t> BandInfo(std::vector<std::uint8_t> info, const TDibRows& whole, std::uint32_t rows) {
    if (whole.Core) {
        info[6] = static_cast<std::uint8_t>(rows);
        info[7] = static_cast<std::uint8_t>(rows >> 8);
        return info;
    }
    const std::uint32_t band = whole.TopDown ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(rows)) : rows;
    for (std::size_t i = 0; i < 4; ++i) info[whole.Offset + i] = static_cast<std::uint8_t>(band >> (8 * i));
    return info;
}

}  // namespace

void TEMWParser::SetDIBitsToDevice(const emf::SetDIBitsToDevice& record) {
    if (!record.source) throw FormatError("bitmap record without a bitmap", "DIB");
    const double x = MapX(record.bounds.left, false);
    const double y = MapY(record.bounds.top, false);
    const double width = XRatio() * xScale_ * xMul_ * record.cxSrc;
    const double rowHeight = YRatio() * yScale_ * yMul_;
    const TDibRows whole = ReadRows(record.source->info);
    if (record.startScan == 0 && static_cast<long long>(record.scans) >= whole.Height) {
        const TDib dib = ParseSource(record.source);
        const TSourceArea area{record.xSrc, record.ySrc, record.cxSrc, record.cySrc};
        ShowBitmap(Extract(dib, area), x, y, width, rowHeight * record.cySrc);
        return;
    }
    // A band of scan lines (printer drivers send a picture in several): only the rows it holds
    // are drawn, where they lie in the whole picture, so the bands of one picture add up.
    // Scan lines count from the bottom row of a bottom-up bitmap, from the top row of a top-down
    // one, as the source area's y does.
    if (record.scans > static_cast<std::uint32_t>(TDib::kMaxDimension)) throw FormatError("too many scan lines", "DIB");
    const TDib band = TDib::Parse(BandInfo(record.source->info, whole, record.scans), record.source->bits);
    const long long start = record.startScan;
    const long long first = std::max<long long>(record.ySrc, start);
    const long long end = std::min<long long>(static_cast<long long>(record.ySrc) + record.cySrc, start + record.scans);
    if (end <= first) return;  // the band lies outside the area drawn
    const TSourceArea slice{record.xSrc, static_cast<int>(first - start), record.cxSrc, static_cast<int>(end - first)};
    const long long fromTop =
        whole.TopDown ? first - record.ySrc : static_cast<long long>(record.ySrc) + record.cySrc - end;
    ShowBitmap(Extract(band, slice), x, y + rowHeight * static_cast<double>(fromTop), width,
               rowHeight * static_cast<double>(end - first));
}

}  // namespace sg
