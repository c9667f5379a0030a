/*
 * Builds the job's output chain in dependency order: the printer system (a CUPS one owned here
 * when none is given), a PDF metafile converter wired to the font service and measurer, the device
 * output, its page surface and the page engine. It then hands the output, the engine and the fonts
 * to the job, and the destructor takes them back.
 */
#include "engine/output/TPrintEngineAssembly.h"

#include "engine/IPdfDelivery.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/TSigningPdfDelivery.h"
#include "engine/output/PdfMetafileConverter.h"
#include "pdfwriter/metafile/TEMWPageTextOutput.h"
#include "platform/printing/TCupsPrinterSystem.h"

namespace sg {

// Passes a null printer system, so the private constructor creates and owns a CUPS one.
TPrintEngineAssembly::TPrintEngineAssembly(TPrintObject& job)
    : TPrintEngineAssembly(job, nullptr, SigningPdfDelivery(), {}) {}

TPrintEngineAssembly::TPrintEngineAssembly(TPrintObject& job, IPrinterSystem& printers, IPdfDelivery& delivery,
                                           TSystemFontServiceOptions fonts)
    : TPrintEngineAssembly(job, &printers, delivery, std::move(fonts)) {}

// fonts_ is declared before measurer_, so measurer_ is built over an already constructed font
// service.
TPrintEngineAssembly::TPrintEngineAssembly(TPrintObject& job, IPrinterSystem* printers, IPdfDelivery& delivery,
                                           TSystemFontServiceOptions fonts)
    : job_(job), fonts_(std::move(fonts)), measurer_(fonts_) {
    IPrinterSystem* system = printers;
    if (system == nullptr) {
        ownPrinters_ = std::make_unique<TCupsPrinterSystem>();
        system = ownPrinters_.get();
    }
    TPDFMetafileServices services;
    services.Measurer = &measurer_;
    services.Fonts = &fonts_;
    // The lambda keeps this and reads fonts_ whenever a PDF page needs a text output, so the
    // converter must not be used after the assembly is gone.
    services.TextOutput = [this](TPDFPage& page) -> std::unique_ptr<IEMWTextOutput> {
        return std::make_unique<TEMWPageTextOutput>(page, fonts_);
    };
    output_ = std::make_unique<TDeviceOutput>(job_, *system, measurer_, PdfMetafileConverter(services), delivery);
    surface_ = std::make_unique<TDeviceSurface>(job_, *output_);
    layout_ = std::make_unique<TPageEngine>(job_, *surface_);
    job_.SetOutput(output_.get());
    job_.SetPageEngine(layout_.get());
    job_.SetFonts(&fonts_);
}

// The job's pointers are cleared before the members are destroyed, so the job never points into a
// dead engine.
TPrintEngineAssembly::~TPrintEngineAssembly() {
    job_.SetOutput(nullptr);
    job_.SetPageEngine(nullptr);
    job_.SetFonts(nullptr);
}

}  // namespace sg
