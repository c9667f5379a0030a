/*
 * Tests the Group 4 encoder in two ways: against exact bit strings for small images, and by round
 * trips in which each encoded image is wrapped in a hand-built TIFF, decompressed by libtiff's
 * tiffcp and read back pixel by pixel. Bitmap holds the encoder's input layout and BitString
 * renders output bits for comparison. WrapInTiff and ReadUncompressedTiff are the two ends of the
 * round trip, joined by files in a scratch folder. The round trip needs the external tool and is
 * skipped without it.
 */
#include "pdfwriter/images/CcittG4Encoder.h"

#include "base/SpoolgateError.h"
#include "pdfwriter/tests/ExternalTool.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace sg {
namespace {

using test::ReadBytes;
using test::RunTool;
using test::ScratchFolder;
using test::WriteBytes;

// A one-bit image as the encoder takes it: rows from the top, MSB first, 0 = black.
struct Bitmap {
    int width = 0;
    int height = 0;
    // Bytes per row: whole bytes for the width plus any extra padding, e.g. width 13 with 2 extra
    // gives 2 + 2 = 4.
    int stride = 0;
    std::vector<std::uint8_t> bits;

    // New pixels are all white (0xFF, every bit 1) or all black (0x00), padding bytes included.
    Bitmap(int w, int h, bool white = true, int extraStride = 0)
        : width(w),
          height(h),
          stride((w + 7) / 8 + extraStride),
          bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h), white ? 0xFF : 0x00) {}

    // Reads bit 7 - x % 8 of the row's byte x / 8: pixel 0 is the high bit, and a 1 bit is white.
    bool White(int x, int y) const { return (bits[static_cast<std::size_t>(y * stride + x / 8)] >> (7 - x % 8)) & 1; }
    void Set(int x, int y, bool white) {
        auto& byte = bits[static_cast<std::size_t>(y * stride + x / 8)];
        const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
        byte = static_cast<std::uint8_t>(white ? (byte | mask) : (byte & ~mask));
    }
    // The whole buffer goes in with its stride, so padding bytes reach the encoder too.
    std::vector<std::uint8_t> Encode() const { return EncodeCcittG4(bits.data(), width, height, stride); }
};

// One '0' or '1' per bit, each byte high bit first, so the string reads in the order the coder
// wrote the bits.
std::string BitString(const std::vector<std::uint8_t>& data) {
    std::string s;
    for (auto byte : data)
        for (int i = 7; i >= 0; --i) s += ((byte >> i) & 1) ? '1' : '0';
    return s;
}

// Two 12-bit EOL codes, the end-of-facsimile-block mark that closes Group 4 data.
constexpr const char* kEofb = "000000000001000000000001";

// EOFB, then fewer than 8 zero fill bits.
bool EndsWithEndOfBlock(const std::vector<std::uint8_t>& data) {
    const std::string bits = BitString(data);
    // The last 1 bit must end the EOFB: at least 24 bits up to it (last >= 23), at most 7 zero
    // bits after it, and the 24 bits ending there equal kEofb.
    const std::size_t last = bits.find_last_of('1');
    return last != std::string::npos && last >= 23 && bits.size() - last - 1 < 8 &&
           bits.compare(last - 23, 24, kEofb) == 0;
}

// --- known bit strings -------------------------------------------------------------------------

TEST(CcittG4Encoder, AllWhiteRowIsVerticalZeroThenEndOfBlock) {
    // An 8-pixel white row matches the all-white reference line, so one V0 code ('1') covers it;
    // the 1 + 24 bits are then padded with 7 zeros to 4 whole bytes.
    const std::string bits = BitString(Bitmap(8, 1).Encode());
    EXPECT_EQ(bits, std::string("1") + kEofb + "0000000");
}

