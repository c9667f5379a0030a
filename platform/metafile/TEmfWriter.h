#pragma once

#include "platform/metafile/EmfRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sg {

// The reference device a metafile is recorded for: its size in pixels and its resolution.
struct TEmfDevice {
    int Width = 0;   // pixels
    int Height = 0;  // pixels
    int PixelsPerInchX = 96;
    int PixelsPerInchY = 96;
};

// Builds a metafile in memory: records are appended in the published layout, and Finish adds
// EMR_EOF and fills in the header: bounds (the union of what the caller reported as drawn, or
// 0, 0, -1, -1 for nothing), frame and device sizes from the device, the byte and record counts,
// and nHandles as one more than the highest object index any record used.
//
// A metafile stays below a size limit (by default what the header's 32-bit byte count can
// hold): a record that would pass it is refused with an EmfError, and the metafile stays as it
// was, so that no size wraps and no drawing takes memory without end.
class TEmfWriter {
public:
    static constexpr std::size_t kMaxBytes = 0xFFFFFFFFu;

    explicit TEmfWriter(std::size_t maxBytes = kMaxBytes);

    void Write(const emf::Record& record);
    // Adds device pixels (inclusive) to the header's bounds.
    void IncludeBounds(const emf::RectL& bounds);

    const emf::RectL& Bounds() const { return bounds_; }
    bool HasBounds() const { return bounds_.right >= bounds_.left && bounds_.bottom >= bounds_.top; }
    // Records so far, the header included.
    std::size_t RecordCount() const { return records_; }
    std::uint32_t HandleCount() const { return maxIndex_ + 1; }
    bool Finished() const { return finished_; }

    // Appends EMR_EOF and completes the header; the writer takes no records after it.
    const std::vector<std::uint8_t>& Finish(const TEmfDevice& device);
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    void NoteIndex(std::uint32_t index);

    std::vector<std::uint8_t> bytes_;
    std::size_t maxBytes_;
    std::size_t records_ = 1;
    std::uint32_t maxIndex_ = 0;
    emf::RectL bounds_{0, 0, -1, -1};
    bool finished_ = false;
};

}  // namespace sg
