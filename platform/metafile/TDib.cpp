/*
 * Reads, checks, builds and writes device-independent bitmaps. ReadLayout checks a BITMAPINFO once
 * and gathers what the rest needs into a DibLayout. CheckBits then compares the pixel data's
 * length with the rows it must hold, and Parse and Validate both run these two, in that order,
 * before any pixel byte is touched. Pixel access goes through CheckPoint, RowOffset and a switch
 * on the bit depth. PixelColor and SetPixelColor turn raw values into 0x00BBGGRR colours and back
 * through the palette or the channel masks. InfoBytes writes the header, then the masks, then the
 * colour table, in the order ReadLayout reads them.
 */
#include "platform/metafile/TDib.h"

#include "base/Format.h"

#include <bit>
#include <cstring>
#include <limits>

namespace sg {

using namespace emf;

namespace {

// The depths that ReadLayout and the constructor accept; any other count, 0 included, is refused
// there with the count named.
bool SupportedBitCount(int bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Names a compression only for ReadLayout's refusal message; a value with no case here reads as
// unknown.
const char* CompressionName(std::uint32_t compression) {
    switch (compression) {
    case BI_RLE8:
        return "RLE8";
    case BI_RLE4:
        return "RLE4";
    case BI_JPEG:
        return "JPEG";
    case BI_PNG:
        return "PNG";
    default:
        return "unknown";
    }
}

// A colour-table entry is stored as blue, green, red, reserved; the reserved byte is dropped and
// the rest reordered, so bytes 10 20 30 00 give 0x00102030.
TColorRef FromRgbQuad(const std::uint8_t* quad) {
    return static_cast<TColorRef>(quad[2]) | static_cast<TColorRef>(quad[1]) << 8 |
           static_cast<TColorRef>(quad[0]) << 16;
}

// One colour channel of a packed pixel, scaled to eight bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    // A zero mask means the channel is absent and reads as 0.
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    std::uint32_t value = (pixel & mask) >> shift;
    // The width is the number of set bits in the mask, counted from its lowest set bit.
    int width = std::popcount(mask >> shift);
    // A field wider than eight bits keeps its top eight, so a 10-bit value of 1023 gives 1023 >> 2
    // = 255.
    if (width >= 8) return value >> (width - 8);
    std::uint32_t max = (1u << width) - 1;
    // A narrower field is scaled to 0..255 with rounding: a 5-bit 31 gives (7905 + 15) / 31 = 255,
    // and 16 gives 132.
    return (value * 255 + max / 2) / max;
}

// Reverses Channel: an eight-bit value is scaled into the mask's field and shifted into place; a
// zero mask contributes nothing.
std::uint32_t PackChannel(std::uint32_t value8, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int width = std::popcount(mask >> shift);
    // Narrow fields round to the nearest step: 132 into five bits gives (4092 + 127) / 255 = 16,
    // so 16 survives a trip through Channel and back.
    std::uint32_t value = width >= 8 ? value8 << (width - 8) : (value8 * ((1u << width) - 1) + 127) / 255;
    // The final mask keeps the value inside its own field, even if the scaling ran past it.
    return (value << shift) & mask;
}

// The header fields a DIB's validity rests on, read and checked once.
struct DibLayout {
    // Only the standard fields are copied; the extra bytes of a longer header are skipped over
    // through tableOffset.
    BitmapInfoHeader header;
    int width = 0;
    int height = 0;
    // True for a negative header height: rows are then stored top row first.
    bool topDown = false;
    // Red, green and blue masks: read from the data for BI_BITFIELDS, the fixed layouts for
    // uncompressed 16, 24 and 32 bits, zero for palette depths.
    std::uint32_t masks[3] = {};
    // Byte offset in the BITMAPINFO where the colour table starts.
    std::size_t tableOffset = 0;
    std::size_t colors = 0;  // entries of the colour table that are read
    // Bytes per row, padded to a multiple of four.
    std::size_t stride = 0;
};

// Throws DibError at the first value that disagrees; the checks run in order, so an earlier check
// guards every later read of the span.
DibLayout ReadLayout(std::span<const std::uint8_t> info) {
    DibLayout l;
    if (info.size() < 4) throw DibError(Format("the bitmap header holds %d bytes", static_cast<int>(info.size())));
    std::uint32_t headerSize;
    std::memcpy(&headerSize, info.data(), 4);
    // A header size of 12 is refused with its own message before the general size check would call
    // it too short.
    if (headerSize == 12) throw DibError("bitmaps with the old core header are not supported");
    // A claimed size beyond the span is refused, so no later read runs past the bytes given.
    if (headerSize < sizeof(BitmapInfoHeader) || headerSize > info.size())
        throw DibError(
            Format("the bitmap header claims %u bytes, %d are there", headerSize, static_cast<int>(info.size())));
    std::memcpy(&l.header, info.data(), sizeof(BitmapInfoHeader));
    const BitmapInfoHeader& h = l.header;
    if (h.planes != 1) throw DibError(Format("a bitmap with %d planes", static_cast<int>(h.planes)));
    if (!SupportedBitCount(h.bitCount))
        throw DibError(Format("a bitmap of %d bits per pixel", static_cast<int>(h.bitCount)));
    // Widened first so that taking the absolute value of the most negative 32-bit height cannot
    // overflow.
    long long height = h.height;
    // The width must be positive; the height may have either sign, but not zero, and both are
    // capped at kMaxDimension.
    if (h.width <= 0 || h.width > TDib::kMaxDimension || height == 0 || std::llabs(height) > TDib::kMaxDimension)
        throw DibError(Format("a bitmap of %d x %d pixels", h.width, h.height));
    l.width = h.width;
    l.height = static_cast<int>(std::llabs(height));
    l.topDown = height < 0;

    std::size_t tableOffset = headerSize;
    // The masks follow the standard header; with a header of exactly that size they sit between it
    // and the colour table, so the table moves 12 bytes on. A longer header already holds them
    // within its own size.
    if (h.compression == BI_BITFIELDS) {
        if (h.bitCount != 16 && h.bitCount != 32)
            throw DibError(Format("bit-field masks on a bitmap of %d bits per pixel", static_cast<int>(h.bitCount)));
        std::size_t maskOffset = sizeof(BitmapInfoHeader);
        if (headerSize == sizeof(BitmapInfoHeader)) tableOffset += 12;
        if (info.size() < maskOffset + 12) throw DibError("the bit-field masks are missing");
        std::memcpy(l.masks, info.data() + maskOffset, 12);
    } else if (h.compression == BI_RGB) {
        // Uncompressed 16-bit data is read as 5-5-5 and 24 or 32 bits as 8-8-8; palette depths
        // leave the masks zero.
        if (h.bitCount == 16) {
            l.masks[0] = 0x7C00;
            l.masks[1] = 0x03E0;
            l.masks[2] = 0x001F;
        } else if (h.bitCount >= 24) {
            l.masks[0] = 0xFF0000;
            l.masks[1] = 0x00FF00;
            l.masks[2] = 0x0000FF;
        }
    } else if (h.compression >= BI_RLE8 && h.compression <= BI_PNG) {
        throw DibError(Format("%s-compressed bitmaps are not supported", CompressionName(h.compression)));
    } else {
        throw DibError(Format("a bitmap with compression %u", h.compression));
    }

    // clrUsed of 0 means the full table: 4 bits and clrUsed 0 give 16 entries, so 64 bytes must
    // follow tableOffset. For deeper pixels clrUsed is ignored and no table is read.
    if (h.bitCount <= 8) {
        std::size_t full = std::size_t{1} << h.bitCount;
        l.colors = h.clrUsed == 0 ? full : h.clrUsed;
        if (l.colors > full)
            throw DibError(
                Format("%u colours for a bitmap of %d bits per pixel", h.clrUsed, static_cast<int>(h.bitCount)));
        // colors is at most 256 here, so 4 * colors cannot overflow.
        if (info.size() < tableOffset + 4 * l.colors)
            throw DibError(Format("the colour table of %d entries is cut short", static_cast<int>(l.colors)));
    }
    l.tableOffset = tableOffset;
    l.stride = static_cast<std::size_t>(TDib::StrideOf(l.width, h.bitCount));
    return l;
}

// rows may be fewer than the height, for data that carries only part of the bitmap; bytes past the
// rows needed are allowed.
void CheckBits(const DibLayout& l, std::size_t available, long long rows) {
    if (rows < 0 || rows > l.height) throw DibError(Format("%lld rows of a bitmap %d rows high", rows, l.height));
    // For example, 10 pixels at 24 bits have a stride of 32 bytes, so 5 rows need 160 bytes.
    std::size_t needed = l.stride * static_cast<std::size_t>(rows);
    if (available < needed)
        throw DibError(Format("%d x %d pixels at %d bits need %llu bytes of data, %llu are there", l.width,
                              static_cast<int>(rows), static_cast<int>(l.header.bitCount),
                              static_cast<unsigned long long>(needed), static_cast<unsigned long long>(available)));
}

}  // namespace

// Bits per row are rounded up to a multiple of 32 and returned as bytes: 3 pixels at 1 bit need 4
// bytes. The product is taken in long long so it cannot overflow int.
int TDib::StrideOf(int width, int bitCount) {
    return static_cast<int>((static_cast<long long>(width) * bitCount + 31) / 32 * 4);
}

// Throws DibError for an unsupported depth or a size outside 1..kMaxDimension; compression stays
// uncompressed RGB.
TDib::TDib(int width, int height, int bitCount) {
    if (!SupportedBitCount(bitCount)) throw DibError(Format("a bitmap of %d bits per pixel", bitCount));
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
        throw DibError(Format("a bitmap of %d x %d pixels", width, height));
    width_ = width;
    height_ = height;
    bitCount_ = bitCount;
    if (bitCount <= 8) {
        int n = 1 << bitCount;
        palette_.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Entry i of n is i * 255 / (n - 1): at 4 bits entry 1 is 17, and at 1 bit the two
            // entries are 0 and 255.
            auto grey = static_cast<TColorRef>(i * 255 / (n - 1));
            palette_[static_cast<std::size_t>(i)] = grey | grey << 8 | grey << 16;
        }
    }
    // Every pixel starts at value 0, which is the first palette entry at palette depths.
    bits_.assign(static_cast<std::size_t>(Stride()) * static_cast<std::size_t>(height), 0);
}

