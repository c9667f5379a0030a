/*
 * Wraps page-metafile conversion into the converter callable the output devices take, refusing
 * services without a measurer.
 */
#include "engine/output/PdfMetafileConverter.h"

#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/TPDFPage.h"
#include "pdfwriter/metafile/TPDFMetafileCanvas.h"

namespace sg {

TMetafileConverter PdfMetafileConverter(TPDFMetafileServices services) {
    if (services.Measurer == nullptr) throw TPDFException("A page canvas needs a text measurer");
    // The lambda holds its own copy of services, which it passes to every page conversion.
    return [services](const std::vector<std::uint8_t>& metafile, TPDFPage& page) {
        ConvertPageMetafile(metafile, page, services);
    };
}

}  // namespace sg
