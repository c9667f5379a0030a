#pragma once

#include <QColor>

namespace sg {

// Text colours that stay readable on the background they are drawn on.

// The contrast of two colours by their relative luminance: 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The colour, or the nearest one towards black (on a light background) or white (on a dark
// one) that reaches at least minRatio against the background: grey text stays grey where it
// can be read.
QColor ReadableOn(const QColor& text, const QColor& background, double minRatio = 4.5);

}  // namespace sg
