/*
 * Appends content-stream tokens to one string. Numbers and integers are formatted into a stack
 * buffer and appended with their trailing blank in one step, and operators are appended with their
 * CR LF. Building a page therefore allocates only when the string itself grows.
 */
#include "pdfwriter/document/TPDFContent.h"

#include <cstring>
#include <utility>

#include "pdfwriter/NumberFormat.h"
#include "pdfwriter/PDFLiteral.h"

namespace sg {

void TPDFContent::Number(double value, bool longForm) {
    // The extra byte holds the blank written right after the formatted number.
    char buffer[kFloatTextMax + 1];
    const std::size_t n = FormatFloatTo(buffer, value, longForm);
    buffer[n] = ' ';
    text_.append(buffer, n + 1);
}

void TPDFContent::Integer(std::int64_t value) {
    char buffer[24];
    const std::size_t n = FormatIntTo(buffer, value);
    buffer[n] = ' ';
    text_.append(buffer, n + 1);
}

void TPDFContent::Operator(std::string_view op) {
    // One append for an operator and its line end: a page of text writes hundreds of them.
    char line[32];
    // An operator longer than 30 bytes does not fit in the buffer together with CR LF, so it takes
    // two appends instead.
    if (op.size() + 2 > sizeof line) {
        text_.append(op);
        text_.append("\r\n", 2);
        return;
    }
    std::memcpy(line, op.data(), op.size());
    line[op.size()] = '\r';
    line[op.size() + 1] = '\n';
    text_.append(line, op.size() + 2);
}

void TPDFContent::Literal(std::string_view bytes) { AppendPDFLiteral(text_, bytes); }

void TPDFContent::Line(std::string_view text) {
    text_.append(text);
    text_.append("\r\n", 2);
}

std::string TPDFContent::Take() {
    std::string taken = std::move(text_);
    // A moved-from string is only left valid, not surely empty, so clear makes the content empty.
    text_.clear();
    return taken;
}

void TPDFContent::Release() {
    text_.clear();
    text_.shrink_to_fit();
}

}  // namespace sg
