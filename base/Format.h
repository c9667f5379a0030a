#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace sg {

namespace detail {
inline const char* FormatArg(const std::string& s) { return s.c_str(); }
inline const char* FormatArg(const char* s) { return s; }
template <typename T>
requires std::is_arithmetic_v<T> || std::is_pointer_v<T> T FormatArg(T v) { return v; }
}  // namespace detail

// printf-style formatting of resource texts ("Soubor [%s] nelze otevřít"); std::string arguments
// go in as %s. Independent of the process locale only for %s and %d: floats in settings and PDF
// output have their own locale-free formatters.
template <typename... Args>
std::string Format(const char* format, const Args&... args) {
    int n = std::snprintf(nullptr, 0, format, detail::FormatArg(args)...);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, format, detail::FormatArg(args)...);
    return out;
}

}  // namespace sg
