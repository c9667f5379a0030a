#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sg {

// Text inside the system is Windows-1250 ("ANSI") bytes. These convert at the edges: UTF-8 for
// file names, terminals and libraries, UTF-16 for Qt. Czech texts in the source are UTF-8
// literals and go through Utf8ToAnsi before use.

char16_t AnsiCharToUnicode(char c);
// False when the character has no Windows-1250 byte.
bool UnicodeToAnsiChar(char32_t c, char& out);

std::string AnsiToUtf8(std::string_view ansi);
// Characters that Windows-1250 cannot hold become the replacement byte.
std::string Utf8ToAnsi(std::string_view utf8, char replacement = '?');
// True when text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);
// The characters of well-formed UTF-8; none for any other text.
std::optional<std::u32string> DecodeUtf8(std::string_view text);

std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view utf16, char replacement = '?');

}  // namespace sg
