#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sg {

// A folder whose PDF files are signed automatically.
struct TAutoSignPathRec {
    std::string Path;
    std::string FileSpec;
    int State = 0;                   // 1 active
    std::string DirectoryAfterSign;  // may be relative to Path
    std::string SignSettingName;
    std::uint8_t SignMode = 0;  // 0 sign at once, 1 confirm in the signing dialog
    std::string Comment;

    void Assign(const TAutoSignPathRec& other) { *this = other; }
    bool operator==(const TAutoSignPathRec&) const = default;
};

using TAutoSignPathList = std::vector<TAutoSignPathRec>;

}  // namespace sg
