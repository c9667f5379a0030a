#pragma once

#include "base/SpoolgateError.h"

#include <string>

namespace sg {

// A font file that cannot be used: a table that is missing or damaged, a cmap we cannot read,
// outlines that are not TrueType. Source() is the font (file name or face), Table() the table
// concerned when there is one.
class FontFormatError : public FormatError {
public:
    FontFormatError(const std::string& message, std::string font, std::string table = {}, long long offset = -1)
        : FormatError(message, std::move(font), offset), table_(std::move(table)) {}

    const std::string& Table() const noexcept { return table_; }
    const char* ClassName() const noexcept override { return "FontFormatError"; }

private:
    std::string table_;
};

}  // namespace sg
