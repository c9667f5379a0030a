#pragma once

#include "engine/delivery/TSigningPdfDelivery.h"
#include "gui/host/TDialogPdfDelivery.h"
#include "gui/host/TMailPdfDelivery.h"
#include "gui/host/TSchedulerPdfPrinting.h"
#include "gui/pdf/PdfRendering.h"

namespace sg {

class IPrinterSystem;
class TPrintObject;

// A program's delivery of finished PDFs on the desktop, put together: signing with the user's
// certificates, over mail, over the save dialog, the viewer and the sign dialog (whose mail button
// goes back to the head of the chain), the viewer's printing on the scheduler's queues, and the
// viewer's copies that show visible signatures. Installed for the job and the viewer until it goes
// (it closes a viewer window that is still open then).
class TDesktopPdfDelivery {
public:
    TDesktopPdfDelivery(TPrintObject& job, IPrinterSystem& printers);
    ~TDesktopPdfDelivery();
    TDesktopPdfDelivery(const TDesktopPdfDelivery&) = delete;
    TDesktopPdfDelivery& operator=(const TDesktopPdfDelivery&) = delete;

    // The head of the chain: the delivery the engine is given.
    IPdfDelivery& Delivery() { return signing_; }
    TDialogPdfDelivery& Dialogs() { return dialogs_; }

private:
    TPrintObject& job_;
    TDialogPdfDelivery dialogs_;
    TMailPdfDelivery mail_;
    TSigningPdfDelivery signing_;
    TSchedulerPdfPrinting printing_;
    IPdfPrinting* previous_;
    TPdfViewCopier previousCopier_;
};

}  // namespace sg
