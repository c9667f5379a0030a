#pragma once

#include "pdfwriter/PDFTypes.h"

namespace sg {

// Options of the page-drawing converter, and the reference device that page canvases are
// measured against: a fixed 96 pixels per inch in both directions, never the display's.
struct TPDFEMFParseOptions {
    bool Redraw = true;
    bool ColorImagesAsJPEG = false;
    TPDFLineJoin LineJoin = TPDFLineJoin::ljBevel;
    TPDFLineCap LineCap = TPDFLineCap::lcProjectingSquare;
    int ReferencePpiX = 96;
    int ReferencePpiY = 96;
};

}  // namespace sg
