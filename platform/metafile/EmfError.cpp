/*
 * Builds EmfError messages: the record form puts the record's name and offset before the detail
 * and passes the label "EMF", the message form passes "WMF" and records type 0.
 */
#include "platform/metafile/EmfError.h"

#include "base/Format.h"
#include "platform/metafile/EmfRecordNames.h"

namespace sg {

EmfError::EmfError(std::uint32_t recordType, std::size_t offset, const std::string& detail)
    : FormatError(
          Format("%s at offset %llu: %s", emf::RecordName(recordType), static_cast<unsigned long long>(offset), detail),
          "EMF", static_cast<long long>(offset)),
      recordType_(recordType),
      detail_(detail) {}

EmfError::EmfError(const std::string& message, std::size_t offset)
    : FormatError(message, "WMF", static_cast<long long>(offset)), recordType_(0), detail_(message) {}

}  // namespace sg
