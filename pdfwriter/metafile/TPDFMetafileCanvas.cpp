/*
 * A page canvas records the engine's drawing into a metafile recorder sized for the reference
 * device. HasDrawing scales the recorded bounds to page units and treats anything below one unit
 * as empty. Convert takes the recorder's bytes and passes them, with the canvas's copy of the
 * services, to ConvertPageMetafile. That function parses them into the page and skips a metafile
 * whose size is below one unit. Each failed record goes to the OnFailure listener; without one, it
 * raises TEMWConversionError. Factory builds canvases from the document's EMF options, and
 * GetCanvas returns the current metafile canvas's drawing surface.
 */
#include "pdfwriter/metafile/TPDFMetafileCanvas.h"

#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFPage.h"
#include "pdfwriter/metafile/IEMWTextOutput.h"
#include "platform/metafile/EmfRecordNames.h"

#include <cmath>

namespace sg {

namespace {

// Runs in the constructor's initializer list before recorder_ is built, so a missing measurer
// stops construction instead of reaching the recorder.
ITextMeasurer& Required(ITextMeasurer* measurer) {
    if (!measurer) throw TPDFException("A page canvas needs a text measurer");
    return *measurer;
}

}  // namespace

TPDFMetafileCanvas::TPDFMetafileCanvas(const TPDFMetafileServices& services, const TEmfDevice& device,
                                       double resolution)
    : services_(services), recorder_(Required(services.Measurer), device), resolution_(resolution) {}

void TPDFMetafileCanvas::Resize(int widthPixels, int heightPixels) { recorder_.Resize(widthPixels, heightPixels); }

bool TPDFMetafileCanvas::HasDrawing() const {
    // The extent in page units, as the converter measures it: below one either way is empty.
    const emf::RectL bounds = recorder_.Bounds();
    const TEmfDevice& device = recorder_.Device();
    // Pixels are scaled to page units and rounded, then one is added. For example, right 299 at
    // resolution 72 and 300 ppi gives round(71.76) + 1 = 73. Right -3 gives round(-0.72) + 1 = 0,
    // which counts as empty.
    const double width = std::nearbyint(bounds.right * resolution_ / device.PixelsPerInchX) + 1;
    const double height = std::nearbyint(bounds.bottom * resolution_ / device.PixelsPerInchY) + 1;
    return width >= 1 && height >= 1;
}

void ConvertPageMetafile(const std::vector<std::uint8_t>& bytes, TPDFPage& page, const TPDFMetafileServices& services) {
    std::unique_ptr<IEMWTextOutput> text;
    // The text output is optional; without a factory the parser gets a null text output.
    if (services.TextOutput) text = services.TextOutput(page);
    // Measurer is dereferenced here, so the services must carry one.
    TEMWParser parser(page, *services.Measurer, text.get(), services.Fonts);
    parser.LoadMetafile(bytes);
    int width = 0, height = 0;
    parser.GetMetafileSize(width, height);
    // A metafile below one unit in either direction is neither executed nor reported as failed.
    if (width < 1 || height < 1) return;
    parser.Execute();
    if (parser.Failures().empty()) return;
    // Each failure is handed to the listener in the order the parser met it, and the page counts
    // as converted.
    if (services.OnFailure) {
        for (const TEMWFailure& failure : parser.Failures()) services.OnFailure(page, failure);
        return;
    }
    // A page that lacks part of its drawing must not pass for printed.
    const TEMWFailure& first = parser.Failures().front();
    // Only the first failure is described. With three failures the text ends with "(and 2 more
    // records)".
    std::string message = "Page drawing could not be converted: " + emf::RecordName(first.RecordType) + " at offset " +
                          std::to_string(first.Offset) + ": " + first.Message;
    if (parser.Failures().size() > 1) {
        message += " (and " + std::to_string(parser.Failures().size() - 1) + " more records)";
    }
    throw TEMWConversionError(message, "page metafile", static_cast<long long>(first.Offset));
}

void TPDFMetafileCanvas::Convert(TPDFPage& page) { ConvertPageMetafile(recorder_.Finish(), page, services_); }

TPDFCanvasFactory TPDFMetafileCanvas::Factory(TPDFDocument& document, TPDFMetafileServices services) {
    // The document is captured by reference and must outlive the factory; the services are copied.
    // The options are read on every call, so later pages see changed options.
    return [&document, services](int widthPixels, int heightPixels) -> std::unique_ptr<IPDFPageCanvas> {
        const TPDFEMFParseOptions& options = document.EMFOptions();
        const TEmfDevice device{widthPixels, heightPixels, options.ReferencePpiX, options.ReferencePpiY};
        return std::make_unique<TPDFMetafileCanvas>(services, device, static_cast<double>(document.Resolution()));
    };
}

TCanvas* GetCanvas(TPDFDocument& document) {
    // dynamic_cast yields null both for a null canvas and for a canvas of another kind.
    auto* canvas = dynamic_cast<TPDFMetafileCanvas*>(document.GetCanvas());
    return canvas ? &canvas->Drawing() : nullptr;
}

}  // namespace sg
