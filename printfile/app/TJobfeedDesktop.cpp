// The desktop module of Jobfeed: everything of the program that needs Qt.
#include "gui/UiBasics.h"
#include "gui/app/TGuardedApplication.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/host/TDesktopPdfDelivery.h"
#include "gui/host/TQtEngineHost.h"
#include "printfile/TJobfeed.h"
#include "printfile/app/IJobfeedDesktop.h"

#include <memory>

namespace sg {
namespace {

class TJobfeedDesktop final : public IJobfeedDesktop {
public:
    TJobfeedDesktop(int& argc, char** argv) : app_(argc, argv) { SetApplicationTitle(TJobfeed::kCaption); }
    ~TJobfeedDesktop() override { CloseDelivery(); }

    IEngineHost& Host() override { return host_; }
    void ShowStop(const std::string& caption, const std::string& text) override { StopMsgDlg(text, caption); }

    IPdfDelivery& OpenDelivery(TPrintObject& job, IPrinterSystem& printers) override {
        if (!delivery_) delivery_ = std::make_unique<TDesktopPdfDelivery>(job, printers);
        return delivery_->Delivery();
    }
    void CloseDelivery() override { delivery_.reset(); }

private:
    TGuardedApplication app_;
    TQtEngineHost host_;
    // The save dialog, the viewer and the sign dialog (-Z) over the signing delivery.
    std::unique_ptr<TDesktopPdfDelivery> delivery_;
};

}  // namespace
}  // namespace sg

extern "C" __attribute__((visibility("default"))) sg::IJobfeedDesktop* SgOpenJobfeedDesktop(int& argc, char** argv) {
    return new sg::TJobfeedDesktop(argc, argv);
}
