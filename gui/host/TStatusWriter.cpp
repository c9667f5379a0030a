/*
 * Drives a progress dialog from SMTP progress reports. The text changes when the sending step
 * changes, and the bar follows Sent over Total. The event loop is pumped at most every kPumpMs so
 * the stop button can be clicked, and cancellation stays set once it has been seen.
 */
#include "gui/host/TStatusWriter.h"

#include "base/text/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/dialogs/TGFormProg.h"
#include "gui/dialogs/TGJvProgressDlg.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {
constexpr std::int64_t kPumpMs = 100;
}

TStatusWriter::TStatusWriter() : dialog_(std::make_unique<TGJvProgressDlg>()) {
    dialog_->SetStayOnTop(true);
    dialog_->SetMin(0);
    dialog_->SetMax(100);
    dialog_->SetCaption(Utf8ToAnsi("Odesílání mailu"));
    dialog_->SetText(Utf8ToAnsi("Čekejte, odesílám mail..."));
    dialog_->QuestionOnBreak = true;
    dialog_->MessageOnBreak = Utf8ToAnsi("Opravdu přerušit odesílání mailu?");
    dialog_->StartProgression();
    dialog_->Show();
}

TStatusWriter::~TStatusWriter() { Close(); }

bool TStatusWriter::Progress(const TSmtpProgress& progress) {
    const int step = static_cast<int>(progress.Step);
    // step_ starts at -1, so the first report always sets the text.
    if (step != step_) {
        step_ = step;
        if (progress.Step == TSmtpProgress::TStep::Resolving) {
            dialog_->SetText(Utf8ToAnsi("Vyhledávání cílového serveru"));
        } else {
            dialog_->SetText(Utf8ToAnsi("Čekejte, odesílám mail..."));
        }
        dialog_->Show();
    }
    // A Total of zero leaves the bar as it is; for example, Sent 512 of Total 2048 gives 25.
    if (progress.Total > 0) {
        // The estimate is exact, but never let the bar run past its end.
        const double percent =
            std::nearbyint(static_cast<double>(progress.Sent) * 100.0 / static_cast<double>(progress.Total));
        dialog_->SetValue(static_cast<int>(std::clamp(percent, 0.0, 100.0)));
    }
    IUiServices& ui = UiServices();
    if (const std::int64_t now = ui.NowMs(); now - lastPumpMs_ >= kPumpMs) {
        lastPumpMs_ = now;
        ui.ProcessEvents();
    }
    // Sticky: once Breaked is seen, every later call keeps returning true.
    cancelled_ = cancelled_ || dialog_->Breaked;
    return cancelled_;
}

void TStatusWriter::Close() {
    if (dialog_) dialog_->Close();
}

}  // namespace sg
