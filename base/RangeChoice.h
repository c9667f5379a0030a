#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sg {

// Range tests and inline choices used all over the programs.

constexpr bool Between(std::uint8_t x, std::uint8_t lo, std::uint8_t hi) { return lo <= x && x <= hi; }
constexpr bool Between(int x, int lo, int hi) { return lo <= x && x <= hi; }
constexpr bool Between(float x, float lo, float hi) { return lo <= x && x <= hi; }

inline std::string IIf(bool condition, const std::string& a, const std::string& b) { return condition ? a : b; }
constexpr int IIf(bool condition, int a, int b) { return condition ? a : b; }

// Exact, case-sensitive membership tests.
inline bool StrInList(std::string_view text, std::initializer_list<std::string_view> list) {
    for (std::string_view item : list)
        if (item == text) return true;
    return false;
}
constexpr bool CharInList(char c, std::string_view chars) { return chars.find(c) != std::string_view::npos; }
constexpr bool IntInList(int value, std::initializer_list<int> list) {
    for (int item : list)
        if (item == value) return true;
    return false;
}

// Bit (n mod 32) of value; a negative n counts from the top, as a 32-bit shift count would.
constexpr bool IsBitSet(std::uint32_t value, int n) {
    const int bit = ((n % 32) + 32) % 32;
    return (value >> bit) & 1u;
}

}  // namespace sg
