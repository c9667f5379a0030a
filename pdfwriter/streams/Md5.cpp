/*
 * MD5Update copies bytes into the context's 64-byte buffer and runs Transform on each full block.
 * MD5Final appends 0x80, pads with zeros until the block holds 56 bytes, and adds the 64-bit bit
 * count in little-endian order. It then writes the four state words little-endian as the digest
 * and clears the context. MD5Init must come first; xCalcMD5 runs the three calls over one buffer,
 * and DigestToStr and md5result render a digest as hexadecimal text.
 */
#include "pdfwriter/streams/Md5.h"

#include <algorithm>
#include <cstring>

namespace sg {

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Rotation amount for round i, used together with kSine[i] in Transform.
constexpr int kShift[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                            14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                            4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

// n must be between 1 and 31, since a shift by 32 is undefined. Every kShift value lies in that
// range.
std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Transform(std::uint32_t state[4], const std::uint8_t block[64]) {
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
        // The block is read as sixteen little-endian 32-bit words, independent of the host's byte
        // order.
        m[i] = static_cast<std::uint32_t>(block[i * 4]) | static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 | static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        // Each group of 16 rounds has its own mixing function and word order. For example, i=17
        // takes m[(85+1)%16] = m[6], i=33 takes m[104%16] = m[8], and i=50 takes m[350%16] =
        // m[14].
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Shifts the registers one place: a←d, d←c, c←b, with only b computed anew.
        const std::uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
        a = next;
    }
    // Adds the block's result to the state it started from.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void MD5Init(TMD5Context& context) {
    context.State[0] = 0x67452301;
    context.State[1] = 0xefcdab89;
    context.State[2] = 0x98badcfe;
    context.State[3] = 0x10325476;
    context.BitCount = 0;
    context.Fill = 0;
}

void MD5Update(TMD5Context& context, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Counts bits modulo 2^64. The padding bytes written by MD5Final also pass through here.
    context.BitCount += static_cast<std::uint64_t>(length) * 8;
    while (length > 0) {
        // Takes only what fits in the buffer. With Fill 60 and 10 bytes, 4 complete the block and
        // are transformed, then 6 start the next block.
        const std::size_t take = std::min(length, sizeof context.Buffer - context.Fill);
        std::memcpy(context.Buffer + context.Fill, bytes, take);
        context.Fill += take;
        bytes += take;
        length -= take;
        if (context.Fill == sizeof context.Buffer) {
            Transform(context.State, context.Buffer);
            context.Fill = 0;
        }
    }
}

void MD5Final(TMD5Context& context, TMD5Digest& digest) {
    // The count is captured before padding, because the padding calls below raise BitCount.
    const std::uint64_t bits = context.BitCount;
    const std::uint8_t pad = 0x80;
    const std::uint8_t zero = 0;
    MD5Update(context, &pad, 1);
    while (context.Fill != 56) MD5Update(context, &zero, 1);
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    MD5Update(context, length, 8);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            digest[static_cast<std::size_t>(i * 4 + j)] = static_cast<std::uint8_t>(context.State[i] >> (8 * j));
    }
    // Clears the context, so it needs MD5Init before reuse.
    context = TMD5Context{};
}

TMD5Digest xCalcMD5(const void* data, std::size_t length) {
    TMD5Context context;
    MD5Init(context);
    MD5Update(context, data, length);
    TMD5Digest digest;
    MD5Final(context, digest);
    return digest;
}

std::string DigestToStr(const TMD5Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (std::uint8_t b : digest) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::string md5result(std::string_view text) { return DigestToStr(xCalcMD5(text.data(), text.size())); }

}  // namespace sg
