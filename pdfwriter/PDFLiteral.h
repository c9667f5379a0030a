#pragma once

#include <string>
#include <string_view>

namespace sg {

// The literal string form of PDF text: "(" + the bytes + ")", where line feed becomes "\n",
// carriage return "\r", and "(", ")" and "\" get a backslash in front. No other byte changes.
std::string PDFLiteral(std::string_view bytes);
void AppendPDFLiteral(std::string& out, std::string_view bytes);
// What follows the backslash that the byte takes in a literal string; 0 for a byte that stands
// as it is. Inline: text asks it of every byte it writes.
inline char PDFLiteralEscape(unsigned char byte) {
    switch (byte) {
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    case '(':
    case ')':
    case '\\':
        return static_cast<char>(byte);
    default:
        return 0;
    }
}

// A text string of the document information: Windows-1250 text as it stands when it is plain
// ASCII, else UTF-16BE with its byte order mark, which every viewer reads as text.
std::string PDFTextString(std::string_view ansi);

}  // namespace sg
