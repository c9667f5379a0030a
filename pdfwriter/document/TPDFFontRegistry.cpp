#include "pdfwriter/document/TPDFFontRegistry.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/GStrUtils.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/fonts/FontEnumeration.h"
#include "pdfwriter/fonts/FontLookup.h"
#include "platform/fonts/FontError.h"
#include "platform/fonts/IFontService.h"

#include <algorithm>

namespace sg {
namespace {

// Regular is 0, bold 1, italic 2 and bold italic 3; bold italic is tested first so it is not taken
// as plain italic.
int StyleOffset(const TFontStyles& style) {
    if (style.Bold && style.Italic) return 3;
    if (style.Italic) return 2;
    return style.Bold ? 1 : 0;
}

// The standard font index of an 8-bit name; -1 when it names none.
int StandardIndex(const std::string& upper, const TFontStyles& style) {
    // Each family spans four indices: Helvetica 0..3, Times 4..7, Courier 8..11, so Times bold
    // italic is 4 + 3 = 7. Symbol and ZapfDingbats have one index each and ignore the style.
    if (upper == "HELVETICA") return StyleOffset(style);
    if (upper == "TIMES") return 4 + StyleOffset(style);
    if (upper == "COURIER") return 8 + StyleOffset(style);
    if (upper == "SYMBOL") return 12;
    if (upper == "ZAPFDINGBATS") return 13;
    return -1;
}

// The standard family a Windows face stands for when standard fonts are emulated.
const char* EmulatedFamily(const std::string& upper) {
    if (upper == "ARIAL") return "Helvetica";
    if (upper == "TIMES NEW ROMAN") return "Times";
    if (upper == "COURIER NEW") return "Courier";
    return nullptr;
}

}  // namespace

TPDFFont& TPDFFontRegistry::FindFont(const std::string& name, TFontStyles style, TPDFFontMode mode) {
    // Underline and strike-out are drawn, not part of the face; clearing them lets FindListed's
    // exact style comparison match an underlined request to the plain font already listed.
    style.Underline = false;
    style.StrikeOut = false;
    const std::string upper = SUpper(name);
    // Standard names only count for 8-bit text; a Unicode request for "Helvetica" goes on to the
    // TrueType lookup.
    if (mode == TPDFFontMode::Ansi) {
        const int index = StandardIndex(upper, style);
        if (index >= 0) return Standard(index);
        const char* emulated = document_.EmulateStandardFont() ? EmulatedFamily(upper) : nullptr;
        // E.g. bold "Arial" with emulation on gives "HELVETICA" and index 1.
        if (emulated) return Standard(StandardIndex(SUpper(emulated), style));
    }
    if (TPDFFont* font = FindTrueType(name, style, mode)) return *font;
    return Fallback(name, style, mode);
}

TPDFFont* TPDFFontRegistry::FindListed(const std::string& name, const TFontStyles& style, TPDFFontMode mode) const {
    const std::string upper = SUpper(name);
    TPDFFonts& fonts = document_.Fonts();
    for (int i = 0; i < fonts.Count(); ++i) {
        // The list holds font resources of any kind; entries that are not TPDFFont are skipped.
        auto* font = dynamic_cast<TPDFFont*>(&fonts.Item(i));
        if (font && !font->IsStandard() && font->Mode() == mode && font->Style() == style &&
            SUpper(font->Name()) == upper)
            return font;
    }
    return nullptr;
}

TPDFFont& TPDFFontRegistry::Standard(int index) {
    TPDFFonts& fonts = document_.Fonts();
    for (int i = 0; i < fonts.Count(); ++i) {
        auto* font = dynamic_cast<TPDFFont*>(&fonts.Item(i));
        if (font && font->StandardIndex() == index) return *font;
    }
    // Each standard font is created the first time its index is asked for, so the list has at most
    // one per index.
    return static_cast<TPDFFont&>(fonts.Add(TPDFFont::MakeStandard(index)));
}

TPDFFont* TPDFFontRegistry::FindTrueType(const std::string& name, TFontStyles style, TPDFFontMode mode) {
    // A listed font is reused without asking the font service.
    if (TPDFFont* font = FindListed(name, style, mode)) return font;

    std::string systemName = name;
    TFontStyles found = style;
    // FontTest may change both the name and the style to what is installed, e.g. bold asked of a
    // face that has no bold; the list is searched again under what was found.
    if (!FontTest(EnumerateFace(service_, name), systemName, found)) return nullptr;
    if (!(found == style)) {
        if (TPDFFont* font = FindListed(systemName, found, mode)) return font;
    }

    TPDFFonts& fonts = document_.Fonts();
    // Counting starts at 1, so with two TrueType fonts listed the new font is named "TT3".
    int trueTypeCount = 1;
    for (int i = 0; i < fonts.Count(); ++i) {
        auto* font = dynamic_cast<TPDFFont*>(&fonts.Item(i));
        if (font && !font->IsStandard()) ++trueTypeCount;
    }
    const std::string upper = SUpper(name);
    const auto& nonEmbedded = document_.NonEmbeddedFont();
    // The requested name, compared without case, decides embedding, not the name the system
    // returned.
    const bool embed =
        std::none_of(nonEmbedded.begin(), nonEmbedded.end(), [&](const std::string& n) { return SUpper(n) == upper; });
    try {
        // The weight follows the found style; 8-bit fonts ask for the ANSI charset, Unicode fonts
        // for the default one.
        TFontRequest request{systemName, found.Bold ? kBoldWeight : kNormalWeight, found.Italic,
                             mode == TPDFFontMode::Ansi ? ANSI_CHARSET : DEFAULT_CHARSET};
        const TFontFace face = service_.FindFace(request);
        auto font = TPDFFont::MakeTrueType("TT" + std::to_string(trueTypeCount), service_, face, systemName, found,
                                           mode, embed, upper == "WINGDINGS");
        return &static_cast<TPDFFont&>(fonts.Add(std::move(font)));
    } catch (const SpoolgateError&) {
        // Installed but unusable (no outlines we can read, a damaged file): as if not installed.
        return nullptr;
    }
}

TPDFFont& TPDFFontRegistry::Fallback(const std::string& name, TFontStyles style, TPDFFontMode mode) {
    // 8-bit text falls back to the Helvetica of the style, indices 0..3.
    if (mode == TPDFFontMode::Ansi) return Standard(StyleOffset(style));
    // Each stand-in is tried once; none of them falls back any further.
    std::vector<std::string> standIns = {"Arial"};
    const std::string byCharset =
        GetFontByCharset(EnumerateFamilies(service_), 1, static_cast<std::uint8_t>(service_.DefaultCharset()));
    if (!byCharset.empty()) standIns.push_back(byCharset);
    for (const std::string& standIn : standIns) {
        if (SUpper(standIn) == SUpper(name)) continue;
        if (TPDFFont* font = FindTrueType(standIn, style, mode)) return *font;
    }
    throw TPDFException(Format("Font \"%s\" is not installed and no TrueType font can stand in for it", name));
}

}  // namespace sg