void TDib::Validate(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, int rowsPresent) {
    DibLayout l = ReadLayout(info);
    // Any negative rowsPresent stands for the full height.
    CheckBits(l, bits.size(), rowsPresent < 0 ? l.height : rowsPresent);
}

// Builds the header only; width, height and size are checked later by ValidateJpeg.
std::vector<std::uint8_t> TDib::JpegInfo(int width, int height, std::size_t jpegBytes) {
    BitmapInfoHeader h{};
    h.size = sizeof(BitmapInfoHeader);
    h.width = width;
    h.height = height;
    h.planes = 1;
    h.bitCount = 0;
    h.compression = BI_JPEG;
    h.sizeImage = static_cast<std::uint32_t>(jpegBytes);
    std::vector<std::uint8_t> info(sizeof h);
    std::memcpy(info.data(), &h, sizeof h);
    return info;
}

// A span too short for the header is simply not JPEG, not an error.
bool TDib::IsJpeg(std::span<const std::uint8_t> info) {
    if (info.size() < sizeof(BitmapInfoHeader)) return false;
    BitmapInfoHeader h;
    std::memcpy(&h, info.data(), sizeof h);
    return h.size >= sizeof(BitmapInfoHeader) && h.compression == BI_JPEG;
}

void TDib::ValidateJpeg(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits) {
    if (!IsJpeg(info)) throw DibError("not a JPEG bitmap");
    BitmapInfoHeader h;
    std::memcpy(&h, info.data(), sizeof h);
    // The header may not claim more bytes than the span holds.
    if (h.size > info.size()) throw DibError(Format("the bitmap header claims %u bytes", h.size));
    if (h.planes != 1) throw DibError(Format("a bitmap with %d planes", static_cast<int>(h.planes)));
    if (h.width <= 0 || h.width > kMaxDimension || h.height <= 0 || h.height > kMaxDimension)
        throw DibError(Format("a JPEG bitmap of %d x %d pixels", h.width, h.height));
    // The image size must be positive and fit in the data; data longer than that is allowed.
    if (h.sizeImage == 0 || h.sizeImage > bits.size())
        throw DibError(
            Format("a JPEG bitmap of %u bytes with %d bytes of data", h.sizeImage, static_cast<int>(bits.size())));
    // Only the first two bytes are checked, for the JPEG start-of-image marker; at least four
    // bytes must be there.
    if (bits.size() < 4 || bits[0] != 0xFF || bits[1] != 0xD8) throw DibError("the JPEG data has no start marker");
}

