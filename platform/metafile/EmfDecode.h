#pragma once

#include "platform/metafile/EmfRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace sg::emf {

// Turns one record's bytes (type and size included; the size already checked against the
// metafile) into its value. Every offset, count and size inside the record is checked before
// use, and bitmaps are checked against their headers; a record that fails throws EmfError naming
// the record and its offset in the metafile. Record numbers the decoder does not interpret come
// back as Unknown.
Record DecodeRecord(std::span<const std::uint8_t> bytes, std::size_t fileOffset);

// The header record (at offset 0): signature, extensions and description checked.
Header DecodeHeader(std::span<const std::uint8_t> bytes);

}  // namespace sg::emf
