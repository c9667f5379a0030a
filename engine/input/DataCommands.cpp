#include "engine/input/DataCommands.h"

#include "engine/input/EpsonCommands.h"

#include <algorithm>

namespace sg {

namespace {

constexpr char kEsc = 27;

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
    if (HasDialect(dialects, TDataDialects::Epson)) {
        if (const std::optional<TEpsonCommand> command =
                EpsonCommandAt(text, pos, HasDialect(dialects, TDataDialects::Pcl)))
            return TDataCommand{command->Length, command->Advance};
    }
    if (HasDialect(dialects, TDataDialects::Pcl)) return PclSequence(text, pos);
    return std::nullopt;
}

}  // namespace sg
