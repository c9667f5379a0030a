/*
 * Compares and keys face names without regard to case, folding ASCII letters only, so bytes of
 * other encodings stay as they are.
 */
#include "platform/fonts/FontNames.h"

#include <algorithm>

namespace sg {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    // A name of blanks alone gives an empty key.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

}  // namespace

bool SameFontName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string FontNameKey(std::string_view name) {
    std::string key(Trim(name));
    for (char& c : key) c = Lower(c);
    return key;
}

bool FontNameLess(std::string_view a, std::string_view b) {
    const std::string ka = FontNameKey(a), kb = FontNameKey(b);
    // Names with the same key, such as "Arial" and "arial", fall back to byte order ("ARIAL"
    // before "arial"), so different names never compare equal.
    return ka != kb ? ka < kb : a < b;
}

}  // namespace sg
