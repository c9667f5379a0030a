#include "engine/input/ControlChars.h"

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
    return std::min(ReadControlSequence(line, pos, codes, codeMode).Length(), line.size() - pos);
}

TControlSequence ReadControlSequence(std::string_view line, std::size_t pos, const TCodeList& codes, int codeMode) {
    TControlSequence sequence;
    if (!codes.empty()) sequence.Row = MatchControlCode(codes, codeMode, line, pos);
    const TDataDialects dialects = DataDialectsOf(codeMode);
    if (HasDialect(dialects, TDataDialects::Epson))
        sequence.Epson = EpsonCommandAt(line, pos, HasDialect(dialects, TDataDialects::Pcl));
    if (!sequence.Epson) sequence.Data = DataCommandAt(line, pos, dialects);
    return sequence;
}

std::size_t TControlSequence::Length() const {
    const std::size_t row = Row ? Row->Length : 0;
    if (Epson) return std::max(row, Epson->Length);
    if (Data) return Data->Length;
    return row;
}

bool TControlSequence::RowActs() const { return Row && !Data && !(Epson && Row->Row->Action == "NoAction"); }

}  // namespace sg
