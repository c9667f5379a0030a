/*
 * Keeps a font's point size and pixel height in step, converting one into the other through the
 * pixels-per-inch value with MulDiv.
 */
#include "base/drawing/TFont.h"

#include "base/MulDiv.h"

namespace sg {

void TFont::SetSize(int points) {
    size_ = points;
    height_ = -MulDiv(points, pixelsPerInch_, 72);
}

void TFont::SetHeight(int pixels) {
    height_ = pixels;
    size_ = -MulDiv(pixels, 72, pixelsPerInch_);
}

void TFont::SetPixelsPerInch(int pixelsPerInch) {
    // A zero or negative resolution is ignored, which also keeps SetHeight from dividing by zero.
    if (pixelsPerInch <= 0) return;
    pixelsPerInch_ = pixelsPerInch;
    SetSize(size_);
}

}  // namespace sg
