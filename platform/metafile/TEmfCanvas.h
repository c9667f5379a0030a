#pragma once

#include "platform/metafile/TCanvas.h"
#include "platform/metafile/TDcState.h"
#include "platform/metafile/TEmfTextRun.h"
#include "platform/metafile/TEmfWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sg {

class ITextMeasurer;

// A canvas that records what is drawn as an enhanced metafile, the way GDI records a metafile
// device context: pens, brushes and fonts become objects in the metafile's table (created when
// first used, selected when they change, deleted when no longer needed), colours and modes
// become state records written only when they change, and drawing becomes drawing records with
// their bounds. The PDF writer's page canvas records at a fixed 96 pixels per inch; a printer
// page is recorded the same way at the printer's resolution.
//
// Text is recorded as EMR_EXTTEXTOUTW with one advance per character, and consecutive text
// outputs of one line that share font, colour and state become one record (see TEmfTextRun).
//
// What is recorded: lines as MOVETOEX and LINETO or POLYLINE16 (POLYLINE beyond 16 bits),
// rectangles and ellipses as RECTANGLE and ELLIPSE, fills as BITBLT with PATCOPY and no source
// bitmap, bitmaps as STRETCHDIBITS at their own bit depth, clipping as INTERSECTCLIPRECT and
// EXTSELECTCLIPRGN, saved states as SAVEDC and RESTOREDC, mapping as SETMAPMODE, the window and
// viewport records, SETWORLDTRANSFORM and MODIFYWORLDTRANSFORM.
class TEmfCanvas : public TCanvas {
public:
    // The measurer must outlive the canvas. A drawing that would make the metafile larger than
    // maxBytes is refused with an EmfError (see TEmfWriter).
    TEmfCanvas(ITextMeasurer& measurer, const TEmfDevice& device, std::size_t maxBytes = TEmfWriter::kMaxBytes);

    int PixelsPerInchX() const override { return device_.PixelsPerInchX; }
    int PixelsPerInchY() const override { return device_.PixelsPerInchY; }
    int Width() const override { return device_.Width; }
    int Height() const override { return device_.Height; }
    const TEmfDevice& Device() const { return device_; }
    // The device's size in pixels, as the header will state it.
    void Resize(int width, int height);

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
    // Recorded as STRETCHDIBITS of a BI_JPEG bitmap whose data is the JPEG file.
    bool StretchDrawJpeg(const TRect& rect, std::span<const std::uint8_t> jpeg, int width, int height) override;
    // The picture's records, between the header and EMR_EOF, go into this recording between
    // SAVEDC and RESTOREDC: its mapping folded into one world transform that places its frame in
    // the rectangle, its objects in free slots of this metafile's table (deleted afterwards), its
    // records' bounds moved with it. Every record is checked before the first is written.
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

    // Device pixels drawn on so far, inclusive; 0, 0, -1, -1 when nothing was drawn.
    emf::RectL Bounds() const;
    bool HasDrawing() const;

    // Ends the recording and returns the metafile. Nothing can be drawn afterwards; calling it
    // again returns the same bytes.
    const std::vector<std::uint8_t>& Finish();
    bool Finished() const { return writer_.Finished(); }
    // Finishes and writes the metafile as a standalone .emf file. Throws IoError.
    void SaveToFile(const std::string& path);

private:
    struct TPendingText {
        TEmfTextRun Run;
        std::uint32_t Options = 0;
        emf::RectL Rect{0, 0, -1, -1};
        bool Joinable = false;    // plain text without rotation or caller's rectangle
        bool OpaqueCell = false;  // the background fills the cells: rcl holds them
        int CellHeight = 0;
        int Escapement = 0;
        emf::RectL Bounds{0, 0, -1, -1};
    };

    void CheckOpen() const;
    // Writes a record and replays it on the state. Pending text is written first.
    void Emit(const emf::Record& record);
    void Write(const emf::Record& record);
    void FlushText();
    // Adds text at (x, y) to the pending run, or writes that run and starts a new one.
    void PutText(int x, int y, std::u16string_view text, std::span<const int> advances, std::uint32_t flags,
                 const std::optional<TRect>& rect);
    // Writes the pending run and starts a new one with the text.
    void StartText(int x, int y, std::u16string_view text, std::span<const int> advances, std::uint32_t flags,
                   const std::optional<TRect>& rect);

    void UsePen();
    void UseBrush();
    void UseFont();
    void UseTextState();
    // Selects an object with the description, creating it when no slot holds one.
    void Select(const TDcObject& wanted);
    void DropUnusedObjects();

    int PenPixels() const;
    emf::RectL InflatedBounds(const emf::RectL& logicalBox, int inflate) const;
    emf::RectL PointsBounds(std::span<const TPoint> points) const;
    emf::RectL TextBounds(const emf::PointL& origin, long long width, int height, int escapement) const;
    void Include(const emf::RectL& deviceBounds);
    void DrawBox(std::uint32_t type, const TRect& rect);
    void DrawPoly(std::uint32_t type32, std::uint32_t type16, std::span<const TPoint> points);
    // A STRETCHDIBITS of the whole bitmap (width x height pixels) into the rectangle.
    void DrawDib(const TRect& rect, int width, int height, emf::DibBytes source);

    ITextMeasurer& measurer_;
    TEmfDevice device_;
    TEmfWriter writer_;
    TDcState dc_;
    TPendingText pending_;
    bool hasPending_ = false;
    // The text record written last (see FlushText).
    emf::Record textRecord_{std::in_place_type<emf::TextOut>};
    std::vector<std::uint32_t> recentObjects_;  // slots by last selection, oldest first
    // The font last turned into a record's LOGFONT, and that LOGFONT: text comes in runs of one
    // font, so the face name is converted once per change, not once per character.
    std::optional<std::pair<TLogFont, emf::LogFontW>> lastFont_;
    // The text and advances of the output being drawn, kept to spare an allocation per character.
    std::u16string wide_;
    std::vector<int> advances_;
};

}  // namespace sg
