#include "pdfwriter/PDFLiteral.h"

#include "base/text/Ansi.h"

namespace sg {

void AppendPDFLiteral(std::string& out, std::string_view bytes) {
    out += '(';
    for (char c : bytes) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '(':
        case ')':
        case '\\':
            out += '\\';
            out += c;
            break;
        default:
            out += c;
        }
    }
    out += ')';
}

std::string PDFLiteral(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 2);
    AppendPDFLiteral(out, bytes);
    return out;
}

std::string PDFTextString(std::string_view ansi) {
    bool ascii = true;
    for (char c : ansi) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return std::string(ansi);
    std::string out = "\xFE\xFF";
    for (char16_t u : AnsiToUtf16(ansi)) {
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    }
    return out;
}

}  // namespace sg
