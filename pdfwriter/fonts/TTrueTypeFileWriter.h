#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sg {

// Assembles a TrueType file from finished tables: the directory sorted by tag, every table on
// a 4-byte boundary and padded with zeros, the table checksums, and the checkSumAdjustment of
// 'head' set so that the whole file sums to the format's magic value.
class TTrueTypeFileWriter {
public:
    // A table added twice replaces the first.
    void AddTable(std::uint32_t tag, std::vector<std::uint8_t> data);
    std::vector<std::uint8_t> Write() const;

private:
    struct Table {
        std::uint32_t tag;
        std::vector<std::uint8_t> data;
    };
    std::vector<Table> tables_;
};

// The TrueType checksum: the sum of the data as big-endian 32-bit words, the last one padded with
// zero bytes, modulo 2^32.
std::uint32_t TrueTypeChecksum(std::span<const std::uint8_t> data);

}  // namespace sg
