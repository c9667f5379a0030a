/*
 * Checks TDib, an in-memory device-independent bitmap. It covers construction by size and depth,
 * pixel access by colour or raw value, palettes and bit-field masks. It also covers the round trip
 * through InfoBytes and Bits back into Parse. Parse and Validate are fed headers damaged one field
 * at a time, and each must be refused with a DibError whose message names the problem.
 */
#include "platform/metafile/TDib.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace sg {
namespace {

using ::testing::HasSubstr;

TEST(Dib, KeepsItsDepthAndPixelsThroughItsBytes) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        TDib dib(13, 5, bits);  // a width that leaves padding at every depth
        if (bits <= 8) {
            // Depths up to 8 need a colour table. A one-bit table holds only two entries, so at
            // one bit the pixel at 12,4 is set to red instead of green.
            std::vector<TColorRef> palette(bits == 1 ? 2u : 3u);
            palette[0] = 0xFFFFFF;
            palette[1] = 0x0000FF;
            if (palette.size() > 2) palette[2] = 0x00FF00;
            dib.SetPalette(palette);
        }
        dib.SetPixelColor(0, 0, 0x0000FF);
        dib.SetPixelColor(12, 4, bits == 1 ? 0x0000FF : 0x00FF00);
        dib.SetPixelColor(6, 2, 0xFFFFFF);
        TDib back = TDib::Parse(dib.InfoBytes(), dib.Bits());
        EXPECT_EQ(back, dib) << bits;
        EXPECT_EQ(back.BitCount(), bits);
        EXPECT_EQ(back.PixelColor(0, 0), 0x0000FFu) << bits;
        EXPECT_EQ(back.PixelColor(12, 4), bits == 1 ? 0x0000FFu : 0x00FF00u) << bits;
        EXPECT_EQ(back.PixelColor(6, 2), 0xFFFFFFu) << bits;
        // Rows are padded to whole 32-bit words: 13 pixels at 24 bits take 39 bytes, padded to 40.
        EXPECT_EQ(back.Bits().size(), static_cast<std::size_t>(TDib::StrideOf(13, bits) * 5));
    }
}

TEST(Dib, ReadsRowsBottomUpOrTopDown) {
    TDib dib(2, 2, 24);
    dib.SetPixelColor(0, 0, 0x010000);          // top-left, blue 1: stored first
    // Colour 0x010000 has blue 1, and a 24-bit pixel stores blue first. So the top row's first
    // byte is 1, one stride into the data.
    EXPECT_EQ(dib.Bits()[dib.Stride()], 0x01);  // bottom-up: the top row is stored last

    std::vector<std::uint8_t> info = dib.InfoBytes();
    std::int32_t height = -2;
    // Offset 8 of the 40-byte info header is the height. Making it -2 declares the same bytes
    // top-down, so the pixel now reads as row 1.
    std::memcpy(info.data() + 8, &height, 4);
    TDib topDown = TDib::Parse(info, dib.Bits());
    EXPECT_TRUE(topDown.TopDown());
    EXPECT_EQ(topDown.PixelColor(0, 1), 0x010000u);
    EXPECT_EQ(TDib::Parse(topDown.InfoBytes(), topDown.Bits()), topDown);
}

TEST(Dib, DecodesBitFieldsAndFiveBitChannels) {
    TDib dib(1, 1, 16);
    dib.SetBitFields(0xF800, 0x07E0, 0x001F);  // 5-6-5
    dib.SetPixelValue(0, 0, 0xF800 | 0x0400);
    // Red 31 of 31 becomes 0xFF; green 0x0400 is 32 of 63 and becomes 0x82.
    EXPECT_EQ(dib.PixelColor(0, 0), 0x0000FFu | 0x008200u);
    TDib back = TDib::Parse(dib.InfoBytes(), dib.Bits());
    EXPECT_EQ(back.Compression(), emf::BI_BITFIELDS);
    EXPECT_EQ(back.PixelColor(0, 0), dib.PixelColor(0, 0));

    TDib plain(1, 1, 16);  // BI_RGB at 16 bits is 5-5-5
    plain.SetPixelValue(0, 0, 0x7C00);
    EXPECT_EQ(plain.PixelColor(0, 0), 0x0000FFu);
}

