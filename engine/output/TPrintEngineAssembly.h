#pragma once

#include "engine/TPageEngine.h"
#include "engine/output/TDeviceOutput.h"
#include "engine/output/TDeviceSurface.h"
#include "platform/fonts/TSystemFontService.h"
#include "platform/metafile/TFontServiceMeasurer.h"

#include <memory>

namespace sg {

class IPrinterSystem;
class IPdfDelivery;
class TPrintObject;

// The print engine's output side for one job object, put together and handed over: the
// system's fonts and their measurer, the printer system (the CUPS scheduler unless given one),
// the output devices, their page surface and the page engine. The job prints through them until
// the assembly goes; the job must outlive it.
class TPrintEngineAssembly {
public:
    explicit TPrintEngineAssembly(TPrintObject& job);
    // With a printer system and a PDF delivery of the caller's (both must outlive the assembly).
    TPrintEngineAssembly(TPrintObject& job, IPrinterSystem& printers, IPdfDelivery& delivery,
                         TSystemFontServiceOptions fonts = {});
    ~TPrintEngineAssembly();
    TPrintEngineAssembly(const TPrintEngineAssembly&) = delete;
    TPrintEngineAssembly& operator=(const TPrintEngineAssembly&) = delete;

    TDeviceOutput& Output() { return *output_; }

private:
    TPrintEngineAssembly(TPrintObject& job, IPrinterSystem* printers, IPdfDelivery& delivery,
                         TSystemFontServiceOptions fonts);

    TPrintObject& job_;
    std::unique_ptr<IPrinterSystem> ownPrinters_;
    TSystemFontService fonts_;
    TFontServiceMeasurer measurer_;
    std::unique_ptr<TDeviceOutput> output_;
    std::unique_ptr<TDeviceSurface> surface_;
    std::unique_ptr<TPageEngine> layout_;
};

}  // namespace sg
