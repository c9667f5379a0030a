/*
 * Appends every written piece to one vector. Take moves the vector out and clears it, so the stage
 * can collect again.
 */
#include "pdfwriter/streams/TMemoryStage.h"

#include <utility>

namespace sg {

void TMemoryStage::Write(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + length);
}

std::vector<std::uint8_t> TMemoryStage::Take() {
    std::vector<std::uint8_t> taken = std::move(bytes_);
    bytes_.clear();
    return taken;
}

}  // namespace sg
