/*
 * Converts report text line by line. Header lines at the top are skipped, the ".po" one giving the
 * left margin. Every later line passes through a single TFandSwitches, whose on/off states carry
 * across lines. Each attribute byte flips its switch and emits the Epson code for the new state,
 * some codes taken from the code table by comment keyword when it has them. Each output line ends
 * in CR LF, whatever ended it in the input.
 */
#include "engine/input/TFandConversion.h"

#include "base/text/GStrUtils.h"
#include "engine/input/TLineReader.h"
#include "settings/CodeMatching.h"

#include <array>
#include <charconv>
#include <initializer_list>

namespace sg {

namespace {

constexpr char Esc = 27;

// ESC followed by the given bytes.
std::string EscCode(std::initializer_list<int> bytes) {
    std::string code(1, Esc);
    for (int b : bytes) code += static_cast<char>(b);
    return code;
}

// Only the first three bytes are compared, in lower case, so ".PO 5" and ".pof" count as header
// lines too.
bool IsHeaderLine(std::string_view line) {
    static constexpr std::array<std::string_view, 8> Header = {".ti", ".cp", ".pl", ".po", ".ff", ".nm", ".he", ".fo"};
    const std::string lower = SLower(line.substr(0, 3));
    for (std::string_view tag : Header) {
        if (lower == tag) return true;
    }
    return false;
}

// Returns -1 for an empty, non-numeric, partly numeric or out-of-range value: ".po 12" gives 12,
// while ".po 12x", ".po 300" and ".po +5" give -1, since from_chars takes no leading plus.
int MarginFromPoLine(std::string_view line) {
    const std::string text = STrim(line.substr(3));
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return -1;
    if (value < 0 || value > MaxFandLeftMargin) return -1;
    return value;
}

// The switches of one file; each starts off.
class TFandSwitches {
public:
    TFandSwitches(const TCodeList& codes, int codeMode) : codes_(codes), codeMode_(codeMode) {}

    std::string Convert(std::string_view line) {
        std::string out;
        out.reserve(line.size() + line.size() / 4);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            // A 5 beside a 1, in either order, is one switch of its own: it toggles
            // condensedElite_ and leaves condensed_ and elite_ as they were.
            if (i + 1 < line.size() && ((c == 5 && line[i + 1] == 1) || (c == 1 && line[i + 1] == 5))) {
                out += CondensedElite();
                ++i;
                continue;
            }
            switch (c) {
            case 1:
                out += Toggle(elite_, EscCode({'M'}), EscCode({'P'}));
                break;
            case 2:
                out += Toggle(bold_, EscCode({'G'}), EscCode({'F'}));
                break;
            case 4:
                out += Toggle(wide_, EscCode({'W', 1}) + EscCode({'w', 1}), EscCode({'W', 0}) + EscCode({'w', 0}));
                break;
            case 5:
                out += Toggle(condensed_, EscCode({15}), EscCode({18}));
                break;
            case 17:
                out += Toggle(doubleWidth_, EscCode({'W', 1}), EscCode({'W', 0}));
                break;
            case 19:
                out += Toggle(underline_, EscCode({'-', 1}), EscCode({'-', 0}));
                break;
            case 20:
                out += Toggle(t_, ByComment("PCFANDCTRL-TON", EscCode({'3', 23})),
                              ByComment("PCFANDCTRL-TOFF", EscCode({'2'})));
                break;
            case 22:
                out += Toggle(v_, ByComment("PCFANDCTRL-VON", EscCode({'W', 1})),
                              ByComment("PCFANDCTRL-VOFF", EscCode({'W', 0})));
                break;
            case 23:
                out += Toggle(italic_, EscCode({'4'}), EscCode({'5'}));
                break;
            case 24:
                // With no table entry this switch emits nothing, but its state still flips.
                out += Toggle(x_, ByComment("PCFANDCTRL-XON", ""), ByComment("PCFANDCTRL-XOFF", ""));
                break;
            default:
                out += c;
                break;
            }
        }
        return out;
    }

private:
    // Flips first, then returns the code for the new state, so the first occurrence of a byte
    // turns its attribute on and the second turns it off.
    static std::string Toggle(bool& state, const std::string& on, const std::string& off) {
        state = !state;
        return state ? on : off;
    }

    // An empty result from the table counts as absent and gives the built-in fallback.
    std::string ByComment(std::string_view keyword, const std::string& fallback) const {
        std::string code = FindCodeByComment(codes_, codeMode_, keyword);
        return code.empty() ? fallback : code;
    }

    // The pair 5/1 has a switch of its own; it re-asserts the attributes that are on.
    std::string CondensedElite() {
        // The re-asserted codes follow whichever code was sent, on or off alike.
        std::string out = Toggle(condensedElite_, EscCode({'M'}) + EscCode({15}), EscCode({'P'}) + EscCode({18}));
        if (underline_) out += EscCode({'-', 1});
        if (italic_) out += EscCode({'4'});
        if (bold_) out += EscCode({'G'});
        return out;
    }

    const TCodeList& codes_;
    int codeMode_;
    bool condensedElite_ = false, elite_ = false, bold_ = false, wide_ = false, condensed_ = false,
         doubleWidth_ = false, underline_ = false, t_ = false, v_ = false, italic_ = false, x_ = false;
};

}  // namespace

TFandConversion ConvertFromFand(std::string_view input, const TCodeList& codes, int codeMode) {
    TFandConversion result;
    result.Text.reserve(input.size() + input.size() / 4);
    TFandSwitches switches(codes, codeMode);
    TLineReader reader(input);
    // Turns true at the first non-header line and stays so: a header tag further down the report
    // is converted as text.
    bool converting = false;
    while (reader.HasData()) {
        const std::string line = SRTrim(reader.GetLine());
        if (!converting && IsHeaderLine(line)) {
            if (SLower(line.substr(0, 3)) == ".po") result.LeftMargin = MarginFromPoLine(line);
            continue;
        }
        converting = true;
        result.Text += switches.Convert(line);
        result.Text += "\r\n";
    }
    return result;
}

}  // namespace sg
