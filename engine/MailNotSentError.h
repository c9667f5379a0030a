#pragma once

#include "base/SpoolgateError.h"

namespace sg {

// A PDF that was to go by mail did not go. The mail routines have already shown the person why
// (the server's answer, a missing attachment), so the PDF finishing does not say it again; a job
// whose data asked for the mail keeps its spool file for another try.
class MailNotSentError : public SpoolgateError {
public:
    using SpoolgateError::SpoolgateError;
    const char* ClassName() const noexcept override { return "MailNotSentError"; }
};

}  // namespace sg
