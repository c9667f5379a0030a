/*
 * Checks how ReadMetafile and DecodeAll handle damaged input. Each test builds a small metafile
 * with TEmfWriter, overwrites or cuts some bytes, and expects an EmfError whose message names the
 * record, its offset and the bad field. The reader checks the framing: header, record sizes, EOF
 * and trailing bytes. DecodeAll then checks each record's counts and offsets against its own size.
 * Unknown record types are kept, and loose ends in the framing become warnings rather than errors.
 * A seeded random-damage loop requires that every outcome is either a clean read or an EmfError.
 */
#include "platform/metafile/EmfEncode.h"
#include "platform/metafile/EmfError.h"
#include "platform/metafile/EmfReader.h"
#include "platform/metafile/TDib.h"
#include "platform/metafile/TEmfWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace sg {
namespace {

using namespace emf;
using ::testing::HasSubstr;

// Writes the records in order and lets Finish add the header and EMR_EOF for a 100 x 100 device at
// 96 dpi, so the first record always starts right after the 108-byte header.
std::vector<std::uint8_t> MetafileBytes(const std::vector<Record>& records) {
    TEmfWriter writer;
    for (const Record& r : records) writer.Write(r);
    return writer.Finish(TEmfDevice{100, 100, 96, 96});
}

// Copies the value in host byte order with no bounds check, so callers must keep offset + 4 within
// the buffer.
void SetU32(std::vector<std::uint8_t>& b, std::size_t offset, std::uint32_t value) {
    std::memcpy(b.data() + offset, &value, 4);
}

// The offset of the first record after the header.
constexpr std::size_t kFirst = sizeof(HeaderRecord);

// Reads a metafile and decodes every record; returns the error's message, or "" when it read.
std::string ReadError(const std::vector<std::uint8_t>& bytes) {
    // DecodeAll runs after ReadMetafile so that both framing errors and per-record field errors
    // surface through the same message.
    try {
        DecodeAll(ReadMetafile(bytes));
        return "";
    } catch (const EmfError& e) { return e.what(); }
}

// Each case damages the same metafile: a 108-byte header, an 8-byte EMR_SAVEDC at offset 108, and
// a 20-byte EMR_EOF at offset 116. In the header, offset 4 is its size, 40 the signature and 48
// the total byte count.
TEST(EmfReader, RefusesBuffersThatAreNoMetafile) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "EMR_HEADER at offset 0: 0 bytes are too few"},
        {"no header first", [](auto& b) { SetU32(b, 0, EMR_EOF); }, "EMR_EOF at offset 0: the metafile does not start"},
        {"bad signature", [](auto& b) { SetU32(b, 40, 0x12345678); }, "signature is 0x12345678"},
        {"header beyond the data", [](auto& b) { SetU32(b, 4, 4096); }, "a header of 4096 bytes"},
        {"header too short", [](auto& b) { SetU32(b, 4, 40); }, "a header of 40 bytes, at least 88"},
        {"more bytes promised", [](auto& b) { SetU32(b, 48, 100000); }, "promises 100000 bytes"},
        {"record size below 8", [](auto& b) { SetU32(b, kFirst + 4, 4); },
         "EMR_SAVEDC at offset 108: a record size of 4"},
        {"record size not a multiple of 4", [](auto& b) { SetU32(b, kFirst + 4, 10); }, "a record size of 10"},
        {"record past the end", [](auto& b) { SetU32(b, kFirst + 4, 4000); }, "a record of 4000 bytes"},
        {"cut before EOF",
         [](auto& b) {
             // Dropping the last 20 bytes removes EMR_EOF, and rewriting the byte count at 48
             // keeps the header consistent, so the only fault left is the missing EOF expected at
             // offset 116.
             b.erase(b.end() - 20, b.end());
             SetU32(b, 48, static_cast<std::uint32_t>(b.size()));
         },
         "EMR_EOF at offset 116: the metafile ends without EMR_EOF"},
        {"second header", [](auto& b) { SetU32(b, kFirst, EMR_HEADER); }, "a second header"},
    };
    // Every case starts from fresh bytes, so one case's damage never leaks into the next.
    for (const Case& c : cases) {
        auto bytes = MetafileBytes({NoParams{EMR_SAVEDC}});
        c.damage(bytes);
        EXPECT_THAT(ReadError(bytes), HasSubstr(c.message)) << c.name;
    }
}

