/*
 * Turns bytes into URL text: each byte outside 0x21..0x7E, or listed as extra, becomes '%' and two
 * upper-case hex digits; the query and file forms differ only in their extra set.
 */
#include "base/text/PercentEncoding.h"

namespace sg {

std::string PercentEncoded(std::string_view bytes, std::string_view alsoEncoded) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const unsigned char c : bytes) {
        if (c > 0x20 && c < 0x7F && alsoEncoded.find(static_cast<char>(c)) == std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // Byte 0xC3 gives "%C3": high nibble, then low.
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

std::string QueryValueEncoded(std::string_view bytes) {
    return PercentEncoded(bytes, "!\"#$%&'()*+,/:;<=>?@[\\]^`{|}");
}

std::string FileUrl(std::string_view path) { return "file://" + PercentEncoded(path, "%#?\"<>\\^`{|}[]"); }

}  // namespace sg
