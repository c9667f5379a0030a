#pragma once

#include <string>

namespace sg {

class TCanvas;

// Lengths and positions of stamps beyond this many millimetres are refused: no sheet is that big.
inline constexpr double kMaxStampMm = 5000;

// Draws a stamp (bars, modules, a caption) in a frame of its own: local pixel coordinates from
// its unturned top-left corner, turned by an angle (degrees, clockwise on the page) and placed so
// that the turned stamp's bounding box starts at (left, top). Shapes are filled vectors placed to a
// sixteenth of a device pixel, so that the module widths of a code stay even at any resolution.
// The canvas's state comes back when the pen is finished or destroyed.
class TStampPen {
public:
    TStampPen(TCanvas& canvas, double left, double top, double width, double height, double angle);
    ~TStampPen();
    TStampPen(const TStampPen&) = delete;
    TStampPen& operator=(const TStampPen&) = delete;

    // A black rectangle from (x0, y0) to (x1, y1).
    void Bar(double x0, double y0, double x1, double y1);
    // A line of text in a sans-serif font height pixels tall, centred on centreX, its top at top.
    void Caption(const std::string& text, double centreX, double top, int height);
    void Finish();

private:
    struct TMapped {
        double X, Y;
    };
    TMapped Map(double x, double y) const;
    void UseSubPixels(bool on);

    TCanvas& canvas_;
    int level_ = 0;
    bool subPixels_ = false;
    double cos_ = 1, sin_ = 0, originX_ = 0, originY_ = 0;
    bool turned_ = false;
    double angle_ = 0;
};

}  // namespace sg
