#include "pdfwriter/images/CcittG4Encoder.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"

#include <array>
#include <bit>
#include <cstddef>
#include <utility>

namespace sg {
namespace {

// One code word of ITU-T T.4: `length` bits, right-aligned in `bits`.
struct FaxCode {
    std::uint16_t bits;
    std::uint8_t length;
};

// Builds a code word from its written form ("0011"), so the tables below read like the
// recommendation's.
consteval FaxCode C(const char* text) {
    FaxCode code{0, 0};
    for (const char* p = text; *p; ++p) {
        code.bits = static_cast<std::uint16_t>((code.bits << 1) | (*p == '1' ? 1 : 0));
        ++code.length;
    }
    return code;
}

// Terminating codes for runs of 0 to 63 pixels.
constexpr std::array<FaxCode, 64> kWhiteTerminating = {
    C("00110101"), C("000111"),   C("0111"),     C("1000"),     C("1011"),     C("1100"),     C("1110"),
    C("1111"),     C("10011"),    C("10100"),    C("00111"),    C("01000"),    C("001000"),   C("000011"),
    C("110100"),   C("110101"),   C("101010"),   C("101011"),   C("0100111"),  C("0001100"),  C("0001000"),
    C("0010111"),  C("0000011"),  C("0000100"),  C("0101000"),  C("0101011"),  C("0010011"),  C("0100100"),
    C("0011000"),  C("00000010"), C("00000011"), C("00011010"), C("00011011"), C("00010010"), C("00010011"),
    C("00010100"), C("00010101"), C("00010110"), C("00010111"), C("00101000"), C("00101001"), C("00101010"),
    C("00101011"), C("00101100"), C("00101101"), C("00000100"), C("00000101"), C("00001010"), C("00001011"),
    C("01010010"), C("01010011"), C("01010100"), C("01010101"), C("00100100"), C("00100101"), C("01011000"),
    C("01011001"), C("01011010"), C("01011011"), C("01001010"), C("01001011"), C("00110010"), C("00110011"),
    C("00110100"),
};

constexpr std::array<FaxCode, 64> kBlackTerminating = {
    C("0000110111"),   C("010"),          C("11"),           C("10"),           C("011"),          C("0011"),
    C("0010"),         C("00011"),        C("000101"),       C("000100"),       C("0000100"),      C("0000101"),
    C("0000111"),      C("00000100"),     C("00000111"),     C("000011000"),    C("0000010111"),   C("0000011000"),
    C("0000001000"),   C("00001100111"),  C("00001101000"),  C("00001101100"),  C("00000110111"),  C("00000101000"),
    C("00000010111"),  C("00000011000"),  C("000011001010"), C("000011001011"), C("000011001100"), C("000011001101"),
    C("000001101000"), C("000001101001"), C("000001101010"), C("000001101011"), C("000011010010"), C("000011010011"),
    C("000011010100"), C("000011010101"), C("000011010110"), C("000011010111"), C("000001101100"), C("000001101101"),
    C("000011011010"), C("000011011011"), C("000001010100"), C("000001010101"), C("000001010110"), C("000001010111"),
    C("000001100100"), C("000001100101"), C("000001010010"), C("000001010011"), C("000000100100"), C("000000110111"),
    C("000000111000"), C("000000100111"), C("000000101000"), C("000001011000"), C("000001011001"), C("000000101011"),
    C("000000101100"), C("000001011010"), C("000001100110"), C("000001100111"),
};

// Make-up codes for 64, 128, ... 2560 pixels (index = run / 64 - 1). From 1792 on both colours
// share the extended codes.
constexpr std::array<FaxCode, 40> kWhiteMakeUp = {
    C("11011"),        C("10010"),        C("010111"),       C("0110111"),      C("00110110"),     C("00110111"),
    C("01100100"),     C("01100101"),     C("01101000"),     C("01100111"),     C("011001100"),    C("011001101"),
    C("011010010"),    C("011010011"),    C("011010100"),    C("011010101"),    C("011010110"),    C("011010111"),
    C("011011000"),    C("011011001"),    C("011011010"),    C("011011011"),    C("010011000"),    C("010011001"),
    C("010011010"),    C("011000"),       C("010011011"),    C("00000001000"),  C("00000001100"),  C("00000001101"),
    C("000000010010"), C("000000010011"), C("000000010100"), C("000000010101"), C("000000010110"), C("000000010111"),
    C("000000011100"), C("000000011101"), C("000000011110"), C("000000011111"),
};

constexpr std::array<FaxCode, 40> kBlackMakeUp = {
    C("0000001111"),    C("000011001000"),  C("000011001001"),  C("000001011011"),  C("000000110011"),
    C("000000110100"),  C("000000110101"),  C("0000001101100"), C("0000001101101"), C("0000001001010"),
    C("0000001001011"), C("0000001001100"), C("0000001001101"), C("0000001110010"), C("0000001110011"),
    C("0000001110100"), C("0000001110101"), C("0000001110110"), C("0000001110111"), C("0000001010010"),
    C("0000001010011"), C("0000001010100"), C("0000001010101"), C("0000001011010"), C("0000001011011"),
    C("0000001100100"), C("0000001100101"), C("00000001000"),   C("00000001100"),   C("00000001101"),
    C("000000010010"),  C("000000010011"),  C("000000010100"),  C("000000010101"),  C("000000010110"),
    C("000000010111"),  C("000000011100"),  C("000000011101"),  C("000000011110"),  C("000000011111"),
};

constexpr FaxCode kPass = C("0001");
constexpr FaxCode kHorizontal = C("001");
// Vertical modes for a1 - b1 = -3 ... 3: VL3 ... VL1 (a1 left of b1), V0, VR1 ... VR3.
constexpr std::array<FaxCode, 7> kVertical = {
    C("0000010"), C("000010"), C("010"), C("1"), C("011"), C("000011"), C("0000011"),
};
constexpr FaxCode kEol = C("000000000001");

// Packs code words from the most significant bit of each byte down.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void Put(FaxCode code) {
        pending_ = (pending_ << code.length) | code.bits;
        count_ += code.length;
        while (count_ >= 8) {
            count_ -= 8;
            out_.push_back(static_cast<std::uint8_t>(pending_ >> count_));
        }
        pending_ &= (1u << count_) - 1u;
    }

