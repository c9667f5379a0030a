#pragma once

// Print data written byte by byte in the tests of the printer languages.

#include <initializer_list>
#include <string>
#include <string_view>

namespace sg::test {

// ESC and the bytes after it.
inline std::string Esc(std::string_view bytes) { return "\x1b" + std::string(bytes); }

// Bytes by their numbers, NUL among them.
inline std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

}  // namespace sg::test
