#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace sg {

// zlib deflate of a whole buffer at the given level (zlib's default unless told).
std::vector<std::uint8_t> FlateCompress(const void* data, std::size_t length, int level = Z_DEFAULT_COMPRESSION);

// A deflate stream fed piece by piece (image rows), collecting the compressed bytes.
class TFlateWriter {
public:
    explicit TFlateWriter(int level = Z_DEFAULT_COMPRESSION);
    ~TFlateWriter();
    TFlateWriter(const TFlateWriter&) = delete;
    TFlateWriter& operator=(const TFlateWriter&) = delete;

    void Write(const void* data, std::size_t length);
    // Ends the stream and hands over the compressed bytes.
    std::vector<std::uint8_t> Finish();

private:
    void Pump(int flush);

    z_stream stream_{};
    std::vector<std::uint8_t> out_;
    bool finished_ = false;
};

}  // namespace sg
