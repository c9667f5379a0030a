#pragma once

#include "base/drawing/TFontStyles.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sg {

// Where the metafile converter sends the text of a page: the page's text state and its text
// operations. Coordinates and advances are device units of the page (1/Resolution inch, Y down),
// angles degrees counterclockwise, sizes points. 8-bit text is in the charset of the active font.
// The page's text output implements it; tests record the calls.
class IEMWTextOutput {
public:
    virtual ~IEMWTextOutput() = default;

    virtual void SetCharacterSpacing(double spacing) = 0;
    virtual void SetWordSpacing(double spacing) = 0;
    virtual void SetHorizontalScaling(double percent) = 0;
    // charset: a Windows charset; 1 stands for the system's default one.
    virtual void SetActiveFont(const std::string& name, TFontStyles style, double size, int charset) = 0;
    // Off: a text's Y is the top of its line; on: its baseline.
    virtual void SetTextBaseline(bool on) = 0;

    virtual void TextOut(std::string_view text, double x, double y, double angle) = 0;
    virtual void UnicodeTextOut(std::u16string_view text, double x, double y, double angle) = 0;
    // One advance per character.
    virtual void ExtTextOut(std::string_view text, double x, double y, double angle,
                            std::span<const double> advances) = 0;
    virtual void ExtUnicodeTextOut(std::u16string_view text, double x, double y, double angle,
                                   std::span<const double> advances) = 0;
    // Glyph indexes of the face; advances may be empty.
    virtual void ExtGlyphTextOut(std::span<const std::uint16_t> glyphs, double x, double y, double angle,
                                 std::span<const double> advances) = 0;

protected:
    IEMWTextOutput() = default;
    IEMWTextOutput(const IEMWTextOutput&) = default;
    IEMWTextOutput& operator=(const IEMWTextOutput&) = default;
};

}  // namespace sg