// Damage one field of a record and expect the decoder to name the record, its offset and the
// field.
TEST(EmfReader, RefusesRecordsWhoseCountsAndOffsetsLeaveTheRecord) {
    // A 2 x 2 bitmap at 24 bits per pixel has rows of 6 bytes padded to 8, which is 16 bytes of
    // pixel data; the "shorter than its rows" case cuts this to 8.
    StretchDIBits image;
    image.cxSrc = 2;
    image.cySrc = 2;
    TDib dib(2, 2, 24);
    image.source = DibBytes{dib.InfoBytes(), dib.Bits()};
    TextOut text;
    text.text = u"ab";
    text.dx = {5, 5};

    struct Case {
        const char* name;
        Record record;
        // The field offset is added to kFirst, because each record is written alone and so starts
        // at offset 108.
        std::size_t field;  // offset within the record
        std::uint32_t value;
        const char* message;
    };
    // Example from "polyline16 count": with 16-bit points, a count of 3 needs 3 x 4 = 12 bytes
    // after the 28 bytes of type, size, bounds and count. "text length" works the same way: 9
    // UTF-16 characters need 18 bytes.
    const Case cases[] = {
        {"polyline count", Poly{EMR_POLYLINE, RectL{}, {{1, 1}}}, 24, 0x20000000,
         "EMR_POLYLINE at offset 108: the points"},
        {"polyline16 count", Poly{EMR_POLYLINE16, RectL{}, {{1, 1}}}, 24, 3, "the points (12 bytes at offset 28)"},
        {"poly-polyline sizes", PolyPoly{EMR_POLYPOLYLINE, RectL{}, {1}, {{1, 1}}}, 32, 2,
         "add up to 2 points, the record holds 1"},
        {"poly-polyline figures", PolyPoly{EMR_POLYPOLYLINE, RectL{}, {1}, {{1, 1}}}, 24, 0xFFFFFFFF,
         "the figure sizes"},
        {"polydraw count", PolyDraw{EMR_POLYDRAW, RectL{}, {{1, 1}}, {PT_MOVETO}}, 24, 2, "EMR_POLYDRAW"},
        {"text string offset", text, 48, 4000, "EMR_EXTTEXTOUTW at offset 108: the text (4 bytes at offset 4000)"},
        {"text length", text, 44, 9, "the text (18 bytes"},
        {"advance offset", text, 72, 84, "the character advances"},
        {"bitmap header offset", image, 48, 0xFFFFFFF0, "EMR_STRETCHDIBITS at offset 108: the bitmap header"},
        {"bitmap data size", image, 60, 0xFFFF, "the bitmap's pixel data"},
        {"bitmap data shorter than its rows", image, 60, 8,
         "2 x 2 pixels at 24 bits need 16 bytes of data, 8 are there"},
        {"bitmap of odd depth", image, 80 + 14, 3, "a bitmap of 3 bits per pixel"},
        {"compressed bitmap", image, 80 + 16, BI_RLE8, "RLE8-compressed bitmaps are not supported"},
        {"palette-index colours", image, 64, DIB_PAL_COLORS, "palette-index colours"},
        {"region count", Region{EMR_EXTSELECTCLIPRGN, RectL{}, 0, RGN_COPY, RegionData{RectL{}, {{0, 0, 1, 1}}}},
         16 + 8, 2, "2 region rectangles do not fit into 48 bytes"},
        {"region header size", Region{EMR_EXTSELECTCLIPRGN, RectL{}, 0, RGN_COPY, RegionData{RectL{}, {}}}, 16, 36,
         "a region header of 36 bytes"},
        {"comment size", Comment{{1, 2, 3, 4}}, 8, 5, "the comment"},
        {"small text count", SmallTextOut{PointL{}, ETO_NO_RECT, 1, 0, 0, RectL{}, u"ab"}, 16, 3, "EMR_SMALLTEXTOUT"},
        {"pen style entries", ExtCreatePen{1, 0, 1, 0, 0, 0, {1}, std::nullopt}, 48, 2, "the style entries"},
    };
    // The undamaged record must read cleanly first, so each expected error can only come from the
    // single overwritten field.
    for (const Case& c : cases) {
        auto bytes = MetafileBytes({c.record});
        ASSERT_EQ(ReadError(bytes), "") << c.name;
        SetU32(bytes, kFirst + c.field, c.value);
        EXPECT_THAT(ReadError(bytes), HasSubstr(c.message)) << c.name;
    }
}

