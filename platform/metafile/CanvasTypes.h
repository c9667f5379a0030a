#pragma once

#include "base/drawing/Color.h"
#include "base/drawing/TRect.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sg {

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

// The numbers are GDI's pen styles.
enum class TPenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Clear = 5, InsideFrame = 6 };

struct TLogPen {
    TPenStyle Style = TPenStyle::Solid;
    int Width = 0;  // logical units; 0 draws one device pixel wide
    TColor Color = clBlack;
    bool operator==(const TLogPen&) const = default;
};

enum class TBrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

struct TLogBrush {
    TBrushStyle Style = TBrushStyle::Solid;
    TColor Color = clWhite;
    bool operator==(const TLogBrush&) const = default;
};

// A font as GDI describes it. Sizes are in logical units of the canvas.
struct TLogFont {
    std::string FaceName;  // Windows-1250; at most 31 characters are kept
    int Height = 0;        // > 0: the cell height; < 0: the em height; 0: a default size
    int Width = 0;         // the average character width asked for; 0: the font's own
    int Escapement = 0;    // tenths of a degree, counterclockwise
    int Orientation = 0;
    int Weight = 400;  // 600 and up is bold
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::uint8_t CharSet = 1;  // DEFAULT_CHARSET: the system's default charset
    std::uint8_t OutPrecision = 0;
    std::uint8_t ClipPrecision = 0;
    std::uint8_t Quality = 0;
    std::uint8_t PitchAndFamily = 0;
    bool operator==(const TLogFont&) const = default;
};

// A world transform: x' = x·M11 + y·M21 + Dx, y' = x·M12 + y·M22 + Dy.
struct TXForm {
    float M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
    bool operator==(const TXForm&) const = default;
};

// The numbers are GDI's mapping modes.
enum class TMapMode { Text = 1, LoMetric, HiMetric, LoEnglish, HiEnglish, Twips, Isotropic, Anisotropic };
enum class TTransformMode { Identity = 1, LeftMultiply = 2, RightMultiply = 3, Set = 4 };

// How ExtTextOut draws: the text's top-left corner is at the given point.
struct TTextOptions {
    // The distance from each character's origin to the next one's, one per character; empty
    // for the font's own advances.
    std::span<const int> Advances;
    // A rectangle that clips the text (Clipped) or is filled with the background colour
    // (Opaque) before the text is drawn.
    std::optional<TRect> Rect;
    bool Clipped = false;
    bool Opaque = false;
};

}  // namespace sg