TEST(CcittG4Encoder, LongBlackRunUsesExtendedMakeUpCodes) {
    // Horizontal mode: white run 0, then black 3000 = make-up 2560 + make-up 384 + 56.
    const std::string expected =
        std::string("001") + "00110101" + "000000011111" + "000000110100" + "000000101000" + kEofb;
    // Only the prefix is pinned; the end is checked separately, so the fill after the EOFB is left
    // free.
    const std::string bits = BitString(Bitmap(3000, 1, false).Encode());
    ASSERT_GE(bits.size(), expected.size());
    EXPECT_EQ(bits.substr(0, expected.size()), expected);
    EXPECT_TRUE(EndsWithEndOfBlock(Bitmap(3000, 1, false).Encode()));
}

TEST(CcittG4Encoder, BitsPastTheWidthAreIgnored) {
    Bitmap clean(13, 3);
    // A stride of 2 + 2 = 4 bytes against the clean image's 2.
    Bitmap dirty(13, 3, true, 2);  // longer rows, too
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 13; ++x) {
            const bool white = (x * 7 + y * 3) % 5 != 0;
            clean.Set(x, y, white);
            dirty.Set(x, y, white);
        }
        // Noise in every bit past column 12: the rest of the second byte and both padding bytes.
        for (int x = 13; x < dirty.stride * 8; ++x) dirty.Set(x, y, (x + y) % 2 == 0);
    }
    EXPECT_EQ(clean.Encode(), dirty.Encode());
}

TEST(CcittG4Encoder, EmptyAndInvalidImages) {
    const std::uint8_t row[2] = {0xFF, 0xFF};
    // A zero width or height gives empty output, even with a null buffer or a stride of 0.
    EXPECT_TRUE(EncodeCcittG4(row, 0, 5, 2).empty());
    EXPECT_TRUE(EncodeCcittG4(row, 9, 0, 2).empty());
    EXPECT_TRUE(EncodeCcittG4(nullptr, 0, 0, 0).empty());
    EXPECT_THROW(EncodeCcittG4(row, -1, 1, 2), SpoolgateError);
    EXPECT_THROW(EncodeCcittG4(row, 1, -1, 2), SpoolgateError);
    EXPECT_THROW(EncodeCcittG4(row, 9, 1, 1), SpoolgateError);  // 9 pixels need 2 bytes
    // Null data with a nonzero size is an error, unlike the empty cases above.
    EXPECT_THROW(EncodeCcittG4(nullptr, 8, 1, 1), SpoolgateError);
}

// --- round trips through libtiff ---------------------------------------------------------------

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Little-endian: low byte first.
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
std::uint32_t Get16(const std::vector<std::uint8_t>& in, std::size_t at) {
    // .at() turns a read past the end of a malformed file into an exception instead of undefined
    // behaviour.
    return static_cast<std::uint32_t>(in.at(at) | in.at(at + 1) << 8);
}
std::uint32_t Get32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return Get16(in, at) | Get16(in, at + 2) << 16;
}

// A little-endian TIFF holding the data as one Group 4 strip, black where the coder says black
// (PhotometricInterpretation 0: a decoded 1 bit is black).
std::vector<std::uint8_t> WrapInTiff(const std::vector<std::uint8_t>& g4, int width, int height) {
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    const std::uint32_t dataOffset = 8;
    // The IFD offset must be even: round up past the data, e.g. 5 data bytes give (8 + 5 + 1) & ~1
    // = 14, and 4 give 12.
    const std::uint32_t ifdOffset = (dataOffset + static_cast<std::uint32_t>(g4.size()) + 1) & ~1u;
    // Tags in ascending order, as TIFF requires; type 3 is SHORT and 4 is LONG, each with a count
    // of one. RowsPerStrip equal to the height makes the data a single strip at offset 8.
    const Entry entries[] = {
        {256, 4, static_cast<std::uint32_t>(width)},
        {257, 4, static_cast<std::uint32_t>(height)},
        {258, 3, 1},  // BitsPerSample
        {259, 3, 4},  // Compression: T.6
        {262, 3, 0},  // WhiteIsZero
        {266, 3, 1},  // FillOrder: MSB first
        {273, 4, dataOffset},
        {277, 3, 1},  // SamplesPerPixel
        {278, 4, static_cast<std::uint32_t>(height)},
        {279, 4, static_cast<std::uint32_t>(g4.size())},
        {293, 4, 0},  // T6Options
    };
    std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0};
    Put32(tiff, ifdOffset);
    tiff.insert(tiff.end(), g4.begin(), g4.end());
    // Pads the one odd byte, if any, up to the IFD offset.
    tiff.resize(ifdOffset, 0);
    Put16(tiff, std::size(entries));
    for (const auto& e : entries) {
        Put16(tiff, e.tag);
        Put16(tiff, e.type);
        Put32(tiff, 1);
        // A SHORT sits in the first two bytes of the four-byte value field, the rest zero.
        if (e.type == 3) {
            Put16(tiff, e.value);
            Put16(tiff, 0);
        } else {
            Put32(tiff, e.value);
        }
    }
    // Next-IFD offset 0: this is the only directory.
    Put32(tiff, 0);
    return tiff;
}

