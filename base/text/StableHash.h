#pragma once

#include <cstdint>
#include <string_view>

namespace sg {

// FNV-1a: small, and the same on every machine and in every release, so what is made from it
// (a lock's file name, a queue's number) stays the same from run to run.
template <typename Hash>
constexpr Hash Fnv1a(std::string_view text, Hash basis, Hash prime) {
    Hash h = basis;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= prime;
    }
    return h;
}

constexpr std::uint32_t StableHash32(std::string_view text) {
    return Fnv1a<std::uint32_t>(text, 2166136261u, 16777619u);
}

constexpr std::uint64_t StableHash64(std::string_view text) {
    return Fnv1a<std::uint64_t>(text, 14695981039346656037ull, 1099511628211ull);
}

// The published check values of both widths.
static_assert(StableHash32("a") == 0xe40c292cu);
static_assert(StableHash64("a") == 0xaf63dc4c8601ec8cull);

}  // namespace sg
