#include "engine/input/DocumentPrePasses.h"

#include "engine/input/ControlChars.h"
#include "engine/input/TLineReader.h"
#include "engine/input/TTabStops.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace sg {

namespace {

std::string_view WithoutTrailingBlanks(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    return s.substr(0, end);
}

// Length of the data without the blanks and line ends at its end.
std::size_t ContentEnd(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\r' || s[end - 1] == '\n')) --end;
    return end;
}

// Cuts every mark at the end, with the blanks and line ends around it (a DOS program may end
// its last line before or after the mark). True when one was cut.
bool CutTrailingMarks(std::string& data, char mark) {
    bool cut = false;
    for (;;) {
        const std::size_t end = ContentEnd(data);
        if (end == 0 || data[end - 1] != mark) break;
        data.resize(end - 1);
        cut = true;
    }
    if (cut) data.resize(ContentEnd(data));
    return cut;
}

// What an Epson command does to the width of a line in characters: a tab takes it to the next
// stop, ESC D sets the stops and ESC @ restores them, as on the page.
void FollowTabs(TTabStops& tabs, const TEpsonCommand& command, std::string_view bytes, std::size_t& width) {
    constexpr double kCharacter = 1;
    switch (command.Effect) {
    case TEpsonEffect::Initialize:
        tabs.Reset();
        break;
    case TEpsonEffect::HorizontalTabs:
        tabs.SetHorizontal(EpsonTabStops(bytes), kCharacter);
        break;
    case TEpsonEffect::HorizontalTab:
        if (const std::optional<double> stop = tabs.NextHorizontal(static_cast<double>(width), kCharacter))
            width = static_cast<std::size_t>(std::lround(*stop));
        break;
    default:
        break;
    }
}

}  // namespace

std::size_t LongestPrintedLine(std::string_view data, const TCodeList& codes, int codeMode, int altEscape,
                               int inputCodePage) {
    std::size_t longest = 0;
    const TCodeMatcher matcher(&codes);
    TTabStops tabs;  // in characters
    TLineReader reader(data, DataDialectsOf(codeMode));
    while (reader.HasData()) {
        const std::string_view line = WithoutTrailingBlanks(reader.GetLine());
        // Characters up to the cursor, and up to the end of the last one printed.
        std::size_t width = 0, printed = 0;
        for (std::size_t pos = 0; pos < line.size();) {
            TControlSequence sequence;
            const std::size_t control = ControlSequenceLength(line, pos, matcher, codeMode, altEscape, &sequence);
            if (control > 0) {
                if (sequence.Epson && !sequence.RowActs())
                    FollowTabs(tabs, *sequence.Epson, line.substr(pos, sequence.Epson->Length), width);
                pos += control;
            } else {
                if (TakesCell(static_cast<unsigned char>(line[pos]), inputCodePage)) printed = ++width;
                ++pos;
            }
        }
        longest = std::max(longest, printed);
    }
    return longest;
}

int DefaultFontForWidth(std::size_t characters) {
    if (characters <= 80) return 1;
    if (characters <= 96) return 2;
    if (characters <= 120) return 3;
    if (characters <= 136) return 4;
    return 5;
}

bool TruncateEmptyLinesAtDocumentEnd(std::string& data, bool pcFand) {
    bool changed = CutTrailingMarks(data, 26);
    if (pcFand && CutTrailingMarks(data, 8)) changed = true;
    const bool onlyBlanks =
        std::all_of(data.begin(), data.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    if (onlyBlanks && !data.empty()) {
        data.clear();
        changed = true;
    }
    return changed;
}

}  // namespace sg
