#pragma once

#include <cstddef>
#include <cstdint>

namespace sg {

// RC4, the cipher of the standard security handler. A state carries its two counters, so a string
// or stream may be encrypted in several calls and still give one continuous key stream.
struct TRC4State {
    std::uint8_t S[256];
    std::uint8_t I;
    std::uint8_t J;
};

// Key schedule; a key shorter than 1 or longer than 256 bytes raises "RC4: Invalid key length".
void RC4Init(TRC4State& state, const std::uint8_t* key, std::size_t keyLength);
// XORs the input with the key stream into the output (they may be the same buffer).
void RC4Crypt(TRC4State& state, const std::uint8_t* input, std::uint8_t* output, std::size_t length);

}  // namespace sg
