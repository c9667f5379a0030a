#include "platform/metafile/EmfError.h"
#include "platform/metafile/EmfReader.h"
#include "platform/metafile/WmfReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <variant>

namespace sg {
namespace {

using namespace emf;
using ::testing::HasSubstr;

std::vector<std::uint8_t> Fixture(const char* name) {
    std::ifstream in(std::filesystem::path(SG_TEST_DATA_DIR) / "wmf" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The placeable header's box at its units an inch gives the frame (0.01 mm); without the header,
// the window's extent at 96 an inch does. Every converted record decodes.
TEST(WmfReaderTest, FrameComesFromPlaceableHeaderOrWindowExtent) {
    const struct {
        const char* file;
        RectL frame;
    } cases[] = {{"logo.wmf", RectL{0, 0, 5080, 2540}}, {"window.wmf", RectL{0, 0, 5080, 2540}}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> wmf = Fixture(c.file);
        ASSERT_TRUE(LooksLikeWmf(wmf)) << c.file;
        const std::vector<std::uint8_t> emf = WmfToEmf(wmf);
        const Metafile metafile = ReadMetafile(emf);
        EXPECT_EQ(metafile.header.frame, c.frame) << c.file;
        EXPECT_NO_THROW(DecodeAll(metafile)) << c.file;
    }
}

// The WMF object table hands out its lowest free slot: the green brush created after brush 0 was
// deleted is object 0 again, and selecting 0 selects it. Both text records keep their bytes.
TEST(WmfReaderTest, NewObjectTakesTheLowestFreeSlot) {
    const std::vector<Record> records = DecodeAll(ReadMetafile(WmfToEmf(Fixture("logo.wmf"))));
    std::uint32_t green = 0, selected = 0;
    std::vector<std::u16string> texts;
    for (const Record& r : records) {
        if (const auto* brush = std::get_if<CreateBrush>(&r); brush && brush->brush.color == 0x00A000)
            green = brush->index;
        if (const auto* v = std::get_if<Value>(&r); v && v->type == EMR_SELECTOBJECT && green != 0 && selected == 0)
            selected = v->value;
        if (const auto* text = std::get_if<TextOut>(&r); text && text->type == EMR_EXTTEXTOUTA)
            texts.push_back(text->text);
    }
    EXPECT_EQ(green, 1u);  // slot 0
    EXPECT_EQ(selected, green);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].size(), 10u);
    EXPECT_EQ(texts[0][0], u'\xDA');  // "Ú" in Windows-1250, left for the font's code page
    EXPECT_EQ(texts[1], u"s.r.o.");
}

// A plain WMF of the header and `count` copies of one parameterless record, closed by EOF.
std::vector<std::uint8_t> Repeated(std::uint16_t function, int count) {
    std::vector<std::uint8_t> wmf = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto record = [&wmf](std::uint16_t f) {
        wmf.insert(wmf.end(), {3, 0, 0, 0});
        wmf.push_back(static_cast<std::uint8_t>(f));
        wmf.push_back(static_cast<std::uint8_t>(f >> 8));
    };
    record(0x020C);  // SETWINDOWEXT 96 x 96, its two words following
    wmf[wmf.size() - 6] = 5;
    wmf.insert(wmf.end(), {96, 0, 96, 0});
    for (int i = 0; i < count; ++i) record(function);
    record(0);
    return wmf;
}

// Damaged files are refused with a message that names the fault; nothing is converted.
TEST(WmfReaderTest, DamagedFilesAreRefused) {
    std::vector<std::uint8_t> tiny = Fixture("window.wmf");
    tiny.resize(20);  // the header and two bytes of a record
    const struct {
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {Fixture("truncated.wmf"), "přesahuje konec souboru"},
        {Fixture("oversize.wmf"), "přesahuje konec souboru"},
        {Fixture("badobject.wmf"), "objekt 7 není v tabulce"},
        {tiny, "uprostřed záznamu"},
        {{0xD7, 0xCD, 0xC6, 0x9A}, "hlavičky"},
        {std::vector<std::uint8_t>(40, 0), "nemá hlavičku WMF"},
        {Repeated(0x001E, 1025), "SAVEDC"},
    };
    EXPECT_NO_THROW(WmfToEmf(Repeated(0x001E, 1024)));
    for (const auto& c : cases) {
        try {
            WmfToEmf(c.bytes);
            ADD_FAILURE() << c.message;
        } catch (const EmfError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
            EXPECT_THAT(e.what(), HasSubstr("WMF"));
        }
    }
}

}  // namespace
}  // namespace sg