// Reads back the pixels of the uncompressed little-endian TIFF that tiffcp wrote: true = black.
std::vector<bool> ReadUncompressedTiff(const std::vector<std::uint8_t>& tiff, int width, int height) {
    EXPECT_TRUE(tiff.size() > 8 && tiff[0] == 'I' && tiff[1] == 'I');
    // Only the first directory is read.
    const std::uint32_t ifd = Get32(tiff, 4);
    const std::uint32_t count = Get16(tiff, ifd);
    std::vector<std::uint32_t> offsets, lengths;
    std::uint32_t photometric = 0;
    auto values = [&](std::size_t entry) {
        const std::uint32_t type = Get16(tiff, entry + 2);
        const std::uint32_t n = Get32(tiff, entry + 4);
        const std::size_t size = type == 3 ? 2 : 4;
        // Values that fit in the four-byte field are stored in it; larger ones lie at the offset
        // it holds. Every type other than SHORT is read as LONG.
        const std::size_t at = n * size <= 4 ? entry + 8 : Get32(tiff, entry + 8);
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 0; i < n; ++i)
            out.push_back(size == 2 ? Get16(tiff, at + i * 2) : Get32(tiff, at + i * 4));
        return out;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + i * 12;
        const std::uint32_t tag = Get16(tiff, entry);
        // tiffcp must have written uncompressed data (Compression 1).
        if (tag == 259) { EXPECT_EQ(values(entry).at(0), 1u) << "not uncompressed"; }
        if (tag == 262) photometric = values(entry).at(0);
        if (tag == 273) offsets = values(entry);
        if (tag == 279) lengths = values(entry);
    }
    std::vector<std::uint8_t> raw;
    // Strips are joined in order; rows are padded to whole bytes, so the stride is (width + 7) /
    // 8.
    for (std::size_t i = 0; i < offsets.size() && i < lengths.size(); ++i)
        raw.insert(raw.end(), tiff.begin() + offsets[i], tiff.begin() + offsets[i] + lengths[i]);
    const std::size_t stride = static_cast<std::size_t>(width + 7) / 8;
    std::vector<bool> black;
    // Too little data fails the test here and returns an empty vector, which the caller's size
    // assertion then stops on.
    if (raw.size() < stride * static_cast<std::size_t>(height)) {
        ADD_FAILURE() << "decoded " << raw.size() << " bytes";
        return black;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool one = (raw[y * stride + x / 8] >> (7 - x % 8)) & 1;
            // PhotometricInterpretation 0 makes a 1 bit black; any other value is read as 1 =
            // white.
            black.push_back(photometric == 0 ? one : !one);
        }
    return black;
}

struct RoundTripCase {
    std::string name;
    Bitmap image;
};

