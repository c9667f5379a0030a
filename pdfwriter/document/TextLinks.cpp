/*
 * Finds link addresses in a line of text and turns a link's characters into a 7-bit URI.
 * FindTextLinks runs a case-insensitive search for each prefix in turn and cuts each address at
 * the next blank. LinkUri joins UTF-16 surrogate pairs and percent-escapes every character that is
 * not printable ASCII through its UTF-8 bytes.
 */
#include "pdfwriter/document/TextLinks.h"

#include <array>

namespace sg {
namespace {

// Only A to Z are folded, so the pattern must be given in lower case ASCII.
char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The first position at or after `from` where `pattern` (lower case) stands, ignoring case.
std::size_t FindNoCase(std::u16string_view text, std::u16string_view pattern, std::size_t from) {
    if (pattern.empty() || text.size() < pattern.size()) return std::u16string_view::npos;
    for (std::size_t i = from; i + pattern.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < pattern.size() && LowerAscii(text[i + j]) == pattern[j]) ++j;
        if (j == pattern.size()) return i;
    }
    return std::u16string_view::npos;
}

}  // namespace

std::vector<TTextLink> FindTextLinks(std::u16string_view text) {
    static constexpr std::array<std::u16string_view, 3> kPrefixes = {u"http://", u"ftp://", u"mailto:"};
    std::vector<TTextLink> links;
    // Every prefix has a colon: most lines have none and are done at once.
    if (text.find(u':') == std::u16string_view::npos) return links;
    for (const std::u16string_view prefix : kPrefixes) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = FindNoCase(text, prefix, from);
            if (at == std::u16string_view::npos) break;
            if (at > 0 && text[at - 1] != u' ') {
                from = at + prefix.size();
                continue;
            }
            // The address ends only at a blank, so trailing punctuation such as a period stays in
            // it.
            std::size_t end = text.find(u' ', at);
            if (end == std::u16string_view::npos) end = text.size();
            links.push_back({at, end - at});
            from = end;
        }
    }
    return links;
}

std::string LinkUri(std::u16string_view text) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string uri;
    const auto escape = [&](unsigned byte) {
        uri += '%';
        uri += kDigits[byte >> 4];
        uri += kDigits[byte & 15];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one becomes one code point; e.g. D83D DE00 gives
        // 0x1F600, escaped as %F0%9F%98%80.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        // Printable ASCII other than the blank stays as it is; the blank, controls and DEL are
        // escaped, a blank as %20.
        if (c > 0x20 && c < 0x7F) {
            uri += static_cast<char>(c);
        } else if (c < 0x80) {
            escape(static_cast<unsigned>(c));
        } else if (c < 0x800) {
            // Two bytes cover U+0080 to U+07FF; e.g. U+00E9 gives %C3%A9.
            escape(0xC0 | static_cast<unsigned>(c >> 6));
            escape(0x80 | static_cast<unsigned>(c & 0x3F));
        } else if (c < 0x10000) {
            escape(0xE0 | static_cast<unsigned>(c >> 12));
            escape(0x80 | static_cast<unsigned>((c >> 6) & 0x3F));
            escape(0x80 | static_cast<unsigned>(c & 0x3F));
        } else {
            escape(0xF0 | static_cast<unsigned>(c >> 18));
            escape(0x80 | static_cast<unsigned>((c >> 12) & 0x3F));
            escape(0x80 | static_cast<unsigned>((c >> 6) & 0x3F));
            escape(0x80 | static_cast<unsigned>(c & 0x3F));
        }
    }
    return uri;
}

}  // namespace sg
