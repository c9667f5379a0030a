/*
 * Draws stamp shapes in a frame turned about its origin and placed so that the turned box's
 * top-left corner lands on the given point. The constructor works out the rotation and origin,
 * saves the canvas state and sets a black fill with no outline. Bar draws under a world transform
 * that scales by one sixteenth, so its coordinates are sixteenths of a pixel. Caption switches
 * back to whole device pixels. Finish restores the saved state once.
 */
#include "engine/stamps/TStampPen.h"

#include "engine/PageMetrics.h"
#include "platform/metafile/TCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sg {

namespace {

constexpr int kSubPixels = 16;

// 10.53 pixels becomes 168.48, rounded to 168 sixteenths.
int Scaled(double v) { return TruncCoordinate(std::nearbyint(v * kSubPixels)); }

}  // namespace

TStampPen::TStampPen(TCanvas& canvas, double left, double top, double width, double height, double angle)
    : canvas_(canvas) {
    // fmod keeps the sign: -450 becomes -90 and 360 becomes 0, which counts as not turned.
    angle_ = std::fmod(angle, 360.0);
    turned_ = angle_ != 0;
    const double rad = angle_ * std::numbers::pi / 180;
    cos_ = turned_ ? std::cos(rad) : 1;
    sin_ = turned_ ? std::sin(rad) : 0;
    double minX = 0, minY = 0;
    // The turned corners give the box's smallest coordinates. At 90 degrees, (0, height) maps to
    // (-height, 0), so the origin moves right by height.
    for (const auto& [x, y] : std::array<std::pair<double, double>, 3>{{{width, 0}, {0, height}, {width, height}}}) {
        minX = std::min(minX, cos_ * x - sin_ * y);
        minY = std::min(minY, sin_ * x + cos_ * y);
    }
    originX_ = left - minX;
    originY_ = top - minY;
    level_ = canvas_.SaveDC();
    canvas_.SetPen({.Style = TPenStyle::Clear});
    canvas_.SetBrush({.Style = TBrushStyle::Solid, .Color = clBlack});
}

TStampPen::~TStampPen() {
    try {
        Finish();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the canvas is being dropped with the page
    }
}

void TStampPen::Finish() {
    // A level of 0 marks the pen as finished, so the destructor's call after an explicit Finish
    // does nothing.
    if (level_ == 0) return;
    UseSubPixels(false);
    const int level = level_;
    level_ = 0;
    canvas_.RestoreDC(level);
}

TStampPen::TMapped TStampPen::Map(double x, double y) const {
    return {originX_ + cos_ * x - sin_ * y, originY_ + sin_ * x + cos_ * y};
}

void TStampPen::UseSubPixels(bool on) {
    if (on == subPixels_) return;
    subPixels_ = on;
    const float scale = on ? 1.0f / kSubPixels : 1.0f;
    canvas_.SetWorldTransform({.M11 = scale, .M22 = scale});
}

void TStampPen::Bar(double x0, double y0, double x1, double y1) {
    UseSubPixels(true);
    if (!turned_) {
        const TMapped a = Map(x0, y0), b = Map(x1, y1);
        canvas_.FillRect({Scaled(a.X), Scaled(a.Y), Scaled(b.X), Scaled(b.Y)});
        return;
    }
    std::array<TPoint, 4> points;
    const std::array<std::pair<double, double>, 4> corners = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const TMapped m = Map(corners[i].first, corners[i].second);
        points[i] = {Scaled(m.X), Scaled(m.Y)};
    }
    canvas_.Polygon(points);
}

void TStampPen::Caption(const std::string& text, double centreX, double top, int height) {
    UseSubPixels(false);
    TLogFont font;
    font.FaceName = "Arial";
    font.Height = height;
    font.CharSet = 238;
    // The escapement counts tenths of a degree counterclockwise, so the clockwise page angle is
    // negated: 30 degrees gives -300.
    font.Escapement = font.Orientation = static_cast<int>(std::nearbyint(-angle_ * 10));
    canvas_.SetFont(font);
    canvas_.SetTextColor(clBlack);
    canvas_.SetBrush({.Style = TBrushStyle::Clear});
    const TMapped at = Map(centreX - canvas_.TextWidth(text) / 2.0, top);
    canvas_.TextOut(TruncCoordinate(std::nearbyint(at.X)), TruncCoordinate(std::nearbyint(at.Y)), text);
    canvas_.SetBrush({.Style = TBrushStyle::Solid, .Color = clBlack});
}

}  // namespace sg
