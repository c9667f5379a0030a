#pragma once

#include "base/Exception.h"

namespace sg {

// A delivery of a finished PDF (save dialog, mail, signing, viewer) that is not available here.
class DeliveryUnavailable : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "DeliveryUnavailable"; }
};

}  // namespace sg
