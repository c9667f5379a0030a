/*
 * Trims blanks from both texts and compares them, to find what an exception's text adds to the
 * message it is reported with.
 */
#include "base/ErrorDetail.h"

namespace sg {

namespace {

std::string_view Trimmed(std::string_view text, std::string_view strip) {
    const std::size_t first = text.find_first_not_of(strip);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(strip) - first + 1);
}

constexpr std::string_view kBlanks = " \t\r\n";

}  // namespace

std::string ExceptionDetail(std::string_view message, std::string_view exceptionText) {
    const std::string_view text = Trimmed(exceptionText, kBlanks);
    if (text.empty() || message.find(text) != std::string_view::npos) return {};
    const std::string_view said = Trimmed(message, kBlanks);
    // Example: message "Cannot save" and text "Cannot save: disk full" give "disk full" once the
    // joining colon and blank are trimmed.
    if (!said.empty() && text.substr(0, said.size()) == said) {
        return std::string(Trimmed(text.substr(said.size()), " \t\r\n:;,-"));
    }
    return std::string(text);
}

}  // namespace sg
