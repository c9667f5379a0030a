#include "engine/input/TLineReader.h"

#include <cstdint>
#include <cstring>

namespace sg {

namespace {

// Whether any of the eight bytes is below 28, where every byte that may end a line (LF 10, FF 12,
// CR 13) or start a command (ESC 27) lies; exact as a whole (a borrow only passes on from a byte
// that is below).
bool AnyBelow28(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    return ((word - 28 * kOnes) & ~word & kHighs) != 0;
}

}  // namespace

std::string_view TLineReader::GetLine() {
    const std::size_t start = pos_;
    const std::size_t size = data_.size();
    const bool commands = dialects_ != TDataDialects::None;
    std::size_t i = start;
    while (i < size) {
        // Most bytes are text, above every byte that matters here: eight at a time while none of
        // them is below 28.
        for (std::uint64_t word = 0; i + 8 <= size; i += 8) {
            std::memcpy(&word, data_.data() + i, sizeof word);
            if (AnyBelow28(word)) break;
        }
        for (const std::size_t stop = i + 8 < size ? i + 8 : size; i < stop; ++i) {
            const char c = data_[i];
            if (static_cast<unsigned char>(c) > 27) continue;
            if (c == '\f') {
                pos_ = i + 1;
                return data_.substr(start, i + 1 - start);
            }
            if ((c == '\r' || c == '\n') && i + 1 < size) {
                const char next = data_[i + 1];
                if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) {
                    pos_ = i + 2;
                    return data_.substr(start, i - start);
                }
            }
            if (c == 27 && commands) {
                if (const std::optional<TDataCommand> command = DataCommandAt(data_, i, dialects_)) {
                    // A command's data is skipped whole; the scan goes on right after it.
                    i += command->Length;
                    break;
                }
            }
        }
    }
    pos_ = size;
    return data_.substr(start);
}

}  // namespace sg
