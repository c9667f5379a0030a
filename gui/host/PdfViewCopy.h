#pragma once

#include <optional>
#include <string>

namespace sg {

// The copy of a PDF that the viewer shows (gui's TPdfViewCopier; the password Windows-1250): a
// PDF that may hold form widgets (or keeps its objects in object streams, where a look at the
// bytes cannot tell) gets their appearances drawn into its pages; any other is shown as it is,
// and so is one that cannot be read.
std::optional<std::string> PdfViewCopy(const std::string& pdf, const std::string& password);

}  // namespace sg
