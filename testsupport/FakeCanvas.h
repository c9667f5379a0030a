#pragma once

#include "platform/metafile/TCanvas.h"
#include "testsupport/FixedTextMeasurer.h"

#include <string>
#include <vector>

namespace sg::test {

// A canvas for tests of code that draws: it measures with fixed metrics (FixedTextMeasurer)
// and writes down every call as a line of text with the tools it used, for example
//   TextOut(10,20,"A") font=Courier New -16/0 w400 cs238 color=clBlack
//   LineTo(30,20) pen=solid 1 clBlack
//   FillRect(0,0,10,10) brush=solid clRed
// Text stays Windows-1250 in the lines.
class FakeCanvas : public TCanvas {
public:
    explicit FakeCanvas(int pixelsPerInchX = 96, int pixelsPerInchY = 96, int width = 794, int height = 1123);

    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    int PixelsPerInchX() const override { return ppiX_; }
    int PixelsPerInchY() const override { return ppiY_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }

    TTextMetric GetTextMetrics() override;
    std::vector<int> CharAdvances(std::string_view text) override;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(std::span<const TPoint> points) override;
    void Polygon(std::span<const TPoint> points) override;
    void Rectangle(const TRect& rect) override;
    void Ellipse(const TRect& rect) override;
    void FillRect(const TRect& rect) override;
    void ExtTextOut(int x, int y, std::string_view text, const TTextOptions& options) override;
    void StretchDraw(const TRect& rect, const TDib& dib) override;

    void IntersectClipRect(const TRect& rect) override;
    void ResetClip() override;
    int SaveDC() override;
    void RestoreDC(int level) override;

    void SetMapMode(TMapMode mode) override;
    void SetWindowOrg(int x, int y) override;
    void SetViewportOrg(int x, int y) override;
    void SetWindowExt(int cx, int cy) override;
    void SetViewportExt(int cx, int cy) override;
    void SetWorldTransform(const TXForm& xform) override;
    void ModifyWorldTransform(const TXForm& xform, TTransformMode mode) override;

private:
    void Log(std::string line) { calls_.push_back(std::move(line)); }
    std::string PenText() const;
    std::string BrushText() const;
    std::string FontText() const;

    int ppiX_, ppiY_, width_, height_;
    FixedTextMeasurer measurer_;
    std::vector<std::string> calls_;
};

}  // namespace sg::test
