#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace sg {

// A TrueType font that goes into the PDF with a visible signature's text, made for the characters
// of that text. The text shows its glyphs by their index (a Type0 font, Identity-H), so that
// every reader draws each letter from the font itself, whatever fonts of its own it has: a
// standard font that is not embedded need not hold a Czech letter such as "ě" or "ů".
struct TPdfSignatureFont {
    std::string Name;                         // the PostScript name with its subset tag: "ABCDEF+LiberationSans"
    std::string Program;                      // the TrueType program, deflated (/FlateDecode)
    std::size_t ProgramLength = 0;            // its length before deflating
    std::array<std::uint16_t, 256> Glyphs{};  // the glyph of each Windows-1250 byte of the text
    std::string Widths;                       // the /W array of those glyphs, in thousandths of the em
    std::string ToUnicode;                    // the CMap from the glyphs back to their characters
    // The font descriptor, in thousandths of the em.
    int Flags = 32;
    double ItalicAngle = 0;
    int Ascent = 0, Descent = 0, CapHeight = 0, StemV = 80;
    std::array<int, 4> FontBox{};
};

// The font for a text (Windows-1250); nothing when none can be made, and the text then keeps the
// standard font.
using TPdfSignatureFontMaker = std::function<std::optional<TPdfSignatureFont>(const std::string& text)>;

// What a new signature of a PDF looks like and says. Texts are Windows-1250.
struct TPdfSignatureRequest {
    enum class TType { Invisible, Visible, Certification };
    enum class TPages { First, Last, All, One };

    TType Type = TType::Invisible;
    TPages Pages = TPages::First;
    int PageIndex = 0;  // with TPages::One, from 0
    // The widget's place in percent of the page, X from the left edge, Y from the top edge: 0, 0
    // is the upper-left corner, 100, 100 the lower-right one. Negative: the upper-right corner.
    int X = -1, Y = -1;
    std::string Name, Reason, Location, ContactInfo;
    std::string FontName;  // PostScript name of one of the standard fonts; empty: Helvetica
    // Makes the font that goes into the file for the text; without one (or when it makes none)
    // the text refers to the standard font, which is not embedded.
    TPdfSignatureFontMaker EmbeddedFont;
    // A JPEG 2000 picture (a JP2 file or a bare code stream) drawn behind a visible signature's
    // text, stretched over the widget; empty: a plain background. See JpxImageSize.
    std::string BackgroundJpx;
    std::time_t SigningTime = 0;
    std::size_t Reserve = 24576;  // bytes kept for the CMS signature

    // The widget's size in PDF units.
    static constexpr double kWidth = 180, kHeight = 54;
};

}  // namespace sg
