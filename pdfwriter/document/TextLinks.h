#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// An address found in a line of text: where it starts and how many characters it has.
struct TTextLink {
    std::size_t Start = 0;
    std::size_t Length = 0;
};

// The addresses of a text that become links: "http://", "ftp://" and "mailto:" in any case, at
// the start of the text or right after a blank, each running to the next blank or the end.
// The search goes through the three prefixes one after the other, so the result is in that
// order, not in the order of the text.
std::vector<TTextLink> FindTextLinks(std::u16string_view text);

// The URI of a link's text: ASCII as it stands, every other character as the percent-escaped
// bytes of its UTF-8 form, since a URI is 7-bit text.
std::string LinkUri(std::u16string_view text);

}  // namespace sg
