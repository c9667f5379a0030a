#pragma once

#include "platform/metafile/EmfRecords.h"

#include <cstdint>
#include <vector>

namespace sg::emf {

// Appends one record to `out` in the published layout, padded to four bytes. Throws EmfError
// for a value that the layout cannot hold: a record number that is not of the value's kind,
// points of a 16-bit form outside 16 bits, counts that disagree with the arrays.
void EncodeRecord(std::vector<std::uint8_t>& out, const Record& record);

// Appends the header record (with both extensions and the description).
void EncodeHeader(std::vector<std::uint8_t>& out, const Header& header);

}  // namespace sg::emf
