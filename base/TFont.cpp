#include "base/TFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sg {
namespace {

// a * b / c rounded to nearest, halves away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    double v = static_cast<double>(static_cast<std::int64_t>(a) * b) / c;
    v = std::clamp(std::round(v), -2147483647.0, 2147483647.0);
    return static_cast<int>(v);
}

}  // namespace

void TFont::SetSize(int points) {
    size_ = points;
    height_ = -MulDiv(points, pixelsPerInch_, 72);
}

void TFont::SetHeight(int pixels) {
    height_ = pixels;
    size_ = -MulDiv(pixels, 72, pixelsPerInch_);
}

void TFont::SetPixelsPerInch(int pixelsPerInch) {
    if (pixelsPerInch <= 0) return;
    pixelsPerInch_ = pixelsPerInch;
    SetSize(size_);
}

}  // namespace sg
