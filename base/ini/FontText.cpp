/*
 * Reads and writes the font text that settings files hold. FontToString joins six fields using
 * FontStylesToString and ColorToString. StringToFont splits the text with SplitFields and applies
 * the fields in order. Its numeric fields pass through ApplyNumber, so a number that is not
 * numeric or out of range leaves the font's value unchanged.
 */
#include "base/ini/FontText.h"

#include <vector>

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/ini/NumberText.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"

namespace sg {
namespace {

// The pass at i == size closes the last field. "a,,b" gives "a", "", "b"; an empty text gives one
// empty part, and a trailing "," gives an empty last part.
std::vector<std::string> SplitFields(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == ';') {
            parts.push_back(STrim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return parts;
}

// Sets value from text when it is a whole number within [low, high].
void ApplyNumber(std::string_view text, int low, int high, int& value) {
    int v = 0;
    // TextToInt also reads hexadecimal, so "$A" sets 10. On any failure value keeps what it held.
    if (TextToInt(text, v) && v >= low && v <= high) value = v;
}

}  // namespace

std::string FontStylesToString(const TFontStyles& styles) {
    std::string out;
    if (styles.Bold) out += 'B';
    if (styles.Italic) out += 'I';
    if (styles.Underline) out += 'U';
    if (styles.StrikeOut) out += 'S';
    return out;
}

TFontStyles StringToFontStyles(std::string_view text) {
    TFontStyles styles;
    for (char c : text) {
        switch (c) {
        case 'B':
        case 'b':
            styles.Bold = true;
            break;
        case 'I':
        case 'i':
            styles.Italic = true;
            break;
        case 'U':
        case 'u':
            styles.Underline = true;
            break;
        case 'S':
        case 's':
            styles.StrikeOut = true;
            break;
        default:
            break;
        }
    }
    return styles;
}

std::string FontToString(const TFont& font) {
    return Format("%s,%d,%s,%d,%s,%d", font.Name, font.Size(), FontStylesToString(font.Style),
                  static_cast<int>(font.Pitch), ColorToString(font.Color), font.Charset);
}

void StringToFont(std::string_view text, TFont& font) {
    std::vector<std::string> parts = SplitFields(text);
    const size_t n = parts.size();
    if (n > 0 && !parts[0].empty()) font.Name = parts[0];
    if (n > 1) {
        // Sizes the platform can draw; anything else is damage and keeps the size.
        int size = font.Size();
        // Outside 1 to 1638 the current size stays; SetSize is called only when the value changed.
        ApplyNumber(parts[1], 1, 1638, size);
        if (size != font.Size()) font.SetSize(size);
    }
    if (n > 2) font.Style = StringToFontStyles(parts[2]);
    if (n > 3) {
        int pitch = static_cast<int>(font.Pitch);
        // Only 0, 1 or 2 reach the cast to TFontPitch.
        ApplyNumber(parts[3], 0, 2, pitch);
        font.Pitch = static_cast<TFontPitch>(pitch);
    }
    if (n > 4) {
        TColor color = 0;
        // The name, size, style and pitch are already set when this throws; the character set is
        // not.
        if (!StringToColor(parts[4], color))
            throw FormatError(Format(Utf8ToAnsi("Neplatná barva [%s]").c_str(), parts[4]), std::string(text));
        font.Color = color;
    }
    if (n > 5) ApplyNumber(parts[5], 0, 255, font.Charset);
}

}  // namespace sg
