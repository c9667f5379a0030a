/*
 * Signs through a fresh TPdfSigning for each call, with no dialog and no hidden mail.
 */
#include "engine/delivery/TSigningPdfDelivery.h"

#include "engine/delivery/TPdfSigning.h"

namespace sg {

bool TSigningPdfDelivery::Sign(TPrintObject& job, const std::string& file, const std::string& setting, int posX,
                               int posY, bool showDialogIfMissing) {
    TPdfSigning signing(job);
    return signing.SignPdfBySetting(file, setting, posX, posY, showDialogIfMissing, false, false);
}

IPdfDelivery& SigningPdfDelivery() {
    // Built once, on first use, over UnavailablePdfDelivery, and shared by every caller.
    static TSigningPdfDelivery delivery(UnavailablePdfDelivery());
    return delivery;
}

}  // namespace sg