TEST(EmfReader, RefusesFixedRecordsCutShort) {
    // A record size that covers the type and size but not the fields: EMR_CREATEPEN of 12 bytes
    // is still a valid frame, so the reader sees it and the decoder refuses it.
    std::vector<std::uint8_t> bytes = MetafileBytes({Value{EMR_SETMAPMODE, 1}});
    // The 12-byte EMR_SETMAPMODE frame is kept and only its type is changed. The frame still
    // passes the reader, but 12 bytes cannot hold the 16-byte pen that follows the handle at
    // offset 12.
    SetU32(bytes, kFirst, EMR_CREATEPEN);
    EXPECT_THAT(ReadError(bytes), HasSubstr("EMR_CREATEPEN at offset 108: the pen (16 bytes at offset 12)"));
    SetU32(bytes, kFirst, EMR_EXTCREATEFONTINDIRECTW);
    EXPECT_THAT(ReadError(bytes), HasSubstr("the font (92 bytes"));
    SetU32(bytes, kFirst, EMR_STRETCHDIBITS);
    EXPECT_THAT(ReadError(bytes), HasSubstr("the record's fixed part (80 bytes"));
}

// The byte count at 48 leaves the four appended zero bytes outside the metafile, so they only
// cause a warning.
TEST(EmfReader, KeepsUnknownRecordsAndWarnsOfLooseEnds) {
    auto bytes = MetafileBytes({Unknown{EMR_GRADIENTFILL, {1, 2, 3, 4}}, Value{EMR_SETMAPMODE, MM_TEXT}});
    // The metafile actually holds four records (header, the unknown record, EMR_SETMAPMODE and
    // EMR_EOF), so a count of 7 here produces a warning, not an error.
    SetU32(bytes, 52, 7);  // nRecords
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    emf::Metafile file = ReadMetafile(bytes);
    EXPECT_THAT(file.warnings, ::testing::ElementsAre(HasSubstr("4 bytes after the metafile's end"),
                                                      HasSubstr("the header counts 7 records, the metafile holds 4")));
    auto records = DecodeAll(file);
    // DecodeAll leaves out the header, so three records remain: the unknown one, EMR_SETMAPMODE
    // and EMR_EOF.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], Record(Unknown{EMR_GRADIENTFILL, {1, 2, 3, 4}}));
}

// Random damage to a metafile with every common record must end in a clean EmfError or a
// successful read, never in a crash or an overread (run under the sanitizers).
TEST(EmfReader, SurvivesRandomDamage) {
    TDib dib(5, 3, 4);
    StretchDIBits image;
    image.cxSrc = 5;
    image.cySrc = 3;
    image.source = DibBytes{dib.InfoBytes(), dib.Bits()};
    TextOut text;
    text.text = u"Hello";
    text.dx = {1, 2, 3, 4, 5};
    const auto original = MetafileBytes({
        CreateFont{1, LogFontW{}, std::vector<std::uint8_t>(228)},
        Value{EMR_SELECTOBJECT, 1},
        text,
        image,
        PolyPoly{EMR_POLYPOLYGON16, RectL{}, {2, 1}, {{0, 0}, {1, 1}, {2, 2}}},
        PolyDraw{EMR_POLYDRAW, RectL{}, {{0, 0}}, {PT_MOVETO}},
        Region{EMR_FILLRGN, RectL{}, 1, 0, RegionData{RectL{}, {{0, 0, 4, 4}}}},
        SmallTextOut{PointL{}, 0, 1, 0, 0, RectL{}, u"abc"},
        ExtCreatePen{2, 0, 1, 0, 0, 0, {1, 2}, std::nullopt},
        Comment{{1, 2, 3}},
    });
    // A fixed seed makes the 3000 rounds repeat exactly, so a failing round can be reproduced.
    std::mt19937 random(20240611);
    int read = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        auto bytes = original;
        int changes = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < changes; ++i) {
            // The position is rounded down to a multiple of 4 and stays below size - 4, so a
            // 4-byte write never runs past the buffer.
            std::size_t at = random() % (bytes.size() - 4) & ~std::size_t{3};
            // The four kinds of damage are a single flipped bit, a random word, a small value
            // below 512 that looks like a plausible size or count, and a value just under
            // 0xFFFFFFFF that tests overflow in size arithmetic.
            switch (random() % 4) {
            case 0:
                bytes[at + random() % 4] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                break;
            case 1:
                SetU32(bytes, at, static_cast<std::uint32_t>(random()));
                break;
            case 2:
                SetU32(bytes, at, static_cast<std::uint32_t>(random() % 512));
                break;
            default:
                SetU32(bytes, at, 0xFFFFFFFFu - static_cast<std::uint32_t>(random() % 8));
                break;
            }
        }
        // About one round in eight also truncates the buffer to a random shorter length.
        if (random() % 8 == 0) bytes.resize(random() % bytes.size());
        try {
            DecodeAll(ReadMetafile(bytes));
            ++read;
        } catch (const EmfError&) { ++refused; }
    }
    // Requiring both outcomes keeps the damage from being always fatal or always harmless, either
    // of which would leave one path untested.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace sg
