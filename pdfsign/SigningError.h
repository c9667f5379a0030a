#pragma once

#include "base/SpoolgateError.h"

namespace sg {

// A PDF could not be signed, or a certificate or time stamp could not be used. The message is
// Windows-1250 text for the user; Kind tells the callers which of their own reports applies.
class SigningError : public SpoolgateError {
public:
    enum class TKind {
        NotPdf,       // not a PDF, or damaged beyond reading
        Encrypted,    // a password-protected PDF
        Certificate,  // missing, unreadable, expired or not yet valid certificate or key
        Timestamp,    // the time-stamp server failed or answered something unusable
        Signature,    // the signature itself could not be made or does not fit
    };

    SigningError(TKind kind, const std::string& message) : SpoolgateError(message), kind_(kind) {}

    TKind Kind() const noexcept { return kind_; }
    const char* ClassName() const noexcept override { return "SigningError"; }

private:
    TKind kind_;
};

}  // namespace sg
