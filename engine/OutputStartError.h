#pragma once

#include "base/SpoolgateError.h"

#include <string>

namespace sg {

// A printer job or a PDF that could not be begun. The headline says what (naming the printer or
// the file), the reason why; what() holds both, and a report that shows a message beside its
// exception takes the headline as the message and the reason as the exception's text, so that
// neither is shown twice.
class OutputStartError : public SpoolgateError {
public:
    OutputStartError(const std::string& headline, const std::string& reason)
        : SpoolgateError(reason.empty() ? headline : headline + " " + reason), headline_(headline), reason_(reason) {}

    const std::string& Headline() const noexcept { return headline_; }
    const std::string& Reason() const noexcept { return reason_; }
    const char* ClassName() const noexcept override { return "OutputStartError"; }

private:
    std::string headline_;
    std::string reason_;
};

}  // namespace sg
