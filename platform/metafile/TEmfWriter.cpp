/*
 * Builds an EMF file in one growing byte buffer. The constructor fills the buffer with a
 * placeholder as long as an empty header, Write encodes each record after it, and Finish appends
 * EMR_EOF and encodes the real header over the placeholder. Along the way Write records the
 * highest object index used and IncludeBounds gathers the drawn area; Finish turns both into
 * header fields. A record that would pass the size limit is encoded and then cut off again, so the
 * buffer is left exactly as before the call.
 */
#include "platform/metafile/TEmfWriter.h"

#include "base/Format.h"
#include "platform/metafile/EmfEncode.h"
#include "platform/metafile/EmfError.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace sg {

using namespace emf;

namespace {

// The header with no records yet: its size is fixed, so that Finish can overwrite it in place.
std::size_t HeaderSize() {
    // Encoding a default header measures it; this relies on the header's length not depending on
    // its values.
    std::vector<std::uint8_t> probe;
    EncodeHeader(probe, Header{});
    return probe.size();
}

// Rounds pixels to another unit, for example 816 pixels at 96 per inch with 2540 units per inch
// gives 21590, which is 8.5 inches in 0.01 mm.
std::int32_t Scaled(int pixels, double unitsPerInch, int ppi) {
    return static_cast<std::int32_t>(std::nearbyint(pixels * unitsPerInch / ppi));
}

// The object index a record creates, selects or deletes.
std::optional<std::uint32_t> ObjectIndexOf(const Record& record) {
    if (const auto* pen = std::get_if<CreatePen>(&record)) return pen->index;
    if (const auto* extPen = std::get_if<ExtCreatePen>(&record)) return extPen->index;
    if (const auto* brush = std::get_if<CreateBrush>(&record)) return brush->index;
    if (const auto* font = std::get_if<CreateFont>(&record)) return font->index;
    if (const auto* value = std::get_if<Value>(&record);
        value && (value->type == EMR_SELECTOBJECT || value->type == EMR_DELETEOBJECT))
        return value->value;
    return std::nullopt;
}

// EMR_EOF without a palette: type, size, nPalEntries, offPalEntries, nSizeLast.
constexpr std::size_t kEofBytes = 20;

// Reads a little-endian 32-bit value, the record type that starts every record, from the byte at
// offset at onwards.
std::uint32_t TypeAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t type = 0;
    for (int i = 3; i >= 0; --i) type = type << 8 | bytes[at + static_cast<std::size_t>(i)];
    return type;
}

}  // namespace

// A larger limit than kMaxBytes is lowered to it, so the header's 32-bit byte count always holds
// the size.
TEmfWriter::TEmfWriter(std::size_t maxBytes) : maxBytes_(std::min(maxBytes, kMaxBytes)) { bytes_.resize(HeaderSize()); }

void TEmfWriter::NoteIndex(std::uint32_t index) {
    // Stock objects carry the flag bit and need no handle slot, so they do not raise nHandles.
    if (index & kStockObjectFlag) return;
    // HandleCount is maxIndex_ + 1 and is stored in 16 bits, so 0xFFFE is the highest index that
    // fits.
    if (index > 0xFFFE) throw EmfError(EMR_HEADER, 0, "more objects than the header's nHandles can count");
    maxIndex_ = std::max(maxIndex_, index);
}

void TEmfWriter::Write(const Record& record) {
    if (finished_) throw std::logic_error("metafile already finished");
    if (std::holds_alternative<Eof>(record)) throw std::logic_error("EMR_EOF is written by Finish");
    if (auto index = ObjectIndexOf(record)) NoteIndex(*index);
    const std::size_t before = bytes_.size();
    EncodeRecord(bytes_, record);
    // Room is left for EMR_EOF, so that Finish cannot pass the limit either.
    if (bytes_.size() + kEofBytes > maxBytes_ || records_ + 2 > 0xFFFFFFFFu) {
        // The type is read before the buffer is cut back, because the cut removes it.
        const std::uint32_t type = TypeAt(bytes_, before);
        bytes_.resize(before);
        throw EmfError(type, before,
                       Format("the metafile would exceed %llu bytes", static_cast<unsigned long long>(maxBytes_)));
    }
    ++records_;
}

void TEmfWriter::IncludeBounds(const RectL& b) {
    // An inverted rectangle means nothing was drawn and leaves the bounds unchanged.
    if (b.right < b.left || b.bottom < b.top) return;
    if (!HasBounds()) {
        bounds_ = b;
        return;
    }
    bounds_ = RectL{std::min(bounds_.left, b.left), std::min(bounds_.top, b.top), std::max(bounds_.right, b.right),
                    std::max(bounds_.bottom, b.bottom)};
}

const std::vector<std::uint8_t>& TEmfWriter::Finish(const TEmfDevice& device) {
    // A second call changes nothing and returns the finished bytes again.
    if (finished_) return bytes_;
    EncodeRecord(bytes_, Eof{});
    ++records_;
    Header h;
    h.bounds = bounds_;
    h.frame = RectL{0, 0, Scaled(device.Width, 2540, device.PixelsPerInchX),
                    Scaled(device.Height, 2540, device.PixelsPerInchY)};
    h.bytes = static_cast<std::uint32_t>(bytes_.size());
    h.records = static_cast<std::uint32_t>(records_);
    // NoteIndex keeps the highest index at 0xFFFE or below, so the count fits in 16 bits.
    h.handles = static_cast<std::uint16_t>(HandleCount());
    h.device = SizeL{device.Width, device.Height};
    h.millimeters =
        SizeL{Scaled(device.Width, 25.4, device.PixelsPerInchX), Scaled(device.Height, 25.4, device.PixelsPerInchY)};
    h.micrometers =
        SizeL{Scaled(device.Width, 25400, device.PixelsPerInchX), Scaled(device.Height, 25400, device.PixelsPerInchY)};
    std::vector<std::uint8_t> header;
    EncodeHeader(header, h);
    // The new header is as long as the placeholder, so it overwrites exactly the bytes reserved
    // for it.
    std::copy(header.begin(), header.end(), bytes_.begin());
    finished_ = true;
    return bytes_;
}

}  // namespace sg