std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> cases;
    cases.push_back({"all white", Bitmap(40, 7)});
    cases.push_back({"all black", Bitmap(33, 9, false)});
    {
        Bitmap b(61, 23);  // pixel checkerboard: pass and vertical modes on every pixel
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) b.Set(x, y, (x + y) % 2 == 0);
        cases.push_back({"pixel checkerboard", b});
    }
    {
        Bitmap b(100, 50);  // squares of 10: long runs against the opposite colour
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) b.Set(x, y, (x / 10 + y / 10) % 2 == 0);
        cases.push_back({"square checkerboard", b});
    }
    {
        std::mt19937 random(12345);
        Bitmap b(203, 77);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) b.Set(x, y, random() % 3 != 0);
        cases.push_back({"random", b});
    }
    {
        std::mt19937 random(777);  // runs of random length, rows close to the one above
        Bitmap b(997, 120);
        bool white = true;
        for (int y = 0; y < b.height; ++y) {
            for (int x = 0; x < b.width; ++x) {
                if (random() % 37 == 0) white = !white;
                b.Set(x, y, white);
            }
        }
        cases.push_back({"random runs", b});
    }
    {
        Bitmap b(150, 150);  // slopes of every step from -4 to 4: each vertical mode and beyond
        for (int y = 0; y < b.height; ++y)
            for (int s = -4; s <= 4; ++s) {
                // Each slope s repeats every 15 rows, shifted by 3s so the lines start apart.
                const int x = 75 + s * (y % 15) + (s * 3);
                if (x >= 0 && x < b.width) b.Set(x, y, false);
            }
        cases.push_back({"slopes", b});
    }
    {
        Bitmap b(1, 31);  // one pixel wide
        for (int y = 0; y < b.height; ++y) b.Set(0, y, y % 3 == 0);
        cases.push_back({"one pixel wide", b});
    }
    cases.push_back({"one pixel black", Bitmap(1, 1, false)});
    {
        // 5 pixels need one byte, plus 3 padding bytes: stride 4.
        Bitmap b(5, 4, true, 3);  // short rows in a wide stride
        b.Set(4, 0, false);
        b.Set(0, 3, false);
        cases.push_back({"wide stride", b});
    }
    {
        // Every run length from 0 to 2700 in both colours, in horizontal mode against an
        // all-white row: white k then black (width - k).
        const int width = 2700;
        Bitmap b(width, 2 * width);
        // Even rows stay white as the reference; row 2k + 1 is white for x < k and black from k
        // on, e.g. k = 0 gives a full black row.
        for (int k = 0; k < width; ++k)
            for (int x = k; x < width; ++x) b.Set(x, 2 * k + 1, false);
        cases.push_back({"every run length", b});
    }
    return cases;
}

TEST(CcittG4Encoder, LibtiffDecodesTheSourcePixels) {
    if (!test::ToolExists("tiffcp")) SG_SKIP_MISSING_TOOL() << "tiffcp (libtiff-tools) is not installed";
    ScratchFolder dir("ccitt");
    ASSERT_TRUE(dir.Ok());
    for (const auto& c : RoundTripCases()) {
        SCOPED_TRACE(c.name);
        const auto g4 = c.image.Encode();
        // The EOFB alone is 24 bits, so any output for a non-empty image has at least 3 bytes.
        ASSERT_GE(g4.size(), 3u);
        EXPECT_TRUE(EndsWithEndOfBlock(g4));

        WriteBytes(dir.Root() / "g4.tif", WrapInTiff(g4, c.image.width, c.image.height));
        // -c none asks for uncompressed output, -L for little-endian byte order, and -r sets rows
        // per strip to the image height.
        const auto run = RunTool("tiffcp -c none -L -r " + std::to_string(c.image.height) + " " +
                                 (dir.Root() / "g4.tif").string() + " " + (dir.Root() / "raw.tif").string());
        ASSERT_EQ(run.status, 0) << run.output;
        // Any output from tiffcp, such as a warning about the data, fails the case even when the
        // pixels come out right.
        EXPECT_EQ(run.output, "") << "libtiff warned about the data";
        const auto black = ReadUncompressedTiff(ReadBytes(dir.Root() / "raw.tif"), c.image.width, c.image.height);
        ASSERT_EQ(black.size(), static_cast<std::size_t>(c.image.width * c.image.height));
        int wrong = 0;
        for (int y = 0; y < c.image.height; ++y)
            for (int x = 0; x < c.image.width; ++x) {
                // A correct pixel has black and White(x, y) differing; equal values are a
                // mismatch. Only the first three are reported, to keep the log short.
                if (black[static_cast<std::size_t>(y * c.image.width + x)] != c.image.White(x, y)) continue;
                if (++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y << " differs";
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace sg
