#include "platform/printing/TAwaitedCall.h"

#include <utility>

namespace sg {

TAwaitedCall::TEnd TAwaitedCall::End() const {
    const std::lock_guard lock(mutex_);
    if (returned_) return answered_ ? TEnd::Answered : TEnd::Unanswered;
    return TClock::now() >= deadline_ ? TEnd::Unanswered : TEnd::Waiting;
}

PrinterError TAwaitedCall::Error() const {
    const std::lock_guard lock(mutex_);
    return error_;
}

void TAwaitedCall::Returned(std::optional<PrinterError> unanswered) {
    const std::lock_guard lock(mutex_);
    // Past the deadline it counts as unanswered already: what it says now changes nothing.
    if (returned_ || TClock::now() >= deadline_) return;
    returned_ = true;
    answered_ = !unanswered;
    if (unanswered) error_ = std::move(*unanswered);
}

}  // namespace sg
