/*
 * Deflates bytes with zlib into a growing vector. Write feeds input in pieces, Pump calls deflate
 * until it has taken them, and Finish ends the stream once and hands over the bytes, so every
 * Write must come before Finish.
 */
#include "pdfwriter/Flate.h"

#include <algorithm>
#include <climits>

#include "pdfwriter/TPDFException.h"

namespace sg {

std::vector<std::uint8_t> FlateCompress(const void* data, std::size_t length, int level) {
    TFlateWriter writer(level);
    writer.Write(data, length);
    return writer.Finish();
}

TFlateWriter::TFlateWriter(int level) {
    if (deflateInit(&stream_, level) != Z_OK) throw TPDFException("Cannot start zlib compression");
}

TFlateWriter::~TFlateWriter() { deflateEnd(&stream_); }

void TFlateWriter::Write(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const Bytef*>(data);
    while (length > 0) {
        // avail_in is a uInt, so larger inputs go over in pieces.
        const std::size_t take = std::min<std::size_t>(length, UINT_MAX / 2);
        stream_.next_in = const_cast<Bytef*>(bytes);
        stream_.avail_in = static_cast<uInt>(take);
        Pump(Z_NO_FLUSH);
        bytes += take;
        length -= take;
    }
}

std::vector<std::uint8_t> TFlateWriter::Finish() {
    if (!finished_) {
        stream_.next_in = nullptr;
        stream_.avail_in = 0;
        Pump(Z_FINISH);
        finished_ = true;
    }
    return std::move(out_);
}

void TFlateWriter::Pump(int flush) {
    for (;;) {
        const std::size_t used = out_.size();
        // At least 16 KiB of room per call, more when much input waits.
        const std::size_t room = std::max<std::size_t>(16384, stream_.avail_in / 2 + 64);
        out_.resize(used + room);
        stream_.next_out = out_.data() + used;
        stream_.avail_out = static_cast<uInt>(room);
        const int result = deflate(&stream_, flush);
        out_.resize(used + room - stream_.avail_out);
        if (result == Z_STREAM_ERROR) throw TPDFException("zlib compression failed");
        // Without finishing, deflate is done when all input is taken and it left room unused;
        // finishing lasts until Z_STREAM_END.
        if (flush == Z_FINISH ? result == Z_STREAM_END : (stream_.avail_in == 0 && stream_.avail_out != 0)) return;
    }
}

}  // namespace sg
