#include "engine/input/DataCommands.h"

#include <algorithm>

namespace sg {

namespace {

constexpr char kEsc = 27;

bool Has(TDataDialects dialects, TDataDialects one) {
    return (static_cast<std::uint8_t>(dialects) & static_cast<std::uint8_t>(one)) != 0;
}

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
std::optional<TDataCommand> EpsonImage(std::string_view text, std::size_t pos) {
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
    if (rest < header) return TDataCommand{rest, 0};
    const std::size_t columns = ByteAt(text, pos + header - 2) + 256u * ByteAt(text, pos + header - 1);
    const std::size_t length = header + columns * static_cast<std::size_t>(mode.ColumnBytes);
    return TDataCommand{std::min(length, rest), static_cast<double>(columns) / mode.DotsPerInch};
}

bool IsParameterised(char c) { return c >= '!' && c <= '/'; }
bool IsGroup(char c) { return c >= '`' && c <= '~'; }
bool IsTermination(char c) { return c >= '@' && c <= '^'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A PCL parameterised sequence at pos that carries data or belongs to a raster picture.
std::optional<TDataCommand> PclSequence(std::string_view text, std::size_t pos) {
    const std::size_t size = text.size();
    if (size - pos < 3 || !IsParameterised(text[pos + 1])) return std::nullopt;
    const char parameterised = text[pos + 1];
    std::size_t i = pos + 2;
    char group = 0;
    if (IsGroup(text[i])) group = text[i++];
    const bool raster = parameterised == '*' && (group == 'r' || group == 't' || group == 'b');
    bool data = raster;
    while (i < size) {
        // The value: a sign, digits and decimals; only its whole part counts bytes.
        if (text[i] == '+' || text[i] == '-') ++i;
        std::size_t count = 0;
        for (; i < size && IsDigit(text[i]); ++i) count = std::min<std::size_t>(count * 10 + (text[i] - '0'), size);
        if (i < size && text[i] == '.') {
            ++i;
            while (i < size && IsDigit(text[i])) ++i;
        }
        if (i == size || !(IsTermination(text[i]) || IsGroup(text[i]))) break;  // cut short or malformed
        const char parameter = static_cast<char>(text[i] & ~0x20);              // its upper-case form
        const bool last = IsTermination(text[i]);
        ++i;
        if (parameter == 'W' || (parameterised == '*' && group == 'b' && parameter == 'V') ||
            (parameterised == '&' && group == 'p' && parameter == 'X')) {
            i += std::min(count, size - i);
            data = true;
        }
        if (last) break;
    }
    if (!data) return std::nullopt;
    return TDataCommand{i - pos, 0};
}

}  // namespace

TDataDialects DataDialectsOf(int codeMode) {
    switch (codeMode) {
    case 0:
        return TDataDialects::Both;
    case 1:
        return TDataDialects::Pcl;
    case 2:
        return TDataDialects::Epson;
    default:
        return codeMode >= 3 && codeMode <= 5 ? TDataDialects::None : TDataDialects::Both;
    }
}

std::optional<TDataCommand> DataCommandAt(std::string_view text, std::size_t pos, TDataDialects dialects) {
    if (pos >= text.size() || text[pos] != kEsc || dialects == TDataDialects::None) return std::nullopt;
    if (Has(dialects, TDataDialects::Epson)) {
        if (std::optional<TDataCommand> image = EpsonImage(text, pos)) return image;
    }
    if (Has(dialects, TDataDialects::Pcl)) return PclSequence(text, pos);
    return std::nullopt;
}

}  // namespace sg
