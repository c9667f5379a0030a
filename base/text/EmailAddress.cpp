#include "base/text/EmailAddress.h"

#include "base/text/GStrUtils.h"
#include "base/text/TCharSet.h"

namespace sg {

namespace {

bool Alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool LocalChar(char c) { return Alnum(c) || c == '_' || c == '.' || c == '+' || c == '-'; }
bool LabelChar(char c) { return Alnum(c) || c == '-'; }

template <typename Pred>
bool All(std::string_view s, Pred pred) {
    for (const char c : s)
        if (!pred(c)) return false;
    return true;
}

}  // namespace

// The same language as the expression ^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$,
// matched by hand: neither part may hold "@", so the one "@" splits them, and the first part of
// the domain holds no ".", so the first "." after the "@" is the literal one. Unlike "$" of a
// regular expression, the end is the end of the text, so that a trailing line break never passes.
bool IsEmailAddress(std::string_view address) {
    const auto at = address.find('@');
    if (at == std::string_view::npos || at == 0) return false;
    if (!All(address.substr(0, at), LocalChar)) return false;
    const std::string_view domain = address.substr(at + 1);
    const auto dot = domain.find('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    if (!All(domain.substr(0, dot), LabelChar)) return false;
    const std::string_view rest = domain.substr(dot + 1);
    return !rest.empty() && All(rest, [](char c) { return LabelChar(c) || c == '.'; }) && Alnum(rest.back());
}

bool ValidateEmail(std::string_view text) {
    for (const std::string& item : StringsToList(text, TCharSet{',', ';'})) {
        if (SEmpty(item)) continue;
        if (!IsEmailAddress(item)) return false;
    }
    return true;
}

}  // namespace sg
