#include "printfile/app/TLazyJobfeedDelivery.h"

#include "engine/TPrintObject.h"
#include "printfile/app/TLazyJobfeedDesktop.h"

namespace sg {

TLazyJobfeedDelivery::TLazyJobfeedDelivery(TLazyJobfeedDesktop& desktop, TPrintObject& job, IPrinterSystem& printers)
    : desktop_(desktop), job_(job), printers_(printers) {
    // The desktop's chain installs its own sign dialog as it opens, in place of this one, while
    // this one runs: only locals are used after that.
    job_.Request.SignDialog = [self = this](const std::string& fileName, const std::string& folder, bool hideMail,
                                            const std::string& settingName) {
        TLazyJobfeedDelivery* delivery = self;
        delivery->Chain();
        if (delivery->job_.Request.SignDialog)
            delivery->job_.Request.SignDialog(fileName, folder, hideMail, settingName);
    };
}

TLazyJobfeedDelivery::~TLazyJobfeedDelivery() {
    if (chain_) {
        desktop_.Desktop().CloseDelivery();
    } else {
        job_.Request.SignDialog = nullptr;
    }
}

IPdfDelivery& TLazyJobfeedDelivery::Chain() {
    if (!chain_) chain_ = &desktop_.Desktop().OpenDelivery(job_, printers_);
    return *chain_;
}

}  // namespace sg
