/*
 * Checks that shortcut values and their texts convert both ways, and which texts TextToShortCut
 * refuses.
 */
#include "base/ini/ShortCut.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(ShortCut, TextRoundTrip) {
    struct Case {
        TShortCut shortCut;
        const char* text;
    };
    // Each pair must hold in both directions, raw key numbers included, and scNone pairs with the
    // empty text.
    for (const Case& c : {Case{scCtrl | 'A', "Ctrl+A"}, Case{scShift | scCtrl | scAlt | 0x7B, "Shift+Ctrl+Alt+F12"},
                          Case{scCtrl | 0x2E, "Ctrl+Del"}, Case{114, "F3"}, Case{32808, "Alt+Down"}, Case{0x22, "PgDn"},
                          Case{0x87, "F24"}, Case{scShift | '7', "Shift+7"}, Case{scCtrl | 0x6B, "Ctrl+Num +"},
                          Case{scAlt | 0x0D, "Alt+Enter"}, Case{scNone, ""}}) {
        EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
        EXPECT_EQ(TextToShortCut(c.text), c.shortCut) << c.text;
    }
}

TEST(ShortCut, ReadsModifiersInAnyOrderAndCase) {
    EXPECT_EQ(TextToShortCut("ctrl+shift+a"), scShift | scCtrl | 'A');
    EXPECT_EQ(TextToShortCut("ALT+CTRL+pgup"), scCtrl | scAlt | 0x21);
    // Each gives scNone: no key, an unknown key name, two letters, a key past F24, a space instead
    // of the plus, or a lone plus.
    for (const char* nothing : {"Ctrl+", "Ctrl+NoSuchKey", "Ctrl+AB", "F25", "Ctrl A", "+"})
        EXPECT_EQ(TextToShortCut(nothing), scNone) << nothing;
    EXPECT_EQ(ShortCutToText(scCtrl | 0xFF), "");  // a key without a name has no text
}

}  // namespace
}  // namespace sg