TEST(Dib, ShortPaletteIsKeptAsShort) {
    TDib dib(4, 1, 8);
    dib.SetPalette({0x000000, 0xFFFFFF});
    auto info = dib.InfoBytes();
    // The 40-byte header plus two 4-byte entries: the table is not padded out to the full 256.
    EXPECT_EQ(info.size(), 40u + 8u);
    EXPECT_EQ(TDib::Parse(info, dib.Bits()).Palette().size(), 2u);
}

void SetU32(std::vector<std::uint8_t>& b, std::size_t offset, std::uint32_t value) {
    std::memcpy(b.data() + offset, &value, 4);
}
void SetU16(std::vector<std::uint8_t>& b, std::size_t offset, std::uint16_t value) {
    std::memcpy(b.data() + offset, &value, 2);
}

TEST(Dib, RefusesHeadersThatDisagreeWithTheirData) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>& info, std::vector<std::uint8_t>& bits)> damage;
        const char* message;
    };
    // Each case damages a valid 3 x 2, 4-bit bitmap. The fields are header size at offset 0, width
    // at 4, height at 8, planes at 12, bit count at 14, compression at 16 and colours used at 32.
    // Its rows take 4 bytes each, giving 8 bytes of pixels, and its table has 16 entries.
    const Case cases[] = {
        {"core header", [](auto& i, auto&) { SetU32(i, 0, 12); }, "old core header"},
        {"header longer than given", [](auto& i, auto&) { SetU32(i, 0, 124); }, "claims 124 bytes"},
        {"two planes", [](auto& i, auto&) { SetU16(i, 12, 2); }, "2 planes"},
        {"odd depth", [](auto& i, auto&) { SetU16(i, 14, 2); }, "2 bits per pixel"},
        {"zero width", [](auto& i, auto&) { SetU32(i, 4, 0); }, "0 x 2 pixels"},
        {"huge height", [](auto& i, auto&) { SetU32(i, 8, 0x80000000u); }, "pixels"},
        {"RLE4", [](auto& i, auto&) { SetU32(i, 16, emf::BI_RLE4); }, "RLE4-compressed"},
        {"PNG", [](auto& i, auto&) { SetU32(i, 16, emf::BI_PNG); }, "PNG-compressed"},
        {"odd compression", [](auto& i, auto&) { SetU32(i, 16, 99); }, "compression 99"},
        {"bit fields at 4 bits", [](auto& i, auto&) { SetU32(i, 16, emf::BI_BITFIELDS); },
         "bit-field masks on a bitmap of 4"},
        {"too many colours", [](auto& i, auto&) { SetU32(i, 32, 17); }, "17 colours"},
        {"palette cut short", [](auto& i, auto&) { i.resize(40 + 4 * 15); }, "colour table of 16 entries"},
        {"too few pixels", [](auto&, auto& b) { b.pop_back(); }, "need 8 bytes of data, 7 are there"},
    };
    for (const Case& c : cases) {
        TDib dib(3, 2, 4);
        auto info = dib.InfoBytes();
        auto bits = dib.Bits();
        c.damage(info, bits);
        try {
            TDib::Parse(info, bits);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const DibError& e) { EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.name; }
    }
}

TEST(Dib, FewerRowsMayBePresentWhenAsked) {
    TDib dib(3, 4, 8);
    // The bitmap is 3 x 4 at 8 bits, a stride of 4, so two rows are 8 bytes. The last argument of
    // Validate is the number of rows that must be present.
    std::vector<std::uint8_t> twoRows(dib.Bits().begin(), dib.Bits().begin() + 2 * dib.Stride());
    EXPECT_NO_THROW(TDib::Validate(dib.InfoBytes(), twoRows, 2));
    EXPECT_THROW(TDib::Validate(dib.InfoBytes(), twoRows, 3), DibError);
    EXPECT_THROW(TDib::Validate(dib.InfoBytes(), twoRows, 5), DibError);  // more rows than the height
    EXPECT_THROW(TDib::Parse(dib.InfoBytes(), twoRows), DibError);
}

TEST(Dib, RefusesPixelsOutsideAndBadSizes) {
    TDib dib(2, 2, 1);
    EXPECT_THROW(dib.PixelValue(2, 0), DibError);
    EXPECT_THROW(dib.SetPixelValue(0, -1, 1), DibError);
    EXPECT_THROW(TDib(0, 5, 24), DibError);
    EXPECT_THROW(TDib(5, 5, 12), DibError);
    // A one-bit bitmap takes at most two palette entries.
    EXPECT_THROW(dib.SetPalette(std::vector<TColorRef>(3)), DibError);
}

}  // namespace
}  // namespace sg
