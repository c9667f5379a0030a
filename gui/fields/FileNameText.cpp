/*
 * Converts file-name text between its typed, shown and dialog forms. It trims and unquotes a typed
 * name, quotes a name that holds blanks, checks a typed name, and rewrites a pipe-separated filter
 * list into Qt's double-semicolon form. Trim and Split are the shared helpers, and nothing is kept
 * between calls.
 */
#include "gui/fields/FileNameText.h"

#include <vector>

namespace sg {

namespace {

// Only spaces and tabs are trimmed; an all-blank text gives an empty string.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Empty parts are kept, so "a||b" gives three parts and an empty text gives one empty part.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::string ClipFilename(std::string_view text) {
    std::string name = Trim(text);
    if (name.size() >= 1 && name.front() == '"') {
        const size_t close = name.find('"', 1);
        // Without a closing quote the rest of the text after the opening quote is returned.
        return name.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return name;
}

std::string ExtFilename(std::string_view name) {
    if (name.find(' ') == std::string_view::npos || (!name.empty() && name.front() == '"')) return std::string(name);
    return "\"" + std::string(name) + "\"";
}

bool ValidEditFileName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    // Only the part after the last slash is checked, so "dir/.." is refused but "../x" passes.
    const size_t slash = name.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return !last.empty() && last != "." && last != "..";
}

std::string QtFileFilter(std::string_view filter) {
    if (!filter.empty() && filter.front() == '"') filter.remove_prefix(1);
    const std::vector<std::string> parts = Split(filter, '|');
    std::string result;
    // Parts are read in description and pattern pairs; an odd last part with no patterns after it
    // is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns;
        for (const std::string& pattern : Split(parts[i + 1], ';')) {
            const std::string p = Trim(pattern);
            if (p.empty()) continue;
            if (!patterns.empty()) patterns += ' ';
            patterns += p == "*.*" ? "*" : p;
        }
        // The dialog shows the description and matches the patterns in its last parentheses: a
        // description that names its own patterns ("PDF (*.PDF)") has them replaced, not repeated.
        std::string description = Trim(parts[i]);
        if (!description.empty() && description.back() == ')') {
            const size_t open = description.rfind('(');
            if (open != std::string::npos && description.find('*', open) != std::string::npos)
                description = Trim(description.substr(0, open));
        }
        if (!result.empty()) result += ";;";
        // Example: "PDF (*.PDF)|*.pdf;*.PDF" loses its own parentheses above and comes out as "PDF
        // (*.pdf *.PDF)".
        result += description + " (" + patterns + ")";
    }
    return result;
}

}  // namespace sg
