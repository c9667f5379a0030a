#pragma once

#include "platform/fonts/TFontMetrics.h"
#include "platform/metafile/CanvasTypes.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sg {

class TDib;

// The surface the engine draws a page on, GDI-style: logical pixels of a device with a known
// resolution, the origin at the printable area's top-left corner, y growing downwards. Text is
// Windows-1250 and placed by the top-left corner of its cell. The page canvas of the PDF writer
// and the printer canvas record what is drawn as metafile records; tests use a fake.
//
// Font, text colour, pen and brush are plain settings: they take effect at the next drawing
// that uses them, and SaveDC/RestoreDC keep and bring them back with the rest of the state.
class TCanvas {
public:
    virtual ~TCanvas() = default;

    // The device.
    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;
    // The printable area in device pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Tools.
    const TLogFont& Font() const { return tools_.Font; }
    void SetFont(const TLogFont& font) { tools_.Font = font; }
    TColor TextColor() const { return tools_.TextColor; }
    void SetTextColor(TColor color) { tools_.TextColor = color; }
    const TLogPen& Pen() const { return tools_.Pen; }
    void SetPen(const TLogPen& pen) { tools_.Pen = pen; }
    const TLogBrush& Brush() const { return tools_.Brush; }
    void SetBrush(const TLogBrush& brush) { tools_.Brush = brush; }

    // Measuring in the current font.
    virtual TTextMetric GetTextMetrics() = 0;
    // The advance of each character of a Windows-1250 text.
    virtual std::vector<int> CharAdvances(std::string_view text) = 0;
    int TextWidth(std::string_view text);
    // The cell height, whatever the text: what GDI answers.
    int TextHeight(std::string_view text);

    // Drawing. Rectangles leave out their right and bottom edges, lines their last pixel.
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Polyline(std::span<const TPoint> points) = 0;
    virtual void Polygon(std::span<const TPoint> points) = 0;
    // Outlined with the pen, filled with the brush.
    virtual void Rectangle(const TRect& rect) = 0;
    virtual void Ellipse(const TRect& rect) = 0;
    // Filled with the brush alone; nothing with a clear brush.
    virtual void FillRect(const TRect& rect) = 0;
    void TextOut(int x, int y, std::string_view text) { ExtTextOut(x, y, text, {}); }
    // The text's background follows the brush: transparent with a clear brush, else filled with
    // the brush colour.
    virtual void ExtTextOut(int x, int y, std::string_view text, const TTextOptions& options) = 0;
    // The characters of a line, each drawn as TextOut draws it alone at its own x (cellLefts[i])
    // and the line's y: what a character printer's page puts down a line at a time. Canvases that
    // gather text into runs take them at once.
    virtual void TextOutCells(int y, std::string_view text, std::span<const int> cellLefts);
    // The whole bitmap, stretched into the rectangle, at its own bit depth.
    virtual void StretchDraw(const TRect& rect, const TDib& dib) = 0;
    // A JPEG file's picture of width x height pixels, stretched into the rectangle with the
    // file's bytes kept as they are. False when this canvas cannot keep them: the caller then
    // draws the decoded picture with StretchDraw.
    virtual bool StretchDrawJpeg(const TRect& /*rect*/, std::span<const std::uint8_t> /*jpeg*/, int /*width*/,
                                 int /*height*/) {
        return false;
    }
    // An enhanced metafile's picture (its frame) stretched into the rectangle and drawn as its
    // own records. Throws sg::FormatError for a damaged metafile, before anything is drawn. False
    // when this canvas cannot play metafiles.
    virtual bool PlayMetafile(const TRect& /*rect*/, std::span<const std::uint8_t> /*emf*/) { return false; }

    // Clipping and saved states.
    virtual void IntersectClipRect(const TRect& rect) = 0;
    virtual void ResetClip() = 0;
    // Returns the new save level (1 for the first).
    virtual int SaveDC() = 0;
    // A negative level counts back from the last SaveDC, a positive one names a save level.
    // Throws sg::SpoolgateError when no state is saved at that level.
    virtual void RestoreDC(int level) = 0;

    // Mapping.
    virtual void SetMapMode(TMapMode mode) = 0;
    virtual void SetWindowOrg(int x, int y) = 0;
    virtual void SetViewportOrg(int x, int y) = 0;
    // Only in the isotropic and anisotropic modes, as in GDI.
    virtual void SetWindowExt(int cx, int cy) = 0;
    virtual void SetViewportExt(int cx, int cy) = 0;
    virtual void SetWorldTransform(const TXForm& xform) = 0;
    virtual void ModifyWorldTransform(const TXForm& xform, TTransformMode mode) = 0;

protected:
    TCanvas() = default;
    TCanvas(const TCanvas&) = default;
    TCanvas& operator=(const TCanvas&) = default;

    // For implementations: keep the tools at SaveDC, bring them back at RestoreDC. PopTools
    // takes the level as RestoreDC does and throws when nothing is saved there.
    int PushTools();
    void PopTools(int level);
    // The save level RestoreDC(level) goes back to; throws when there is none.
    int RestoreTarget(int level) const;

private:
    struct TTools {
        TLogFont Font;
        TColor TextColor = clBlack;
        TLogPen Pen;
        TLogBrush Brush;
    };
    TTools tools_;
    std::vector<TTools> savedTools_;
};

}  // namespace sg
