#include "engine/input/EpsonCommands.h"

#include <algorithm>

namespace sg {

namespace {

constexpr char kEsc = 27;

unsigned char ByteAt(std::string_view text, std::size_t pos) { return static_cast<unsigned char>(text[pos]); }

// Bytes of a dot column and columns an inch of an Epson bit image.
struct TBitImageMode {
    int ColumnBytes = 0;
    int DotsPerInch = 0;
};

std::optional<TBitImageMode> StarMode(unsigned char m) {
    // The densities of ESC * by m; a mode of the three ranges that names none takes 60.
    switch (m) {
    case 0:
        return TBitImageMode{1, 60};
    case 1:
    case 2:
        return TBitImageMode{1, 120};
    case 3:
        return TBitImageMode{1, 240};
    case 4:
        return TBitImageMode{1, 80};
    case 5:
        return TBitImageMode{1, 72};
    case 6:
        return TBitImageMode{1, 90};
    case 7:
        return TBitImageMode{1, 144};
    case 33:
        return TBitImageMode{3, 120};
    case 38:
        return TBitImageMode{3, 90};
    case 39:
        return TBitImageMode{3, 180};
    case 40:
        return TBitImageMode{3, 360};
    case 71:
        return TBitImageMode{6, 180};
    case 72:
    case 73:
        return TBitImageMode{6, 360};
    default:
        if (m >= 32 && m <= 40) return TBitImageMode{3, 60};
        return std::nullopt;
    }
}

// An Epson bit image at pos: header bytes from ESC to n2, then n1 + 256 n2 columns.
std::optional<TEpsonCommand> BitImage(std::string_view text, std::size_t pos) {
    const std::size_t rest = text.size() - pos;
    if (rest < 2) return std::nullopt;
    std::size_t header = 0;
    TBitImageMode mode;
    switch (text[pos + 1]) {
    case 'K':
        header = 4;
        mode = {1, 60};
        break;
    case 'L':
    case 'Y':
        header = 4;
        mode = {1, 120};
        break;
    case 'Z':
        header = 4;
        mode = {1, 240};
        break;
    case '*': {
        if (rest < 3) return std::nullopt;
        const std::optional<TBitImageMode> star = StarMode(ByteAt(text, pos + 2));
        if (!star) return std::nullopt;
        header = 5;
        mode = *star;
        break;
    }
    case '^': {
        if (rest < 3 || ByteAt(text, pos + 2) > 1) return std::nullopt;
        header = 5;
        mode = {2, ByteAt(text, pos + 2) == 0 ? 60 : 120};
        break;
    }
    default:
        return std::nullopt;
    }
    if (rest < header) return TEpsonCommand{rest, 0};
    const std::size_t columns = ByteAt(text, pos + header - 2) + 256u * ByteAt(text, pos + header - 1);
    const std::size_t length = header + columns * static_cast<std::size_t>(mode.ColumnBytes);
    return TEpsonCommand{std::min(length, rest), static_cast<double>(columns) / mode.DotsPerInch};
}

}  // namespace

std::optional<TEpsonCommand> EpsonCommandAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || text[pos] != kEsc) return std::nullopt;
    return BitImage(text, pos);
}

}  // namespace sg
