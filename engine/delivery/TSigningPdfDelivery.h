#pragma once

#include "engine/IPdfDelivery.h"

namespace sg {

// The delivery of a finished PDF that signs it with the user's certificates (TPdfSigning) and
// hands everything else (save dialog, mail, viewer) to another delivery.
class TSigningPdfDelivery final : public IPdfDelivery {
public:
    explicit TSigningPdfDelivery(IPdfDelivery& others) : others_(others) {}

    bool SaveDialog(TPrintObject& job, const TDialogRequest& request, bool& showAfterSave, bool& reactivate) override {
        return others_.SaveDialog(job, request, showAfterSave, reactivate);
    }
    void SendMail(TPrintObject& job, const TMail& mail) override { others_.SendMail(job, mail); }
    bool Sign(TPrintObject& job, const std::string& file, const std::string& setting, int posX, int posY,
              bool showDialogIfMissing) override;
    void Show(TPrintObject& job, const std::string& file, const std::string& password) override {
        others_.Show(job, file, password);
    }

private:
    IPdfDelivery& others_;
};

// Signs with TSigningPdfDelivery; the rest is not available yet (UnavailablePdfDelivery).
IPdfDelivery& SigningPdfDelivery();

}  // namespace sg
