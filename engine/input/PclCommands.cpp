#include "engine/input/PclCommands.h"

#include <algorithm>
#include <string>

namespace sg {

namespace {

constexpr char kEsc = 27;
// Numbers of the data are clamped to this before they count bytes or move the cursor.
constexpr double kMaxNumber = 1e9;

bool IsParameterised(char c) { return c >= '!' && c <= '/'; }
bool IsGroupOrMore(char c) { return c >= '`' && c <= '~'; }
bool IsLast(char c) { return c >= '@' && c <= '^'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsTwoCharacter(char c) { return c >= '0' && c <= '~'; }

// The parameterised characters PCL 5 uses.
bool IsPclParameterised(char c) { return c == '%' || c == '&' || c == '(' || c == ')' || c == '*'; }

// Whether the parameter carries as many data bytes as its value says.
bool CarriesData(const TPclSingle& single) {
    return single.Parameter == 'W' || single.Is('*', 'b', 'V') || single.Is('&', 'p', 'X');
}

// An escape sequence read without the section it may open.
struct TSequence {
    std::size_t End = 0;          // after its last byte, the data of its parameters included
    std::size_t SequenceEnd = 0;  // after its last parameter character, or where it was cut or broken
    bool TwoCharacter = false;
    char Parameterised = 0;
    char Group = 0;
    char LastParameter = 0;   // upper case; 0 when cut or broken before the first
    bool Number = false;      // a value with a digit
    bool Broken = false;      // a byte broke the grammar at End
    bool MacroStart = false;  // ESC&f0X
    bool MacroStop = false;   // ESC&f1X
};

// Reads the escape sequence at pos (an ESC) and calls visit for each single command; false when
// there is none for the reading.
template <typename Visit>
bool ReadSequence(std::string_view text, std::size_t pos, TPclReading reading, TSequence& read, Visit&& visit) {
    const std::size_t size = text.size();
    if (pos + 1 >= size || text[pos] != kEsc) return false;
    const char first = text[pos + 1];
    if (!IsParameterised(first)) {
        if (reading != TPclReading::Alone || !IsTwoCharacter(first)) return false;
        read.TwoCharacter = true;
        read.LastParameter = first;
        read.End = read.SequenceEnd = pos + 2;
        TPclSingle single;
        single.Parameter = first;
        visit(single);
        return true;
    }
    if (reading == TPclReading::BesideEpson && !IsPclParameterised(first)) return false;
    read.Parameterised = first;
    std::size_t i = pos + 2;
    if (i < size && IsGroupOrMore(text[i])) read.Group = text[i++];
    read.SequenceEnd = i;
    for (;;) {
        const std::size_t value = i;
        if (i < size && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t digits = i;
        while (i < size && IsDigit(text[i])) ++i;
        if (i < size && text[i] == '.') {
            ++i;
            while (i < size && IsDigit(text[i])) ++i;
        }
        if (i > digits && (i - digits > 1 || text[digits] != '.')) read.Number = true;
        if (i == size) {  // cut by the end of the text
            read.SequenceEnd = size;
            break;
        }
        const char c = text[i];
        const bool last = IsLast(c);
        if (!last && !IsGroupOrMore(c)) {
            read.Broken = true;
            read.SequenceEnd = i;
            break;
        }
        TPclSingle single;
        single.Parameterised = read.Parameterised;
        single.Group = read.Group;
        single.Value = text.substr(value, i - value);
        single.Parameter = last ? c : static_cast<char>(c - 0x20);
        read.LastParameter = single.Parameter;
        ++i;
        read.SequenceEnd = i;
        if (CarriesData(single)) {
            const double count = std::clamp(single.Number(), 0.0, static_cast<double>(size - i));
            single.Data = text.substr(i, static_cast<std::size_t>(count));
            i += single.Data.size();
        }
        if (single.Is('&', 'f', 'X')) {
            const double n = single.Number();
            read.MacroStart = read.MacroStart || n == 0;
            read.MacroStop = read.MacroStop || n == 1;
        }
        visit(single);
        if (last) break;
    }
    read.End = std::max(i, read.SequenceEnd);
    if (reading == TPclReading::BesideEpson) {
        // What could be an Epson command with byte parameters is left to the Epson reader.
        if (read.Broken || (read.Group == 0 && !read.Number)) return false;
        if (first == '%' && (read.Group != 0 || (read.LastParameter != 'A' && read.LastParameter != 'B' &&
                                                 read.LastParameter != 'X' && read.LastParameter != 0)))
            return false;
    }
    return true;
}

bool ReadSequence(std::string_view text, std::size_t pos, TPclReading reading, TSequence& read) {
    return ReadSequence(text, pos, reading, read, [](const TPclSingle&) {});
}

bool IsUniversalExit(const TSequence& s) { return s.Parameterised == '%' && s.Group == 0 && s.LastParameter == 'X'; }
bool IsHpGl2Start(const TSequence& s) { return s.Parameterised == '%' && s.Group == 0 && s.LastParameter == 'B'; }
bool IsReset(const TSequence& s) { return s.TwoCharacter && s.LastParameter == 'E'; }

bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view word) {
    if (text.size() - pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[pos + i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
        if (c != word[i]) return false;
    }
    return true;
}

// The PJL lines from pos on, up to and including the one that enters a printer language.
std::size_t SkipPjlLines(std::string_view text, std::size_t pos) {
    while (pos < text.size() && StartsWithNoCase(text, pos, "@PJL")) {
        std::size_t word = pos + 4;
        while (word < text.size() && (text[word] == ' ' || text[word] == '\t')) ++word;
        const bool enter = StartsWithNoCase(text, word, "ENTER");
        const std::size_t lineFeed = text.find('\n', pos);
        pos = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
        if (enter) break;
    }
    return pos;
}

// HP-GL/2 from pos on: up to and including ESC%#A, or up to a reset or a universal exit.
std::size_t SkipHpGl2(std::string_view text, std::size_t pos) {
    const std::size_t size = text.size();
    for (std::size_t esc = text.find(kEsc, pos); esc != std::string_view::npos; esc = text.find(kEsc, esc + 1)) {
        if (esc + 1 >= size) break;
        if (text[esc + 1] == 'E') return esc;
        if (text[esc + 1] != '%') continue;
        std::size_t i = esc + 2;
        if (i < size && (text[i] == '+' || text[i] == '-')) ++i;
        while (i < size && IsDigit(text[i])) ++i;
        if (i == size) break;
        if (text[i] == 'A') return i + 1;
        if (text[i] == 'X') return esc;
    }
    return size;
}

// A macro definition from pos on: up to and including the command that stops it, or up to a
// reset or a universal exit. The commands inside are read with their data, whose bytes stop
// nothing.
std::size_t SkipMacro(std::string_view text, std::size_t pos) {
    for (std::size_t esc = text.find(kEsc, pos); esc != std::string_view::npos;) {
        TSequence inner;
        if (!ReadSequence(text, esc, TPclReading::Alone, inner)) {
            esc = text.find(kEsc, esc + 1);
            continue;
        }
        if (IsReset(inner) || IsUniversalExit(inner)) return esc;
        if (inner.MacroStop) return inner.End;
        esc = text.find(kEsc, std::max(inner.End, esc + 1));
    }
    return text.size();
}

}  // namespace

void TPclSingle::AppendText(std::string& out) const {
    out += kEsc;
    if (Parameterised != 0) {
        out += Parameterised;
        if (Group != 0) out += Group;
        out.append(Value);
    }
    out += Parameter;
}

double TPclSingle::Number() const {
    std::size_t i = 0;
    const bool negative = !Value.empty() && Value.front() == '-';
    if (!Value.empty() && (Value.front() == '+' || negative)) ++i;
    double number = 0;
    for (; i < Value.size() && IsDigit(Value[i]); ++i) number = std::min(number * 10 + (Value[i] - '0'), kMaxNumber);
    if (i < Value.size() && Value[i] == '.') {
        double scale = 0.1;
        // Places beyond the twelfth change nothing a page can show.
        for (++i; i < Value.size() && IsDigit(Value[i]) && scale > 1e-12; ++i, scale /= 10)
            number += (Value[i] - '0') * scale;
    }
    return negative ? -number : number;
}

std::optional<TPclCommand> PclCommandAt(std::string_view text, std::size_t pos, TPclReading reading) {
    TSequence read;
    if (!ReadSequence(text, pos, reading, read)) return std::nullopt;
    TPclCommand command;
    command.SequenceLength = read.SequenceEnd - pos;
    std::size_t end = read.End;
    if (!read.Broken && read.End < text.size()) {
        if (IsUniversalExit(read)) {
            command.Section = TPclSection::Pjl;
            end = SkipPjlLines(text, end);
        } else if (IsHpGl2Start(read)) {
            command.Section = TPclSection::HpGl2;
            end = SkipHpGl2(text, end);
        } else if (read.MacroStart && !read.MacroStop) {
            command.Section = TPclSection::Macro;
            end = SkipMacro(text, end);
        }
    }
    command.Length = end - pos;
    return command;
}

void ForEachPclSingle(std::string_view text, std::size_t pos, TPclReading reading,
                      const std::function<void(const TPclSingle&)>& visit) {
    TSequence read;
    ReadSequence(text, pos, reading, read, visit);
}

}  // namespace sg