// Runs the same checks as Validate over the full height before copying anything.
TDib TDib::Parse(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits) {
    DibLayout l = ReadLayout(info);
    CheckBits(l, bits.size(), l.height);
    TDib dib;
    dib.width_ = l.width;
    dib.height_ = l.height;
    dib.topDown_ = l.topDown;
    dib.bitCount_ = l.header.bitCount;
    dib.compression_ = l.header.compression;
    // Masks are kept only for BI_BITFIELDS; uncompressed data leaves masks_ zero and PixelColor
    // uses the fixed layouts.
    if (dib.compression_ == BI_BITFIELDS) std::memcpy(dib.masks_, l.masks, sizeof l.masks);
    dib.xPelsPerMeter_ = l.header.xPelsPerMeter;
    dib.yPelsPerMeter_ = l.header.yPelsPerMeter;
    dib.palette_.resize(l.colors);
    // Each entry is read at tableOffset + 4 * i, a range ReadLayout has already checked.
    for (std::size_t i = 0; i < l.colors; ++i) dib.palette_[i] = FromRgbQuad(info.data() + l.tableOffset + 4 * i);
    // Only stride * height bytes are copied; anything after the last row is dropped.
    dib.bits_.assign(bits.begin(),
                     bits.begin() + static_cast<std::ptrdiff_t>(l.stride * static_cast<std::size_t>(l.height)));
    return dib;
}

