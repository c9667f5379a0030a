#pragma once

#include <string>
#include <string_view>

#include "pdfwriter/document/TPDFAction.h"

namespace sg {

// Opens a web or mail address.
class TPDFURLAction : public TPDFAction {
public:
    // Raises "URL cannot be empty" for an empty address. The address is Windows-1250 text;
    // bytes that a URI cannot hold as they are (controls, blanks, characters above ASCII) are
    // percent-encoded from their UTF-8 form, so the stored URI is always 7-bit.
    explicit TPDFURLAction(std::string_view uri);
    const std::string& URI() const { return uri_; }
    void Save(TPDFDocument& document) override;

private:
    std::string uri_;
};

}  // namespace sg
