#pragma once

namespace sg {

// The style of a font.
struct TFontStyles {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TFontStyles&) const = default;
};

}  // namespace sg
