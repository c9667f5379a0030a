#pragma once

// Byte-level helpers of the metafile encoder and decoder: appending fixed structs and arrays to
// a buffer, and reading them from one record with every offset and count checked first.

#include "platform/metafile/EmfError.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace sg::emf::detail {

template <typename T>
void Put(std::vector<std::uint8_t>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

template <typename T>
void PutArray(std::vector<std::uint8_t>& out, std::span<const T> values) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const std::uint8_t*>(values.data());
    out.insert(out.end(), p, p + values.size_bytes());
}

inline void Pad4(std::vector<std::uint8_t>& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

template <typename T>
void PatchAt(std::vector<std::uint8_t>& out, std::size_t offset, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(out.data() + offset, &value, sizeof(T));
}

// The placement fields that STRETCHDIBITS and SETDIBITSTODEVICE share, copied between a record
// value and its layout in either direction (both spell them alike).
template <typename From, typename To>
void CopyDibPlacement(const From& from, To& to) {
    to.bounds = from.bounds;
    to.xDest = from.xDest;
    to.yDest = from.yDest;
    to.xSrc = from.xSrc;
    to.ySrc = from.ySrc;
    to.cxSrc = from.cxSrc;
    to.cySrc = from.cySrc;
    to.usageSrc = from.usageSrc;
}

// One record's bytes (type and size included) and where it lies in the metafile. Every read is
// checked against the record's size; a failed check throws EmfError naming the record.
class RecordSource {
public:
    RecordSource(std::uint32_t type, std::size_t fileOffset, std::span<const std::uint8_t> bytes)
        : type_(type), fileOffset_(fileOffset), bytes_(bytes) {}

    std::uint32_t Type() const { return type_; }
    std::size_t Size() const { return bytes_.size(); }

    [[noreturn]] void Fail(const std::string& detail) const { throw EmfError(type_, fileOffset_, detail); }

    // The struct at the record's start (its fixed part).
    template <typename T>
    T Fixed() const {
        return At<T>(0, "the record's fixed part");
    }

    template <typename T>
    T At(std::uint64_t offset, const char* what) const {
        static_assert(std::is_trivially_copyable_v<T>);
        auto bytes = Range(offset, sizeof(T), what);
        T value;
        std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
    }

    // `count` elements of T at `offset`; the product is computed without overflow.
    template <typename T>
    std::vector<T> Array(std::uint64_t offset, std::uint64_t count, const char* what) const {
        static_assert(std::is_trivially_copyable_v<T>);
        if (count > bytes_.size() / sizeof(T) + 1) TooLong(offset, count, sizeof(T), what);
        auto bytes = Range(offset, count * sizeof(T), what);
        std::vector<T> values(static_cast<std::size_t>(count));
        if (count) std::memcpy(values.data(), bytes.data(), bytes.size());
        return values;
    }

    std::span<const std::uint8_t> Range(std::uint64_t offset, std::uint64_t length, const char* what) const;

private:
    [[noreturn]] void TooLong(std::uint64_t offset, std::uint64_t count, std::size_t unit, const char* what) const;

    std::uint32_t type_;
    std::size_t fileOffset_;
    std::span<const std::uint8_t> bytes_;
};

}  // namespace sg::emf::detail