// A table shorter than 2^bitCount is accepted; indexes past its end read as colour 0.
void TDib::SetPalette(std::vector<TColorRef> palette) {
    if (bitCount_ > 8 || palette.size() > (std::size_t{1} << bitCount_))
        throw DibError(
            Format("%d colours for a bitmap of %d bits per pixel", static_cast<int>(palette.size()), bitCount_));
    palette_ = std::move(palette);
}

// Switches the bitmap to BI_BITFIELDS; the masks themselves are stored without checks.
void TDib::SetBitFields(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    if (bitCount_ != 16 && bitCount_ != 32)
        throw DibError(Format("bit-field masks on a bitmap of %d bits per pixel", bitCount_));
    compression_ = BI_BITFIELDS;
    masks_[0] = red;
    masks_[1] = green;
    masks_[2] = blue;
}

void TDib::SetResolution(int xPelsPerMeter, int yPelsPerMeter) {
    xPelsPerMeter_ = xPelsPerMeter;
    yPelsPerMeter_ = yPelsPerMeter;
}

// Rows are stored bottom row first unless topDown_ is set: at height 4, y = 0 is stored row 3.
std::size_t TDib::RowOffset(int y) const {
    int row = topDown_ ? y : height_ - 1 - y;
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(Stride());
}

void TDib::CheckPoint(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw DibError(Format("pixel %d,%d outside a bitmap of %d x %d", x, y, width_, height_));
}

