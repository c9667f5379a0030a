#pragma once

#include "base/files/TFileIdentity.h"

#include <string>

namespace sg {

class TPrintObject;

// What becomes of a finished PDF beyond storing it: the save dialog, mail, signing and the
// viewer. The programs provide these with their dialogs and mail clients, each delivery wrapping
// the next (TSigningPdfDelivery, gui/host's TMailPdfDelivery); what none of them provides,
// UnavailablePdfDelivery answers with a DeliveryUnavailableError error, so that a job that needs it
// fails clearly and its spool file stays. Texts are Windows-1250, file names too.
class IPdfDelivery {
public:
    virtual ~IPdfDelivery() = default;

    struct TDialogRequest {
        std::string Folder;
        std::string FileName;  // without ".PDF"
        std::string Password;
        std::string Recipient, Subject, Body;
        std::string SourceFile;  // the finished PDF, which the dialog copies where the user says
    };
    // The PDF save dialog, modal. True when it stored or delivered the PDF somewhere, false when
    // the user closed it without ("Storno": the job ends without a PDF); DeliveryUnavailableError
    // when it cannot be shown (no display), so that the spool file stays. Its show-after-save box
    // comes back in showAfterSave, and reactivate says whether it opened a viewer or a mail window.
    virtual bool SaveDialog(TPrintObject& job, const TDialogRequest& request, bool& showAfterSave,
                            bool& reactivate) = 0;

    struct TMail {
        std::string Recipient, Subject, Body;
        std::string File;
        // The PDF the job stored under File (device and inode). PDF folders are often shared: the
        // mail carries this file, never whatever another user put under the name meanwhile.
        TFileIdentity Stored;
    };
    virtual void SendMail(TPrintObject& job, const TMail& mail) = 0;

    // Signs the stored PDF in place with the signing setting; false when it could not be signed
    // (the reason was reported).
    virtual bool Sign(TPrintObject& job, const std::string& file, const std::string& setting, int posX, int posY,
                      bool showDialogIfMissing) = 0;

    // Shows the PDF in the viewer.
    virtual void Show(TPrintObject& job, const std::string& file, const std::string& password) = 0;
};

// Answers every request with DeliveryUnavailableError (DeliveryUnavailableError.h).
IPdfDelivery& UnavailablePdfDelivery();

}  // namespace sg
