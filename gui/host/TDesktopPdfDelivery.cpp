/*
 * Puts the desktop PDF delivery chain together and installs its printing and view-copy hooks while
 * it lives, restoring the previous ones when it goes.
 */
#include "gui/host/TDesktopPdfDelivery.h"

#include "engine/TPrintObject.h"
#include "gui/host/PdfViewCopy.h"
#include "gui/pdf/PdfShow.h"

namespace sg {

TDesktopPdfDelivery::TDesktopPdfDelivery(TPrintObject& job, IPrinterSystem& printers)
    : job_(job),
      dialogs_(UnavailablePdfDelivery()),
      mail_(dialogs_),
      signing_(mail_),
      printing_(printers),
      previous_(SetPdfPrinting(&printing_)),
      previousCopier_(SetPdfViewCopier(&PdfViewCopy)) {
    // Members are built in declaration order with dialogs_ first, so the chain head is given to it
    // here.
    dialogs_.SetChainHead(signing_);
    dialogs_.InstallSignDialog(job_);
}

TDesktopPdfDelivery::~TDesktopPdfDelivery() {
    // The viewer is freed before the hooks it uses are restored.
    FreePDFViewer();
    SetPdfPrinting(previous_);
    SetPdfViewCopier(previousCopier_);
    job_.Request.SignDialog = nullptr;
}

}  // namespace sg
