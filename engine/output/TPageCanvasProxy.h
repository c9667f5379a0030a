#pragma once

#include "platform/metafile/TCanvas.h"

namespace sg {

// The one canvas the engine draws on for a whole document, while every page of the document
// records on a canvas of its own: it passes each call to the current page's canvas, with the
// font, colours, pen and brush the engine set, so that they carry over from page to page as they
// do on a printer's canvas. States saved on an earlier page are restored here, not on the page.
class TPageCanvasProxy : public TCanvas {
public:
    // The page canvas that receives the drawing from now on (null: none).
    void SetTarget(TCanvas* target);
    TCanvas* Target() const { return target_; }

    int PixelsPerInchX() const override;
    int PixelsPerInchY() const override;
    int Width() const override;
    int Height() const override;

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
    void TextOutCells(int y, std::string_view text, std::span<const int> cellLefts) override;
    void StretchDraw(const TRect& rect, const TDib& dib) override;
    bool StretchDrawJpeg(const TRect& rect, std::span<const std::uint8_t> jpeg, int width, int height) override;
    bool PlayMetafile(const TRect& rect, std::span<const std::uint8_t> emf) override;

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
    // The target with the tools set here; throws when there is no page.
    TCanvas& Page();

    TCanvas* target_ = nullptr;
    int depth_ = 0;   // saved states here
    int offset_ = 0;  // states saved before the current page
};

}  // namespace sg
