#include "pdfwriter/streams/Rc4.h"

#include <utility>

#include "pdfwriter/TPDFException.h"

namespace sg {

void RC4Init(TRC4State& state, const std::uint8_t* key, std::size_t keyLength) {
    if (keyLength < 1 || keyLength > 256) throw TPDFException("RC4: Invalid key length");
    for (int i = 0; i < 256; ++i) state.S[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        // j wraps modulo 256 through the uint8_t cast.
        j = static_cast<std::uint8_t>(j + state.S[i] + key[i % keyLength]);
        std::swap(state.S[i], state.S[j]);
    }
    state.I = 0;
    state.J = 0;
}

void RC4Crypt(TRC4State& state, const std::uint8_t* input, std::uint8_t* output, std::size_t length) {
    std::uint8_t i = state.I;
    std::uint8_t j = state.J;
    for (std::size_t n = 0; n < length; ++n) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + state.S[i]);
        std::swap(state.S[i], state.S[j]);
        // Each output byte is written only after its input byte is read, so input and output may
        // overlap exactly.
        output[n] = input[n] ^ state.S[static_cast<std::uint8_t>(state.S[i] + state.S[j])];
    }
    state.I = i;
    state.J = j;
}

}  // namespace sg
