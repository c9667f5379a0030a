#pragma once

// Private to the TrueType readers: bounds-checked access to a font's bytes.

#include "base/Format.h"
#include "pdfwriter/fonts/FontFormatError.h"
#include "pdfwriter/fonts/TrueTypeTables.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

namespace sg::truetype {

// The error for a font whose data contradicts itself (offsets out of range, counts that do not
// fit, loops).
[[noreturn]] inline void Damaged(const std::string& font, std::uint32_t table, const std::string& detail,
                                 long long offset = -1) {
    const std::string tag = table ? TagText(table) : std::string();
    throw FontFormatError(Format("Font %s is damaged: %s%s%s", font, tag.empty() ? "" : "'",
                                 tag.empty() ? std::string() : tag + "' ", detail),
                          font, tag, offset);
}

// True when [offset, offset + size) lies inside a buffer of `total` bytes, without overflow.
inline bool Fits(std::uint64_t offset, std::uint64_t size, std::uint64_t total) {
    return offset <= total && size <= total - offset;
}

// Copies one struct out of `data` at `offset`; a read past the end is a damaged font.
template <typename Struct>
Struct ReadAt(std::span<const std::uint8_t> data, std::uint64_t offset, const std::string& font, std::uint32_t table) {
    static_assert(std::is_trivially_copyable_v<Struct> && alignof(Struct) == 1);
    if (!Fits(offset, sizeof(Struct), data.size()))
        Damaged(font, table,
                Format("%s: %d bytes at offset %lld lie past the end (%lld bytes)",
                       table ? "is cut short" : "the file is cut short", static_cast<int>(sizeof(Struct)),
                       static_cast<long long>(offset), static_cast<long long>(data.size())),
                static_cast<long long>(offset));
    Struct s;
    std::memcpy(&s, data.data() + offset, sizeof(Struct));
    return s;
}

inline std::uint16_t ReadU16(std::span<const std::uint8_t> data, std::uint64_t offset, const std::string& font,
                             std::uint32_t table) {
    return ReadAt<U16>(data, offset, font, table).Value();
}

}  // namespace sg::truetype
