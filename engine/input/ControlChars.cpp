/*
 * Decides which bytes of a line are control and how many bytes a control sequence consumes.
 * ReadControlSequence tries a PCL command first, then a table row and an Epson command. Length and
 * RowActs turn that result into a byte count and whether the row's action applies.
 */
#include "engine/input/ControlChars.h"

#include <algorithm>

namespace sg {

bool IsControlChar(unsigned char byte, int altEscape) { return byte < 32 || (altEscape != 0 && byte == altEscape); }

bool TakesCell(unsigned char byte, int inputCodePage) {
    return byte >= 32 || ((byte == 24 || byte == 25) && inputCodePage != 1250);
}

std::size_t ControlSequenceLength(std::string_view line, std::size_t pos, const TCodeMatcher& codes, int codeMode,
                                  int altEscape, TControlSequence* read) {
    if (pos >= line.size()) return 0;
    const auto byte = static_cast<unsigned char>(line[pos]);
    if (!IsControlChar(byte, altEscape)) return 0;
    // NUL, FF, CR and LF count as one byte each without asking the table; 24 and 25 return 0, so
    // TakesCell decides whether they print.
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
    TControlSequence sequence = ReadControlSequence(line, pos, codes, codeMode);
    // A row or command longer than what remains is cut at the line end; read is only filled on
    // this path.
    const std::size_t length = std::min(sequence.Length(), line.size() - pos);
    if (read != nullptr) *read = std::move(sequence);
    return length;
}

TControlSequence ReadControlSequence(std::string_view line, std::size_t pos, const TCodeMatcher& codes, int codeMode) {
    TControlSequence sequence;
    const TDataDialects dialects = DataDialectsOf(codeMode);
    if (const std::optional<TPclReading> reading = PclReadingOf(dialects)) {
        sequence.Pcl = PclCommandAt(line, pos, *reading);
        if (sequence.Pcl) {
            sequence.PclReading = *reading;
            // The row is matched against the command's full length, so a row written for the whole
            // command wins.
            sequence.Row = codes.Match(codeMode, line, pos, sequence.Pcl->SequenceLength);
            return sequence;
        }
    }
    sequence.Row = codes.Match(codeMode, line, pos);
    if (HasDialect(dialects, TDataDialects::Epson))
        sequence.Epson = EpsonCommandAt(line, pos, HasDialect(dialects, TDataDialects::Pcl));
    return sequence;
}

std::size_t TControlSequence::Length() const {
    const std::size_t row = Row ? Row->Length : 0;
    if (Pcl) return std::max(row, Pcl->Length);
    if (Epson) return std::max(row, Epson->Length);
    return row;
}

bool TControlSequence::RowActs() const { return Row && !(Epson && Row->Row->Action == "NoAction"); }

}  // namespace sg
