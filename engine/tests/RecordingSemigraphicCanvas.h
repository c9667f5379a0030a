/*
 * A fake ISemigraphicCanvas that turns each drawing call into one line of text in calls, and keeps
 * the end points of every LineTo in segments so tests can check the geometry. The pen colour, the
 * brush and failFills are public, so a test can set them before drawing and read them afterwards.
 * MoveTo and LineTo share the current position, so a segment always starts where the previous move
 * or line ended.
 */
#pragma once

#include "engine/semigraphics/ISemigraphicCanvas.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace sg::test {

// Records every drawing call as text: "M x,y", "L x,y", "F l,t,r,b style colour", "T x,y text",
// "S l,t,r,b name". Line segments are also kept as numbers for geometric checks.
class RecordingSemigraphicCanvas : public ISemigraphicCanvas {
public:
    struct Segment {
        int X1, Y1, X2, Y2;
    };

    void MoveTo(int x, int y) override {
        calls.push_back("M " + Point(x, y));
        // Keeps the pen position, because LineTo reads it as the start of its segment.
        x_ = x;
        y_ = y;
    }
    void LineTo(int x, int y) override {
        calls.push_back("L " + Point(x, y));
        // A segment runs from the last MoveTo or LineTo point to the new one; before any move it
        // starts at 0,0.
        segments.push_back({x_, y_, x, y});
        x_ = x;
        y_ = y;
    }
    TColor PenColor() const override { return penColor; }
    TCellBrush Brush() const override { return brush; }
    void SetBrush(const TCellBrush& b) override { brush = b; }
    void FillRect(const TRect& r) override {
        // Throws before anything is recorded, so a failing fill leaves no "F" entry and tests can
        // check that the drawer restores the brush.
        if (failFills) throw std::runtime_error("fill failed");
        // The brush style is written as the integer value of its enum and the colour as its plain
        // number, e.g. "0 255".
        calls.push_back("F " + Rect(r) + " " + std::to_string(static_cast<int>(brush.Style)) + " " +
                        std::to_string(brush.Color));
    }
    void TextOut(int x, int y, std::string_view text) override {
        calls.push_back("T " + Point(x, y) + " " + std::string(text));
    }
    void StretchPattern(const TRect& r, const TMonoPattern& pattern) override {
        calls.push_back("S " + Rect(r) + " " + pattern.Name);
    }

    std::vector<std::string> calls;
    std::vector<Segment> segments;
    TColor penColor = clBlack;
    TCellBrush brush;
    // When set, every FillRect throws std::runtime_error.
    bool failFills = false;

private:
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    static std::string Rect(const TRect& r) {
        return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
               std::to_string(r.Bottom);
    }
    int x_ = 0, y_ = 0;
};

}  // namespace sg::test
