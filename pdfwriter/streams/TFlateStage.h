#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "pdfwriter/streams/IPDFStreamStage.h"

namespace sg {

// Deflates the bytes it is given (zlib, at the level chosen) and hands the compressed bytes to
// the next stage as they come. However the input is cut into pieces, the output is the same.
// zlib's state is taken from a small pool and reset for the next stage, so that a burst of small
// documents does not set up (and clear) a quarter of a megabyte for every stream.
class TFlateStage final : public IPDFStreamStage {
public:
    explicit TFlateStage(IPDFStreamStage& next, int level = Z_DEFAULT_COMPRESSION);
    ~TFlateStage() override;
    TFlateStage(const TFlateStage&) = delete;
    TFlateStage& operator=(const TFlateStage&) = delete;

    // Raises TPDFException after Finish.
    void Write(const void* data, std::size_t length) override;
    void Finish() override;

private:
    void Pump(int flush);

    IPDFStreamStage& next_;
    int level_;
    z_stream* stream_;
    std::vector<std::uint8_t> out_;  // compressed bytes on their way to the next stage
    bool finished_ = false;
};

}  // namespace sg
