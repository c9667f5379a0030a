#include "pdfwriter/fonts/FontLookup.h"

#include <algorithm>

namespace sg {
namespace {

// One pass of the enumeration over the TrueType fonts, as the callback saw it: the family name
// of the last font seen, the style of the first, and whether one matched.
struct Pass {
    bool any = false;
    bool matched = false;
    std::string family;
    bool firstBold = false;
    bool firstItalic = false;
};

Pass Back(std::span<const TEnumeratedFont> fonts, bool bold, bool italic) {
    Pass pass;
    for (const auto& f : fonts) {
        if (!f.trueType) continue;
        pass.family = f.family;
        if (!pass.any) {
            pass.any = true;
            pass.firstBold = f.bold;
            pass.firstItalic = f.italic;
        }
        if (f.bold == bold && f.italic == italic) {
            pass.matched = true;
            break;
        }
    }
    return pass;
}

}  // namespace

bool FontTest(std::span<const TEnumeratedFont> fonts, std::string& name, TFontStyles& style) {
    bool bold = style.Bold;
    bool italic = style.Italic;
    Pass pass = Back(fonts, bold, italic);
    if (!pass.any) return false;
    const bool firstBold = pass.firstBold;
    const bool firstItalic = pass.firstItalic;
    // The relaxing steps: drop italic, drop bold, regular, the first font's own style.
    const auto tryStyle = [&](bool b, bool i) {
        if (pass.matched) return;
        bold = b;
        italic = i;
        pass = Back(fonts, bold, italic);
    };
    if (italic) tryStyle(bold, false);
    if (bold) tryStyle(false, false);
    tryStyle(false, false);
    tryStyle(firstBold, firstItalic);
    name = pass.family;
    if (pass.matched) {
        style.Bold = bold;
        style.Italic = italic;
    }
    return pass.matched;
}

bool IsTrueType(std::span<const TEnumeratedFont> fonts, const std::string& name) {
    return !name.empty() && !fonts.empty() && fonts.front().trueType;
}

std::string GetFontByCharset(std::span<const TEnumeratedFont> fonts, std::uint8_t charset,
                             std::uint8_t defaultCharset) {
    if (charset == 1) charset = defaultCharset;
    for (const auto& f : fonts) {
        if (!f.trueType) continue;
        if (std::find(f.charsets.begin(), f.charsets.end(), charset) == f.charsets.end()) continue;
        return f.family.substr(0, 31);
    }
    return {};
}

}  // namespace sg
