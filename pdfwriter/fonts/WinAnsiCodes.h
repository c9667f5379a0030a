#pragma once

#include <cstdint>

namespace sg {

// Windows-1252 codes of the 8-bit TrueType subsets. GetCode gives the byte of a Unicode value
// (0 when Windows-1252 has no such character), GetInverselyCode the Unicode value of a byte.
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for
// themselves. U+00FF (ÿ) and byte 0xFF correspond like every other Latin-1 letter.
std::uint8_t GetCode(std::uint32_t unicode);
std::uint16_t GetInverselyCode(std::uint8_t code);

// The characters that are their own bytes, answered without a table: most text is made of them.
// U+00FF is left out: the text output sends it to the Unicode font.
inline bool IsOwnWinAnsiByte(std::uint32_t unicode) { return unicode < 0x80 || (unicode >= 0xA0 && unicode < 0xFF); }
// The characters Windows-1252 puts at bytes 0x80 to 0x9F (the euro, Š, typographic quotes ...),
// and the undefined ones there standing for themselves.
bool IsWinAnsiC1Character(std::uint32_t unicode);

// The WinAnsi test of the text output: true for the characters a simple WinAnsi font shows, the
// Windows-1252 repertoire (the five undefined bytes standing for themselves) except U+00FF,
// which goes to the Unicode font.
inline bool IsANSICode(std::uint32_t unicode) { return IsOwnWinAnsiByte(unicode) || IsWinAnsiC1Character(unicode); }
// The Windows-1252 byte of a character IsANSICode accepts; 0 for any other.
inline std::uint8_t ANSIUNICODEToByte(std::uint32_t unicode) {
    if (IsOwnWinAnsiByte(unicode)) return static_cast<std::uint8_t>(unicode);
    return IsWinAnsiC1Character(unicode) ? GetCode(unicode) : 0;
}
// The character of a Windows-1252 byte (0xFF gives U+00FF).
inline std::uint16_t ByteToANSIUNICODE(std::uint8_t code) { return GetInverselyCode(code); }

}  // namespace sg
