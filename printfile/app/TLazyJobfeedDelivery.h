#pragma once

#include "engine/IPdfDelivery.h"

namespace sg {

class IPrinterSystem;
class TLazyJobfeedDesktop;

// Jobfeed's delivery of finished PDFs: the desktop's chain (signing, mail, the dialogs, the
// viewer), opened with the desktop at the first delivery step or the first sign dialog. A PDF
// that is only stored takes no step and opens nothing.
//
// Make it after the job and before the engine, as the chain it stands for.
class TLazyJobfeedDelivery final : public IPdfDelivery {
public:
    TLazyJobfeedDelivery(TLazyJobfeedDesktop& desktop, TPrintObject& job, IPrinterSystem& printers);
    ~TLazyJobfeedDelivery() override;
    TLazyJobfeedDelivery(const TLazyJobfeedDelivery&) = delete;
    TLazyJobfeedDelivery& operator=(const TLazyJobfeedDelivery&) = delete;

    bool SaveDialog(TPrintObject& job, const TDialogRequest& request, bool& showAfterSave, bool& reactivate) override {
        return Chain().SaveDialog(job, request, showAfterSave, reactivate);
    }
    void SendMail(TPrintObject& job, const TMail& mail) override { Chain().SendMail(job, mail); }
    bool Sign(TPrintObject& job, const std::string& file, const std::string& setting, int posX, int posY,
              bool showDialogIfMissing) override {
        return Chain().Sign(job, file, setting, posX, posY, showDialogIfMissing);
    }
    void Show(TPrintObject& job, const std::string& file, const std::string& password) override {
        Chain().Show(job, file, password);
    }

private:
    IPdfDelivery& Chain();

    TLazyJobfeedDesktop& desktop_;
    TPrintObject& job_;
    IPrinterSystem& printers_;
    IPdfDelivery* chain_ = nullptr;
};

}  // namespace sg
