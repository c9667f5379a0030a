/*
 * Builds the embedded font for a visible signature's text. It picks an installed face that stands
 * in for a standard PDF font and loads its TrueType program. It takes the glyphs of the text's
 * Windows-1250 bytes, Flate-packs the written font program, and fills the descriptor from the
 * face's outline metrics. StandIn and PostScriptName feed MakeSignatureFont, which turns a
 * SpoolgateError from any step into nothing.
 */
#include "engine/delivery/SignatureFont.h"

#include "base/SpoolgateError.h"
#include "base/drawing/TFont.h"
#include "base/text/Ansi.h"
#include "pdfwriter/fonts/TPDFFont.h"
#include "pdfwriter/fonts/TStandardFontMetrics.h"
#include "pdfwriter/fonts/TTTFData.h"
#include "pdfwriter/fonts/TTrueTypeFont.h"
#include "pdfwriter/streams/Flate.h"
#include "platform/fonts/IFontService.h"

#include <cstring>

namespace sg {

namespace {

// Matches anywhere in the name, so "Helvetica-BoldOblique" is both bold and italic.
bool Has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// The installed face that stands for a standard font.
TFontRequest StandIn(const std::string& standardName) {
    TFontRequest request;
    // rfind(x, 0) == 0 tests for a prefix. Every other name, "" among them, falls to Arial.
    request.family = standardName.rfind("Times", 0) == 0     ? "Times New Roman"
                     : standardName.rfind("Courier", 0) == 0 ? "Courier New"
                                                             : "Arial";
    request.weight = Has(standardName, "Bold") ? kBoldWeight : kNormalWeight;
    request.italic = Has(standardName, "Oblique") || Has(standardName, "Italic");
    request.charset = EASTEUROPE_CHARSET;
    return request;
}

// The font's own PostScript name, else its family's name without blanks: printable ASCII without
// the characters that end a PDF name.
std::string PostScriptName(const TTrueTypeFont& program, const TFontFace& face) {
    const auto usable = [](char32_t c) {
        return c > 0x20 && c < 0x7F && std::strchr("()<>[]{}/%#", int(c)) == nullptr;
    };
    std::string name;
    // Name ID 6 of the font's name table. Units outside printable ASCII, and the delimiters, are
    // dropped. Without it, "Times New Roman" gives "TimesNewRoman".
    if (const std::optional<std::u16string> own = program.NameString(6)) {
        for (const char16_t c : *own) {
            if (usable(c)) name += static_cast<char>(c);
        }
    }
    if (name.empty()) {
        for (const char c : face.family) {
            if (usable(static_cast<unsigned char>(c))) name += c;
        }
    }
    return name;
}

}  // namespace

std::optional<TPdfSignatureFont> MakeSignatureFont(IFontService& fonts, const std::string& standardName,
                                                   const std::string& text) {
    try {
        const TFontRequest request = StandIn(standardName);
        const TFontFace face = fonts.FindFace(request);
        TTrueTypeFont program = TTrueTypeFont::FromFile(face.path, face.faceIndex);
        const std::string name = PostScriptName(program, face);
        const bool fixedPitch = program.IsFixedPitch();
        // The program is moved into data and not used after this line.
        TTTFData data(std::move(program), face.name, static_cast<std::uint8_t>(face.charset), TFontStyles{});

        TPdfSignatureFont font;
        // Each text byte is mapped through Windows-1250 to Unicode. Its glyph is stored under that
        // byte, so repeated bytes write the same slot again.
        for (const char c : text) font.Glyphs[static_cast<unsigned char>(c)] = data.GetGlyph(AnsiCharToUnicode(c));
        font.Widths = data.GetWidthsArray();
        font.ToUnicode = data.WriteToUnicode("Podpis");
        const std::vector<std::uint8_t> file = data.WriteFontFile();
        // Program holds the packed bytes, while ProgramLength keeps the unpacked size of the font
        // file.
        const std::vector<std::uint8_t> packed = FlateCompress(file.data(), file.size(), Z_BEST_COMPRESSION);
        font.Program.assign(packed.begin(), packed.end());
        font.ProgramLength = file.size();
        font.Name = SubsetTag(file) + "+" + name;

        // The metrics are asked for at a size of 1000 units, the scale of PDF glyph space.
        const TOutlineTextMetric metric = fonts.GetOutlineTextMetric(face, TFontSize{-1000, 0});
        font.Flags = kFontFlagNonsymbolic;
        if (fixedPitch) font.Flags |= kFontFlagFixedPitch;
        if (request.family == "Times New Roman") font.Flags |= kFontFlagSerif;
        // Italic comes from the requested name or from any nonzero slant of the face.
        if (request.italic || metric.italicAngle != 0) font.Flags |= kFontFlagItalic;
        // The angle comes in tenths of a degree: -120 gives -12.0.
        font.ItalicAngle = metric.italicAngle / 10.0;
        font.Ascent = metric.ascent;
        font.Descent = metric.descent;
        // Without a cap height above zero, the ascent stands in for it.
        font.CapHeight = metric.capEmHeight > 0 ? metric.capEmHeight : metric.ascent;
        for (std::size_t i = 0; i < font.FontBox.size(); ++i) font.FontBox[i] = metric.fontBox[i];
        return font;
    } catch (const SpoolgateError&) {
        return std::nullopt;  // the face is missing or cannot be read
    }
}

}  // namespace sg
