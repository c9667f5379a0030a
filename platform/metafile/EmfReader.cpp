/*
 * Splits a metafile buffer into record views and decodes them on request. ReadMetafile checks only
 * the frame: a header first, a byte count that fits the buffer, records of sane sizes that tile
 * it, and EMR_EOF to end it. Each RecordView points into the caller's buffer, so that buffer must
 * outlive the Metafile. Decode and DecodeAll hand those views to DecodeRecord, with the offset for
 * its error messages.
 */
#include "platform/metafile/EmfReader.h"

#include "base/Format.h"
#include "platform/metafile/EmfDecode.h"
#include "platform/metafile/EmfError.h"

#include <cstring>

namespace sg::emf {

namespace {

// The caller must already know that offset + 8 fits in data. memcpy reads the header even where
// the bytes are not aligned.
RecordHeader PeekHeader(std::span<const std::uint8_t> data, std::size_t offset) {
    RecordHeader h;
    std::memcpy(&h, data.data() + offset, sizeof h);
    return h;
}

}  // namespace

Metafile ReadMetafile(std::span<const std::uint8_t> data) {
    if (data.size() < sizeof(RecordHeader))
        throw EmfError(EMR_HEADER, 0, Format("%d bytes are too few for a metafile", static_cast<int>(data.size())));
    RecordHeader first = PeekHeader(data, 0);
    if (first.type != EMR_HEADER) throw EmfError(first.type, 0, "the metafile does not start with EMR_HEADER");
    // The header's size must be a multiple of 4 and lie inside the buffer before DecodeHeader is
    // given data.first(first.size).
    if (first.size % 4 != 0 || first.size > data.size())
        throw EmfError(EMR_HEADER, 0,
                       Format("a header of %u bytes in %d bytes of data", first.size, static_cast<int>(data.size())));
    Metafile file;
    file.header = DecodeHeader(data.first(first.size));
    // The header's byte count must lie between its own size and the buffer's size. For example,
    // 1000 bytes of data with a count of 900 gives the warning "100 bytes ... ignored".
    std::size_t end = file.header.bytes;
    if (end > data.size())
        throw EmfError(
            EMR_HEADER, 0,
            Format("the header promises %u bytes, %d are there", file.header.bytes, static_cast<int>(data.size())));
    if (end < first.size)
        throw EmfError(EMR_HEADER, 0, Format("the header promises %u bytes, less than itself", file.header.bytes));
    if (end < data.size())
        file.warnings.push_back(
            Format("%d bytes after the metafile's end are ignored", static_cast<int>(data.size() - end)));

    // The header is kept as record 0, so that records runs from the header to EMR_EOF. The walk
    // starts right after it.
    file.records.push_back(RecordView{EMR_HEADER, 0, data.first(first.size)});
    std::size_t offset = first.size;
    bool sawEof = false;
    while (offset < end) {
        // With fewer than 8 bytes left, PeekHeader would read past end.
        if (end - offset < sizeof(RecordHeader))
            throw EmfError(0, offset, "the metafile ends inside a record's type and size");
        RecordHeader h = PeekHeader(data, offset);
        // A size of at least 8 makes each step move forward, so the loop ends. For example, with
        // end 200, offset 180 and size 24, 24 > 20 throws below.
        if (h.size < sizeof(RecordHeader) || h.size % 4 != 0)
            throw EmfError(h.type, offset, Format("a record size of %u bytes", h.size));
        if (h.size > end - offset)
            throw EmfError(h.type, offset,
                           Format("a record of %u bytes with %d bytes left in the metafile", h.size,
                                  static_cast<int>(end - offset)));
        if (h.type == EMR_HEADER) throw EmfError(h.type, offset, "a second header inside the metafile");
        file.records.push_back(RecordView{h.type, offset, data.subspan(offset, h.size)});
        offset += h.size;
        // The walk stops at the first EMR_EOF, and any bytes after it only cause a warning.
        if (h.type == EMR_EOF) {
            sawEof = true;
            break;
        }
    }
    if (!sawEof) throw EmfError(EMR_EOF, offset, "the metafile ends without EMR_EOF");
    if (offset < end)
        file.warnings.push_back(Format("%d bytes after EMR_EOF are ignored", static_cast<int>(end - offset)));
    // The count includes the header and EMR_EOF: a header, three records and EMR_EOF give 5.
    if (file.records.size() != file.header.records)
        file.warnings.push_back(Format("the header counts %u records, the metafile holds %d", file.header.records,
                                       static_cast<int>(file.records.size())));
    return file;
}

Record Decode(const RecordView& record) { return DecodeRecord(record.bytes, record.offset); }

std::vector<Record> DecodeAll(const Metafile& metafile) {
    std::vector<Record> records;
    records.reserve(metafile.records.size());
    // The walk starts at 1 because record 0 is the header, already decoded into metafile.header. A
    // bad record makes DecodeRecord throw, which ends the loop.
    for (std::size_t i = 1; i < metafile.records.size(); ++i) records.push_back(Decode(metafile.records[i]));
    return records;
}

}  // namespace sg::emf
