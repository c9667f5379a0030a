/*
 * Lists installed fonts from a font service as entries marked TrueType. Each takes bold and italic
 * from its style, and the charsets the face's metrics support in the order kCharsets gives.
 * EnumerateFace gives one entry per style of a named face, or none at all if any style's face
 * cannot be found. EnumerateFamilies gives one entry per family and skips a family whose face
 * fails.
 */
#include "pdfwriter/FontEnumeration.h"

#include "platform/FontCharsets.h"
#include "platform/FontError.h"
#include "platform/FontService.h"

namespace sg {
namespace {

// The charsets a face can list as its own.
constexpr std::uint8_t kCharsets[] = {0, 238, 204, 161, 162, 177, 178, 186, 163, 222, 128, 134, 129, 136, 130, 77, 2};

EnumeratedFont Entry(const FontFace& face, const FaceStyle& style) {
    EnumeratedFont font;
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

std::vector<EnumeratedFont> EnumerateFace(FontService& service, const std::string& name) {
    std::vector<EnumeratedFont> fonts;
    const std::vector<FaceStyle> styles = service.Styles(name);
    if (styles.empty()) return fonts;
    try {
        for (const FaceStyle& style : styles) {
            const FontFace face = service.FindFace({name, style.weight, style.italic});
            fonts.push_back(Entry(face, style));
        }
    } catch (const FontError&) {
        fonts.clear();  // listed, but it cannot serve: not installed as far as text is concerned
    }
    return fonts;
}

std::vector<EnumeratedFont> EnumerateFamilies(FontService& service) {
    std::vector<EnumeratedFont> fonts;
    for (const std::string& family : service.Families()) {
        const std::vector<FaceStyle> styles = service.Styles(family);
        if (styles.empty()) continue;
        // The last style that is neither bold nor italic wins; with none, the first style is used.
        FaceStyle style = styles.front();
        for (const FaceStyle& s : styles) {
            if (!s.Bold() && !s.italic) style = s;
        }
        try {
            // A FontError here drops only this family.
            fonts.push_back(Entry(service.FindFace({family, style.weight, style.italic}), style));
        } catch (const FontError&) {
        }
    }
    return fonts;
}

}  // namespace sg
