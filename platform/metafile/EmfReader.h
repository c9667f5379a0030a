#pragma once

#include "platform/metafile/EmfRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sg::emf {

// One record as it lies in the metafile: its type, its offset and its bytes (type and size
// included). The bytes belong to the buffer the metafile was read from.
struct RecordView {
    std::uint32_t type = 0;
    std::size_t offset = 0;
    std::span<const std::uint8_t> bytes;
};

// A metafile split into records. The frame is checked as a whole: header, record sizes, EMR_EOF
// last. The records' contents are checked one by one when they are decoded, so that a consumer
// can report a damaged record and go on with the next.
struct Metafile {
    Header header;
    std::vector<RecordView> records;  // from the header to EMR_EOF, both included
    // Inconsistencies that do not stop reading: a record count that disagrees with the header,
    // bytes after the metafile's end.
    std::vector<std::string> warnings;
};

// Splits a metafile held in `data` (which must outlive the result). Throws EmfError when the
// buffer is not a metafile or its records do not tile it: no header, a bad signature, a record
// size below 8, not a multiple of 4 or past the end, no EMR_EOF.
Metafile ReadMetafile(std::span<const std::uint8_t> data);

// Decodes one record (see DecodeRecord).
Record Decode(const RecordView& record);

// Decodes every record between header and EMR_EOF, EMR_EOF included; throws at the first bad one.
std::vector<Record> DecodeAll(const Metafile& metafile);

}  // namespace sg::emf
