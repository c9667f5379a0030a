/*
 * Builds font list entries from the font service: each entry is one style of a face, marked
 * TrueType, with the charsets its metrics support. EnumerateFace lists every style of one name,
 * and EnumerateFamilies lists one style per family. A face the service fails to open drops the
 * whole name in EnumerateFace but only that family in EnumerateFamilies.
 */
#include "pdfwriter/fonts/FontEnumeration.h"

#include "platform/fonts/FontCharsets.h"
#include "platform/fonts/FontError.h"
#include "platform/fonts/IFontService.h"

namespace sg {
namespace {

// The charsets a face can list as its own.
constexpr std::uint8_t kCharsets[] = {0, 238, 204, 161, 162, 177, 178, 186, 163, 222, 128, 134, 129, 136, 130, 77, 2};

TEnumeratedFont Entry(const TFontFace& face, const TFaceStyle& style) {
    TEnumeratedFont font;
    font.family = face.name;
    font.trueType = true;
    font.bold = style.Bold();
    font.italic = style.italic;
    for (std::uint8_t charset : kCharsets) {
        if (FaceSupportsCharset(face.metrics, charset)) font.charsets.push_back(charset);
    }
    return font;
}

}  // namespace

std::vector<TEnumeratedFont> EnumerateFace(IFontService& service, const std::string& name) {
    std::vector<TEnumeratedFont> fonts;
    const std::vector<TFaceStyle> styles = service.Styles(name);
    if (styles.empty()) return fonts;
    try {
        for (const TFaceStyle& style : styles) {
            const TFontFace face = service.FindFace({name, style.weight, style.italic});
            fonts.push_back(Entry(face, style));
        }
    } catch (const FontError&) {
        fonts.clear();  // listed, but it cannot serve: not installed as far as text is concerned
    }
    return fonts;
}

std::vector<TEnumeratedFont> EnumerateFamilies(IFontService& service) {
    std::vector<TEnumeratedFont> fonts;
    for (const std::string& family : service.Families()) {
        const std::vector<TFaceStyle> styles = service.Styles(family);
        if (styles.empty()) continue;
        // Starts with the first style; the last style that is neither bold nor italic replaces it.
        TFaceStyle style = styles.front();
        for (const TFaceStyle& s : styles) {
            if (!s.Bold() && !s.italic) style = s;
        }
        try {
            fonts.push_back(Entry(service.FindFace({family, style.weight, style.italic}), style));
        } catch (const FontError&) {}
    }
    return fonts;
}

}  // namespace sg
