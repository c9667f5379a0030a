#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdfwriter/streams/IPDFStreamStage.h"

namespace sg {

// The end of a chain whose result must be known whole before it is written: a compressed
// stream, whose dictionary states its length ahead of the bytes. Collects the bytes in memory.
class TMemoryStage final : public IPDFStreamStage {
public:
    void Write(const void* data, std::size_t length) override;
    void Finish() override {}

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Hands the bytes over; the stage is empty afterwards.
    std::vector<std::uint8_t> Take();

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace sg
