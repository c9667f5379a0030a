/*
 * Makes Windows-1250 text showable by writing control bytes as visible escapes. Escape returns the
 * text unchanged when no byte is a control, otherwise copies it byte by byte, keeping tabs and
 * line ends when asked.
 */
#include "base/text/ShownText.h"

#include "base/text/Ansi.h"

#include <algorithm>

namespace sg {

namespace {

bool IsControl(char c) {
    // Judged by Unicode value: a control is a byte that maps below 0x20 or into 0x7F..0x9F.
    const char16_t u = AnsiCharToUnicode(c);
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

void AppendEscape(std::string& out, char c) {
    switch (c) {
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    }
}

std::string Escape(std::string_view text, bool keepLines) {
    if (std::none_of(text.begin(), text.end(), IsControl)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A lone CR is escaped even with keepLines; only a CR directly before LF stays.
        const bool lineEnd = c == '\n' || c == '\t' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        if (!IsControl(c) || (keepLines && lineEnd))
            out += c;
        else
            AppendEscape(out, c);
    }
    return out;
}

}  // namespace

std::string EscapeControls(std::string_view ansi) { return Escape(ansi, false); }

std::string EscapeControlsKeepingLines(std::string_view ansi) { return Escape(ansi, true); }

}  // namespace sg
