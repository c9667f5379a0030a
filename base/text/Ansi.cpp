/*
 * Converts between Windows-1250 bytes and Unicode as UTF-8, UTF-16 or UTF-32. Bytes below 0x80 map
 * to themselves. The upper half comes from a 128-entry table built once from the code-page tables,
 * and a reverse map built from that table serves the way back. The UTF-8 decoder rejects overlong
 * and out-of-range sequences and marks a byte it cannot decode as raw. Utf8ToAnsi copies a raw
 * byte through as 1250, while IsValidUtf8 and DecodeUtf8 treat it as failure. A character with no
 * 1250 byte becomes the caller's replacement.
 */
#include "base/text/Ansi.h"

#include "base/text/CodePage.h"

#include <array>
#include <unordered_map>

namespace sg {
namespace {

// Windows-1250 bytes 0x80-0xFF as Unicode, from the code-page tables. Bytes that the code page
// leaves undefined map to the C1 control of the same value, so that any byte string survives a
// round trip.
const std::array<char16_t, 128>& HighHalf() {
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> t{};
        for (size_t i = 0; i < t.size(); ++i) {
            const auto byte = static_cast<char16_t>(0x80 + i);
            const char16_t u = CodePageCharToUnicode(1250, static_cast<char>(byte));
            t[i] = u != 0 ? u : byte;
        }
        return t;
    }();
    return table;
}

const std::unordered_map<char32_t, char>& ReverseMap() {
    static const std::unordered_map<char32_t, char> map = [] {
        std::unordered_map<char32_t, char> m;
        // Undefined bytes map to their own value, so every byte from 0x80 to 0xFF gets a reverse
        // entry; if two bytes gave the same character, emplace would keep the lower byte.
        for (int i = 0; i < 128; ++i) m.emplace(HighHalf()[i], static_cast<char>(0x80 + i));
        return m;
    }();
    return map;
}

// Picks 1 to 4 bytes by range; for example, U+010D gives 0xC0|(0x10D>>6)=0xC4 and then
// 0x80|0x0D=0x8D.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Marks a byte that is not part of valid UTF-8: it is taken as a Windows-1250 byte as it stands,
// so that text already in 1250 (an old file name, say) is not lost.
constexpr char32_t kRawByte = 0x80000000u;

// Decodes one UTF-8 sequence at s[i].
char32_t NextUtf8(std::string_view s, size_t& i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    // Returns the six payload bits of the byte k places ahead, or -1 if that byte lies past the
    // end or is not of the form 10xxxxxx.
    auto cont = [&](size_t k) -> int {
        if (i + k >= s.size()) return -1;
        auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) {
        int c1 = cont(1);
        // Lead bytes 0xC0 and 0xC1 could only encode values below 0x80, so they are refused as
        // overlong.
        if (c1 >= 0 && b0 >= 0xC2) {
            i += 2;
            return ((b0 & 0x1F) << 6) | c1;
        }
    } else if ((b0 & 0xF0) == 0xE0) {
        int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1;
        if (c2 >= 0) {
            char32_t c = ((b0 & 0x0F) << 12) | (c1 << 6) | c2;
            // A three-byte value below 0x800 is overlong; surrogates pass here and are refused by
            // IsValidUtf8 and DecodeUtf8.
            if (c >= 0x800) {
                i += 3;
                return c;
            }
        }
    } else if ((b0 & 0xF8) == 0xF0) {
        int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1, c3 = c2 >= 0 ? cont(3) : -1;
        if (c3 >= 0) {
            char32_t c = ((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3;
            // Four-byte values must lie from 0x10000 to 0x10FFFF; lead bytes from 0xF8 upward
            // reach no branch and fall through.
            if (c >= 0x10000 && c <= 0x10FFFF) {
                i += 4;
                return c;
            }
        }
    }
    // A failed sequence consumes only its first byte, so decoding resumes right after it; for
    // example, 0xE8 followed by 'a' gives raw 0xE8, then 'a'.
    ++i;
    return kRawByte | b0;
}

}  // namespace

char16_t AnsiCharToUnicode(char c) {
    auto b = static_cast<unsigned char>(c);
    // The byte is made unsigned first so that upper-half bytes index the table from 0 to 127
    // instead of going negative.
    return b < 0x80 ? b : HighHalf()[b - 0x80];
}

bool UnicodeToAnsiChar(char32_t c, char& out) {
    if (c < 0x80) {
        out = static_cast<char>(c);
        return true;
    }
    auto it = ReverseMap().find(c);
    // With no entry, out is left untouched, and the caller puts in its replacement.
    if (it == ReverseMap().end()) return false;
    out = it->second;
    return true;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    // An upper-half byte grows to two or three UTF-8 bytes, so a quarter more is reserved up
    // front.
    out.reserve(ansi.size() + ansi.size() / 4);
    for (char c : ansi) AppendUtf8(out, AnsiCharToUnicode(c));
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t u = NextUtf8(utf8, i);
        char c;
        // A raw byte goes back unchanged, so text that is already 1250 survives the trip.
        if (u & kRawByte)
            out += static_cast<char>(u & 0xFF);
        else
            out += UnicodeToAnsiChar(u, c) ? c : replacement;
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const char32_t u = NextUtf8(text, i);
        // Encoded surrogates decode without the raw mark but are not valid text, so they are
        // refused here as well.
        if ((u & kRawByte) || (u >= 0xD800 && u <= 0xDFFF)) return false;
    }
    return true;
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t u = NextUtf8(text, i);
        if ((u & kRawByte) || (u >= 0xD800 && u <= 0xDFFF)) return std::nullopt;
        out += u;
    }
    return out;
}

std::u16string AnsiToUtf16(std::string_view ansi) {
    std::u16string out;
    out.reserve(ansi.size());
    for (char c : ansi) out += AnsiCharToUnicode(c);
    return out;
}

std::string Utf16ToAnsi(std::u16string_view utf16, char replacement) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // A high surrogate followed by a low one becomes one code point; for example, 0xD83D
        // 0xDE00 gives 0x10000+(0x3D<<10)+0x200=0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        char a;
        out += UnicodeToAnsiChar(c, a) ? a : replacement;
    }
    return out;
}

}  // namespace sg
