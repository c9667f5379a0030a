#pragma once

#include <string>
#include <string_view>

namespace sg {

// Byte-for-byte conversion between the DOS code pages of print data and the Windows code pages,
// through fixed tables of our own (no dependence on the system's code-page support). Bytes below
// 0x80 pass unchanged through every conversion; a conversion keeps the length of the text.
//
// Code pages: 437, 737, 850, 852, 865, 866, 895 (Kamenický), 991 (Mazovia) and 1250 (text that
// is already in Windows form). 1251, 1252 and 1253 occur only as Windows targets.
//
// Conversion-type codes select one table: 1-8 convert a DOS page to its Windows page, 101-108
// convert into code page 895, 201-208 (no 205) convert a Windows page back to a DOS page.
//
// An unknown code or code page raises sg::SpoolgateError "Neznámý typ konverze v [<operation>]"; the
// functions that take a code page check it before they look at the text.

// Bytes below 0x80 come back unchanged whatever the code; others go through the code's table.
char ConvertChar(char c, int conversionType);
std::string ConvertString(std::string_view text, int conversionType);

// From the page into its Windows page (GetWindowsCodePageForDosCodePage); 1250 is kept as is.
std::string ConvertToWinCodePage(std::string_view text, int codePage);
// From the Windows page that belongs to the page into the page; 1250 is kept as is.
std::string ConvertWinToDosCodePage(std::string_view text, int codePage);

// One character of the page as its code-page-895 byte (895 itself is kept), for recognising box
// drawing. The text form takes the first byte; an empty text gives 0.
char ConvertTo895CodePage(char c, int codePage);
char ConvertTo895CodePage(std::string_view text, int codePage);

// "Latin II", "Czech - Kamenik" ... (Windows-1250 text).
std::string GetNameOfCodePage(int codePage);
// 1250, 1251, 1252 or 1253.
int GetWindowsCodePageForDosCodePage(int codePage);

// The Unicode character of a byte of a DOS or Windows code page (also 1251-1253); 0 where the
// page defines none. Bytes below 0x80 are ASCII.
char16_t CodePageCharToUnicode(int codePage, char c);

}  // namespace sg
