/*
 * Builds the function that draws a page's metafile onto a PDF page through TEMWParser, using the
 * services captured by value. Text output is made fresh for each page. A metafile without a size
 * draws nothing. Records that fail go to OnFailure one by one; without that handler, the first
 * failure raises TEMWConversionError.
 */
#include "engine/PdfMetafileConverter.h"

#include "pdfwriter/TEMWParser.h"
#include "pdfwriter/TEMWTextOutput.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/TPDFPage.h"
#include "platform/EmfRecordNames.h"

namespace sg {

TMetafileConverter PdfMetafileConverter(TPDFMetafileServices services) {
    // The measurer is checked once here, since every page's parser uses it.
    if (services.Measurer == nullptr) throw TPDFException("A page canvas needs a text measurer");
    return [services](const std::vector<std::uint8_t>& metafile, TPDFPage& page) {
        std::unique_ptr<TEMWTextOutput> text;
        if (services.TextOutput) text = services.TextOutput(page);
        TEMWParser parser(page, *services.Measurer, text.get(), services.Fonts);
        parser.LoadMetafile(metafile);
        int width = 0, height = 0;
        parser.GetMetafileSize(width, height);
        // A width or height below 1 leaves the page as it is, without executing any records.
        if (width < 1 || height < 1) return;
        parser.Execute();
        const std::vector<TEMWFailure>& failures = parser.Failures();
        if (failures.empty()) return;
        if (services.OnFailure) {
            for (const TEMWFailure& failure : failures) services.OnFailure(page, failure);
            return;
        }
        // A page that lacks part of its drawing must not pass for printed.
        throw TEMWConversionError("Page drawing could not be converted: " + emf::RecordName(failures.front().RecordType) +
                                      ": " + failures.front().Message,
                                  "page metafile", static_cast<long long>(failures.front().Offset));
    };
}

}  // namespace sg
