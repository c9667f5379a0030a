#pragma once

#include <string>

#include "base/drawing/Color.h"
#include "base/drawing/TFontStyles.h"

namespace sg {

enum class TFontPitch { Default = 0, Variable = 1, Fixed = 2 };

inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int EASTEUROPE_CHARSET = 238;

// A font as settings and drawing code describe it: face name, size, styles, pitch, colour and
// character set. Size (points) and Height (pixels at PixelsPerInch) describe the same thing:
// a negative height is the character height without internal leading, a positive one the cell
// height; setting one recomputes the other.
class TFont {
public:
    std::string Name = "Arial";
    TFontStyles Style;
    TFontPitch Pitch = TFontPitch::Default;
    TColor Color = clWindowText;
    int Charset = DEFAULT_CHARSET;

    int Size() const { return size_; }
    int Height() const { return height_; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetSize(int points);
    void SetHeight(int pixels);
    // Keeps the size in points and recomputes the height for the new resolution.
    void SetPixelsPerInch(int pixelsPerInch);

    bool operator==(const TFont&) const = default;

private:
    int size_ = 8;
    int height_ = -11;
    int pixelsPerInch_ = 96;
};

}  // namespace sg
