/*
 * Checks TFont: the size in points and the height in pixels follow each other at the pixels per
 * inch. The text form written by FontToString reads back equal through StringToFont, which keeps
 * any field that is missing or out of range.
 */
#include "base/ini/FontText.h"

#include <gtest/gtest.h>

#include "base/SpoolgateError.h"

namespace sg {
namespace {

TEST(FontText, SizeAndHeightFollowEachOther) {
    TFont font;
    font.SetSize(10);
    EXPECT_EQ(font.Height(), -13);
    font.SetHeight(-16);
    EXPECT_EQ(font.Size(), 12);
    font.SetPixelsPerInch(600);
    EXPECT_EQ(font.Size(), 12);
    // The height is negative and follows size × pixels per inch / 72: 12 × 600 / 72 = 100, so
    // -100, while the size stays 12.
    EXPECT_EQ(font.Height(), -100);
}

TEST(FontText, WritesAndReadsEveryField) {
    TFont font;
    font.Name = "Liberation Mono";
    font.SetSize(9);
    font.Style = {true, false, true, true};
    font.Pitch = TFontPitch::Variable;
    font.Color = 0x123456;
    font.Charset = 0;
    const std::string text = FontToString(font);
    // The fields are name, size, style letters, pitch number, colour as "$" with eight hex digits,
    // and charset. Styles {true, false, true, true} give "BUS", and Variable pitch is written as
    // 1.
    EXPECT_EQ(text, "Liberation Mono,9,BUS,1,$00123456,0");
    TFont back;
    StringToFont(text, back);
    EXPECT_EQ(back, font);
}

TEST(FontText, ReadingKeepsWhatIsMissingOrOutOfRange) {
    TFont base;
    base.Name = "Courier New";
    base.SetSize(10);
    base.Charset = EASTEUROPE_CHARSET;

    struct Case {
        const char* text;
        const char* name;
        int size;
        TFontPitch pitch;
        int charset;
    };
    // Semicolons also separate fields, and blanks are trimmed. An empty name, a non-numeric, zero
    // or overflowing size, pitch 7 and charsets -1 or 256 leave the base values in place.
    for (const Case& c : {Case{" Arial ; 12 ", "Arial", 12, TFontPitch::Default, 238},
                          Case{",x,,7,clRed,-1", "Courier New", 10, TFontPitch::Default, 238},
                          Case{"Arial,0,,2,clRed,256", "Arial", 10, TFontPitch::Fixed, 238},
                          Case{"Arial,99999999999,,1,clRed,0", "Arial", 10, TFontPitch::Variable, 0}}) {
        TFont font = base;
        StringToFont(c.text, font);
        EXPECT_EQ(font.Name, c.name) << c.text;
        EXPECT_EQ(font.Size(), c.size) << c.text;
        EXPECT_EQ(font.Pitch, c.pitch) << c.text;
        EXPECT_EQ(font.Charset, c.charset) << c.text;
    }
    // Style letters are read without regard to case. Unknown letters add no style.
    EXPECT_EQ(StringToFontStyles("sbIu"), (TFontStyles{true, true, true, true}));
    EXPECT_EQ(StringToFontStyles("xyz"), TFontStyles{});

    TFont font = base;
    // The colour "Red" is refused with FormatError after the name was already taken from the text.
    // The charset, which follows it, stays as it was.
    EXPECT_THROW(StringToFont("Arial,12,B,0,Red,238", font), FormatError);
    EXPECT_EQ(font.Name, "Arial");
    EXPECT_EQ(font.Charset, EASTEUROPE_CHARSET);
}

}  // namespace
}  // namespace sg