    // Fills the last byte with 0 bits.
    void Flush() {
        if (count_ > 0) out_.push_back(static_cast<std::uint8_t>(pending_ << (8 - count_)));
        pending_ = 0;
        count_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint32_t pending_ = 0;
    int count_ = 0;
};

void PutRun(BitWriter& writer, int run, bool black) {
    const auto& makeUp = black ? kBlackMakeUp : kWhiteMakeUp;
    while (run >= 2624) {
        writer.Put(makeUp[2560 / 64 - 1]);
        run -= 2560;
    }
    if (run >= 64) {
        writer.Put(makeUp[run / 64 - 1]);
        run %= 64;
    }
    writer.Put((black ? kBlackTerminating : kWhiteTerminating)[run]);
}

// Positions of the changing elements of one row: the pixels whose colour differs from the pixel
// before them, the row starting from an imaginary white pixel. Even entries turn black, odd ones
// white. The list ends with `width` three times, standing for the imaginary pixel after the row,
// so that look-ups one or two entries past a change need no bounds test.
void FindChanges(const std::uint8_t* row, int width, std::vector<int>& changes) {
    changes.clear();
    bool black = false;
    int x = 0;
    while (x < width) {
        // In the input a 0 bit is black. Look for the first pixel of the other colour at or
        // after x, one byte at a time.
        const std::uint8_t byte = row[x >> 3];
        const std::uint8_t other = black ? byte : static_cast<std::uint8_t>(~byte);
        const auto masked = static_cast<std::uint8_t>(other & (0xFFu >> (x & 7)));
        if (masked == 0) {
            x = (x | 7) + 1;
            continue;
        }
        x = (x & ~7) + std::countl_zero(masked);
        if (x >= width) break;
        changes.push_back(x);
        black = !black;
    }
    changes.insert(changes.end(), 3, width);
}

void EncodeRow(BitWriter& writer, const std::vector<int>& coding, const std::vector<int>& reference, int width) {
    int a0 = -1;           // -1: the imaginary white pixel before the row
    bool black = false;    // colour of a0
    std::size_t next = 0;  // first change of the coding row to the right of a0
    std::size_t ref = 0;   // first change of the reference row to the right of a0
    while (a0 < width) {
        while (coding[next] <= a0) ++next;
        while (reference[ref] <= a0) ++ref;
        const int a1 = coding[next];
        // b1: the first change of the reference row right of a0 that turns to the colour
        // opposite to a0's; changes alternate, so it is `ref` or the one after it.
        const std::size_t b1Index = ref + (((ref & 1) == 0) == black ? 1 : 0);
        const int b1 = reference[b1Index];
        const int b2 = reference[b1Index + 1];
        if (b2 < a1) {
            writer.Put(kPass);
            a0 = b2;
        } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
            writer.Put(kVertical[static_cast<std::size_t>(a1 - b1 + 3)]);
            a0 = a1;
            black = !black;
        } else {
            const int a2 = coding[next + 1];
            writer.Put(kHorizontal);
            PutRun(writer, a1 - (a0 < 0 ? 0 : a0), black);
            PutRun(writer, a2 - a1, !black);
            a0 = a2;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeCcittG4(const std::uint8_t* rows, int width, int height, int stride) {
    if (width < 0 || height < 0) throw SpoolgateError(Format("Invalid one-bit image size %dx%d.", width, height));
    std::vector<std::uint8_t> out;
    if (width == 0 || height == 0) return out;
    if (rows == nullptr) throw SpoolgateError("One-bit image has no pixel data.");
    if (stride < (width + 7) / 8)
        throw SpoolgateError(Format("One-bit image rows of %d bytes cannot hold %d pixels.", stride, width));

    BitWriter writer(out);
    std::vector<int> reference(3, width);  // the line above the first: all white, no changes
    std::vector<int> coding;
    for (int y = 0; y < height; ++y) {
        FindChanges(rows + static_cast<std::ptrdiff_t>(y) * stride, width, coding);
        EncodeRow(writer, coding, reference, width);
        std::swap(coding, reference);
    }
    writer.Put(kEol);
    writer.Put(kEol);
    writer.Flush();
    return out;
}

}  // namespace sg
