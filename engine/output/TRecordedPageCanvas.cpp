/*
 * Records one page's drawing into a size-capped metafile canvas. When the page is closed, it
 * replays that metafile onto a PDF page through the converter, shifted to where the printable area
 * sits on the sheet.
 */
#include "engine/output/TRecordedPageCanvas.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "pdfwriter/document/TPDFPage.h"

namespace sg {

TRecordedPageCanvas::TRecordedPageCanvas(ITextMeasurer& measurer, const TPlacement& placement,
                                         TMetafileConverter converter)
    : canvas_(measurer, placement.Device, kMaxPageMetafileBytes),
      placement_(placement),
      converter_(std::move(converter)) {}

void TRecordedPageCanvas::Resize(int widthPixels, int heightPixels) {
    // A printer page keeps its printable-area size, whatever size the PDF page is given.
    if (placement_.FixedSize) return;
    canvas_.Resize(widthPixels, heightPixels);
}

bool TRecordedPageCanvas::HasDrawing() const { return canvas_.HasDrawing(); }

void TRecordedPageCanvas::Convert(TPDFPage& page) {
    // Throws whenever there is no converter, whether or not anything was drawn on the page.
    if (!converter_) throw SpoolgateError(Utf8ToAnsi("Převod stránky do PDF není k dispozici"));
    const std::vector<std::uint8_t>& metafile = canvas_.Finish();
    const bool shifted = placement_.OffsetX != 0 || placement_.OffsetY != 0;
    // The translation is bracketed by a graphics-state save and restore, so it does not carry over
    // to anything drawn on the page afterwards.
    if (shifted) {
        page.GStateSave();
        // Device units to points, y upwards: the printable corner moves right and down.
        page.Translate(page.PointLength(placement_.OffsetX), -page.PointLength(placement_.OffsetY));
    }
    converter_(metafile, page);
    if (shifted) page.GStateRestore();
}

}  // namespace sg
