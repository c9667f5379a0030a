/*
 * Out-of-line error paths of RecordSource: the bounds check of a byte range, and the message for
 * an oversized array count. Both end in Fail.
 */
#include "platform/metafile/EmfBytes.h"

#include "base/Format.h"

namespace sg::emf::detail {

std::span<const std::uint8_t> RecordSource::Range(std::uint64_t offset, std::uint64_t length, const char* what) const {
    // Compares length with the room left after offset instead of adding them, so no sum can
    // overflow. With 24 bytes, offset 20 and length 8 fail, since 8 exceeds 4.
    if (offset > bytes_.size() || length > bytes_.size() - offset)
        Fail(Format("%s (%llu bytes at offset %llu) lies outside the record of %llu bytes", what,
                    static_cast<unsigned long long>(length), static_cast<unsigned long long>(offset),
                    static_cast<unsigned long long>(bytes_.size())));
    return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

void RecordSource::TooLong(std::uint64_t offset, std::uint64_t count, std::size_t unit, const char* what) const {
    Fail(Format("%s (%llu entries of %d bytes at offset %llu) lies outside the record of %llu bytes", what,
                static_cast<unsigned long long>(count), static_cast<int>(unit), static_cast<unsigned long long>(offset),
                static_cast<unsigned long long>(bytes_.size())));
}

}  // namespace sg::emf::detail
