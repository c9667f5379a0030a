/*
 * Encodes bytes as padded Base64 on one line: AppendBase64 turns each group of three bytes into
 * four alphabet characters and pads a final one- or two-byte group with "=". Base64Encode reserves
 * the exact output size and then calls it.
 */
#include "base/text/Base64.h"

namespace sg {

namespace {
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
unsigned Byte(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }
}  // namespace

void AppendBase64(std::string& out, std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = Byte(bytes, i) << 16 | Byte(bytes, i + 1) << 8 | Byte(bytes, i + 2);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    // 4 bytes leave left = 1, which gives two characters and "=="; 5 bytes leave left = 2, which
    // gives three characters and one "=".
    if (const std::size_t left = bytes.size() - i; left > 0) {
        unsigned v = Byte(bytes, i) << 16;
        if (left == 2) v |= Byte(bytes, i + 1) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += left == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // (n + 2) / 3 * 4 rounds up to whole groups, so 4 bytes reserve 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    AppendBase64(out, bytes);
    return out;
}

}  // namespace sg