// Throws DibError outside the bitmap. At 1 bit the leftmost pixel is the byte's highest bit, so x
// = 10 reads bit 5 of byte 1; at 4 bits an even x is the high nibble.
std::uint32_t TDib::PixelValue(int x, int y) const {
    CheckPoint(x, y);
    const std::uint8_t* row = bits_.data() + RowOffset(y);
    switch (bitCount_) {
    case 1:
        return (row[x / 8] >> (7 - x % 8)) & 1u;
    case 4:
        return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0Fu;
    case 8:
        return row[x];
    case 16:
        // 16-bit pixels are little-endian.
        return static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
    case 24: {
        const std::uint8_t* p = row + 3 * x;
        // Stored bytes blue, green, red give the value 0xRRGGBB.
        return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
    }
    default: {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    }
}

// Bits of value beyond the depth are dropped: at 4 bits only the low nibble is stored, and the
// other nibble of the byte is kept.
void TDib::SetPixelValue(int x, int y, std::uint32_t value) {
    CheckPoint(x, y);
    std::uint8_t* row = bits_.data() + RowOffset(y);
    switch (bitCount_) {
    case 1: {
        auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
        row[x / 8] = static_cast<std::uint8_t>((value & 1u) ? row[x / 8] | bit : row[x / 8] & ~bit);
        break;
    }
    case 4: {
        std::uint8_t& b = row[x / 2];
        b = x % 2 == 0 ? static_cast<std::uint8_t>((b & 0x0F) | (value & 0x0F) << 4)
                       : static_cast<std::uint8_t>((b & 0xF0) | (value & 0x0F));
        break;
    }
    case 8:
        row[x] = static_cast<std::uint8_t>(value);
        break;
    case 16:
        row[2 * x] = static_cast<std::uint8_t>(value);
        row[2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
        break;
    case 24:
        row[3 * x] = static_cast<std::uint8_t>(value);
        row[3 * x + 1] = static_cast<std::uint8_t>(value >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(value >> 16);
        break;
    default:
        std::memcpy(row + 4 * x, &value, 4);
        break;
    }
}

TColorRef TDib::PixelColor(int x, int y) const {
    std::uint32_t v = PixelValue(x, y);
    // An index with no palette entry gives 0.
    if (bitCount_ <= 8) return v < palette_.size() ? palette_[v] : 0;
    std::uint32_t r, g, b;
    if (compression_ == BI_BITFIELDS) {
        r = Channel(v, masks_[0]);
        g = Channel(v, masks_[1]);
        b = Channel(v, masks_[2]);
    } else if (bitCount_ == 16) {
        r = Channel(v, 0x7C00);
        g = Channel(v, 0x03E0);
        b = Channel(v, 0x001F);
    } else {
        // 24- and 32-bit values are 0xRRGGBB; the return below reorders them into 0x00BBGGRR.
        r = (v >> 16) & 0xFF;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
    }
    return r | g << 8 | b << 16;
}

void TDib::SetPixelColor(int x, int y, TColorRef color) {
    std::uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    if (bitCount_ <= 8) {
        // Picks the entry nearest in squared RGB distance. The strict comparison keeps the lowest
        // index on ties, and an empty palette stores index 0.
        std::uint32_t best = 0;
        long long bestDistance = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            long long dr = static_cast<long long>(palette_[i] & 0xFF) - r;
            long long dg = static_cast<long long>((palette_[i] >> 8) & 0xFF) - g;
            long long db = static_cast<long long>((palette_[i] >> 16) & 0xFF) - b;
            long long d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<std::uint32_t>(i);
            }
        }
        SetPixelValue(x, y, best);
    } else if (compression_ == BI_BITFIELDS) {
        // Each channel is packed into its mask and the fields are ORed into one value.
        SetPixelValue(x, y, PackChannel(r, masks_[0]) | PackChannel(g, masks_[1]) | PackChannel(b, masks_[2]));
    } else if (bitCount_ == 16) {
        SetPixelValue(x, y, PackChannel(r, 0x7C00) | PackChannel(g, 0x03E0) | PackChannel(b, 0x001F));
    } else {
        // Packed as 0xRRGGBB, so SetPixelValue stores the bytes blue, green, red.
        SetPixelValue(x, y, b | g << 8 | r << 16);
    }
}

std::vector<std::uint8_t> TDib::InfoBytes() const {
    BitmapInfoHeader h;
    h.width = width_;
    // A top-down bitmap is written with a negative height, as ReadLayout expects.
    h.height = topDown_ ? -height_ : height_;
    h.bitCount = static_cast<std::uint16_t>(bitCount_);
    h.compression = compression_;
    h.sizeImage = static_cast<std::uint32_t>(bits_.size());
    h.xPelsPerMeter = xPelsPerMeter_;
    h.yPelsPerMeter = yPelsPerMeter_;
    // clrUsed is set only for a table shorter than the full 2^bitCount; a full table leaves the
    // field as the header's own default.
    if (bitCount_ <= 8 && palette_.size() != (std::size_t{1} << bitCount_))
        h.clrUsed = static_cast<std::uint32_t>(palette_.size());
    // The 12 mask bytes go straight after the standard header, where ReadLayout looks for them.
    std::size_t masks = compression_ == BI_BITFIELDS ? 12 : 0;
    std::vector<std::uint8_t> out(sizeof h + masks + 4 * palette_.size());
    std::memcpy(out.data(), &h, sizeof h);
    if (masks) std::memcpy(out.data() + sizeof h, masks_, masks);
    std::uint8_t* table = out.data() + sizeof h + masks;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        // Entries are written blue, green, red, 0, the reverse of FromRgbQuad.
        table[4 * i] = static_cast<std::uint8_t>(palette_[i] >> 16);
        table[4 * i + 1] = static_cast<std::uint8_t>(palette_[i] >> 8);
        table[4 * i + 2] = static_cast<std::uint8_t>(palette_[i]);
        table[4 * i + 3] = 0;
    }
    return out;
}

}  // namespace sg
