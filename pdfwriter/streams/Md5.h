#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sg {

// MD5 (RFC 1321), for the file identifier and the keys of the standard security handler.

using TMD5Digest = std::array<std::uint8_t, 16>;

struct TMD5Context {
    std::uint32_t State[4];
    std::uint64_t BitCount;
    std::uint8_t Buffer[64];
    std::size_t Fill;
};

void MD5Init(TMD5Context& context);
void MD5Update(TMD5Context& context, const void* data, std::size_t length);
// Writes the digest and clears the context.
void MD5Final(TMD5Context& context, TMD5Digest& digest);

TMD5Digest xCalcMD5(const void* data, std::size_t length);
// 32 lower-case hexadecimal digits.
std::string DigestToStr(const TMD5Digest& digest);
// The digest of the text's bytes as 32 lower-case hexadecimal digits.
std::string md5result(std::string_view text);

}  // namespace sg
