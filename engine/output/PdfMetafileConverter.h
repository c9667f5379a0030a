#pragma once

#include "engine/output/TRecordedPageCanvas.h"
#include "pdfwriter/metafile/TPDFMetafileCanvas.h"

namespace sg {

// The PDF writer's metafile converter as the output devices take it: the recorded page becomes
// the page's content, text through the services' text output. A record that cannot be converted
// fails the page (TEMWConversionError), and with it the document, unless the services listen for
// such failures. The services' measurer and font service must outlive the converter.
TMetafileConverter PdfMetafileConverter(TPDFMetafileServices services);

}  // namespace sg
