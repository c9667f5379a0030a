#pragma once

#include "base/SpoolgateError.h"

#include <string>

namespace sg {

// A font that cannot serve: not installed, without TrueType outlines, or a file FreeType cannot
// read. Carries the face name asked for and, where one is known, the font file.
class FontError : public SpoolgateError {
public:
    FontError(const std::string& message, std::string family, std::string path = {})
        : SpoolgateError(message), family_(std::move(family)), path_(std::move(path)) {}

    const std::string& Family() const noexcept { return family_; }
    const std::string& Path() const noexcept { return path_; }
    const char* ClassName() const noexcept override { return "FontError"; }

private:
    std::string family_;
    std::string path_;
};

}  // namespace sg
