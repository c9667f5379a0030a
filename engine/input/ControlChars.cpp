#include "engine/input/ControlChars.h"

#include "engine/input/DataCommands.h"
#include "settings/CodeMatching.h"

#include <algorithm>

namespace sg {

bool IsControlChar(unsigned char byte, int altEscape) { return byte < 32 || (altEscape != 0 && byte == altEscape); }

bool TakesCell(unsigned char byte, int inputCodePage) {
    return byte >= 32 || ((byte == 24 || byte == 25) && inputCodePage != 1250);
}

std::size_t ControlSequenceLength(std::string_view line, std::size_t pos, const TCodeList& codes, int codeMode,
                                  int altEscape) {
    if (pos >= line.size()) return 0;
    const auto byte = static_cast<unsigned char>(line[pos]);
    if (!IsControlChar(byte, altEscape)) return 0;
    switch (byte) {
    case 0:
    case '\f':
    case '\r':
    case '\n':
        return 1;
    case 24:
    case 25:
        return 0;
    default:
        break;
    }
    if (const std::optional<TDataCommand> data = DataCommandAt(line, pos, DataDialectsOf(codeMode)))
        return data->Length;
    if (codes.empty()) return 0;
    const auto match = MatchControlCode(codes, codeMode, line, pos);
    if (!match) return 0;
    return std::min(match->Length, line.size() - pos);
}

}  // namespace sg
