#pragma once

#include "pdfwriter/document/IPDFPageCanvas.h"
#include "platform/metafile/TEmfCanvas.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sg {

class TPDFPage;
class ITextMeasurer;

// Turns a finished page metafile into the content of a PDF page, through the page's drawing
// operations (device units of the page's resolution, y downwards from the top of the sheet).
using TMetafileConverter = std::function<void(const std::vector<std::uint8_t>& metafile, TPDFPage& page)>;

// The canvas of one page of a document of ours: what the engine draws is recorded as a metafile,
// and when the document closes the page the converter turns the recording into page content.
//
// The recording device is the page's printable area; the offset moves its corner to where the
// printable area lies on the sheet (0, 0 for the internal PDF writer, the printer's margins for a
// printer page).
class TRecordedPageCanvas : public IPDFPageCanvas {
public:
    // A page's recording stays below this: a page of print data is a few hundred kilobytes, with
    // pictures some megabytes; data that would draw more (one line overprinted without end) end
    // the job with an error instead of taking memory without bound.
    static constexpr std::size_t kMaxPageMetafileBytes = std::size_t{512} << 20;

    struct TPlacement {
        TEmfDevice Device;
        int OffsetX = 0;  // device pixels
        int OffsetY = 0;
        // The recording keeps its size when the page changes its own (a printer page: the
        // printable area comes from the printer, not from the PDF page size).
        bool FixedSize = false;
    };

    // The measurer must outlive the canvas. Without a converter a page with drawing cannot be
    // converted: closing it raises an SpoolgateError, so that no blank page passes for a printed one.
    TRecordedPageCanvas(ITextMeasurer& measurer, const TPlacement& placement, TMetafileConverter converter);

    TEmfCanvas& Canvas() { return canvas_; }

    void Resize(int widthPixels, int heightPixels) override;
    bool HasDrawing() const override;
    void Convert(TPDFPage& page) override;

private:
    TEmfCanvas canvas_;
    TPlacement placement_;
    TMetafileConverter converter_;
};

}  // namespace sg
