#include "base/text/ShownText.h"

#include "base/text/Ansi.h"
#include "base/text/FileNameText.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

// What a terminal would obey is shown as an escape; letters of every code page stay.
TEST(ShownText, ControlCharactersAreEscapedLettersStay) {
    struct Case {
        std::string text;  // Windows-1250
        std::string value;
        std::string message;  // with its own line ends
    };
    const Case cases[] = {
        {"FAKTURA.TXT", "FAKTURA.TXT", "FAKTURA.TXT"},
        {Utf8ToAnsi("Účet č 5 pro Řeháka – „ok“ €.TXT"), Utf8ToAnsi("Účet č 5 pro Řeháka – „ok“ €.TXT"),
         Utf8ToAnsi("Účet č 5 pro Řeháka – „ok“ €.TXT")},
        // The window's title, the screen cleared, a line of its own
        {"\x1b]0;PREVZATO\x07\x1b[2J\nhotovo", "\\x1b]0;PREVZATO\\x07\\x1b[2J\\nhotovo",
         "\\x1b]0;PREVZATO\\x07\\x1b[2J\nhotovo"},
        {"a\r\nb\tc\rd", "a\\r\\nb\\tc\\rd", "a\r\nb\tc\\rd"},  // a lone CR would write over the line
        {std::string("nul\0x", 5), "nul\\x00x", "nul\\x00x"},
        {"del\x7f", "del\\x7f", "del\\x7f"},
        // Bytes that Windows-1250 leaves undefined are C1 controls in UTF-8 (0x90 starts a device
        // control string); its defined bytes of that range are letters and signs.
        {"\x81\x83\x88\x90\x98", "\\x81\\x83\\x88\\x90\\x98", "\\x81\\x83\\x88\\x90\\x98"},
        {"\x8a\x9a\x8e\x9e\x80\x84", "\x8a\x9a\x8e\x9e\x80\x84", "\x8a\x9a\x8e\x9e\x80\x84"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeControls(c.text), c.value) << AnsiToUtf8(c.text);
        EXPECT_EQ(EscapeControlsKeepingLines(c.text), c.message) << AnsiToUtf8(c.text);
    }
}

// A name as a message shows it: read in its code page, then escaped.
TEST(ShownText, FileNamesInTheirLettersWithControlsEscaped) {
    EXPECT_EQ(AnsiToUtf8(ShownFileName("\xE9\xAC"
                                       "ET\x1b[2J.TXT",
                                       852)),
              "ÚČET\\x1b[2J.TXT");
    EXPECT_EQ(AnsiToUtf8(ShownFileName("Řádek\nDruhý.TXT", 852)), "Řádek\\nDruhý.TXT");
    // The name itself, for a file's name, keeps its bytes.
    EXPECT_EQ(FileNameToAnsi("a\x1b.TXT", 852), "a\x1b.TXT");
}

}  // namespace
}  // namespace sg
