/*
 * Writes PDF literal strings, copying stretches of plain bytes in one append between escapes. It
 * also writes document text strings, which stay as they are when every byte is below 0x80 and
 * otherwise become UTF-16BE behind the FE FF mark.
 */
#include "pdfwriter/PDFLiteral.h"

#include "base/text/Ansi.h"

namespace sg {

void AppendPDFLiteral(std::string& out, std::string_view bytes) {
    // Text is mostly bytes that stand as they are: they go over in whole stretches.
    out += '(';
    std::size_t from = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char escaped = PDFLiteralEscape(static_cast<unsigned char>(bytes[i]));
        if (escaped == 0) continue;
        out.append(bytes.data() + from, i - from);
        const char pair[] = {'\\', escaped};
        out.append(pair, 2);
        from = i + 1;
    }
    // The stretch after the last escape; empty input gives "()".
    out.append(bytes.data() + from, bytes.size() - from);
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
        // High byte first, as big-endian wants.
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    }
    return out;
}

}  // namespace sg
