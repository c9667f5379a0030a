#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace sg {

// zlib deflate of a whole buffer at the given level (zlib's default unless told), through a
// TFlateStage into memory: the length of a compressed stream must be known before its bytes.
std::vector<std::uint8_t> FlateCompress(const void* data, std::size_t length, int level = Z_DEFAULT_COMPRESSION);

}  // namespace sg
