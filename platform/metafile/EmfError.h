#pragma once

#include "base/SpoolgateError.h"

#include <cstdint>
#include <string>

namespace sg {

// An enhanced metafile, or one record of it, that does not have the form the format prescribes.
// Carries the record's type and its byte offset in the metafile, so that the message can name
// the record ("EMR_POLYLINE at offset 240: ...").
class EmfError : public FormatError {
public:
    EmfError(std::uint32_t recordType, std::size_t offset, const std::string& detail);
    // A whole message of its own (UTF-8), for the readers of other metafile formats whose
    // records have no EMF name; the record type is 0.
    EmfError(const std::string& message, std::size_t offset);

    std::uint32_t RecordType() const noexcept { return recordType_; }
    const std::string& Detail() const noexcept { return detail_; }
    const char* ClassName() const noexcept override { return "EmfError"; }

private:
    std::uint32_t recordType_;
    std::string detail_;
};

}  // namespace sg
