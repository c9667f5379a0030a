#pragma once

#include "base/text/TCharSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The system's vocabulary of text operations on Windows-1250 bytes. Positions are 1-based and 0
// means "not found"; counts below 0 count as 0. Comparisons are case-sensitive unless named
// otherwise.

// True when s is empty or holds only characters up to 0x20.
bool SEmpty(std::string_view s);
// Removes characters up to 0x20 at both ends.
std::string STrim(std::string_view s);
// Removes blanks (0x20 only) at the right end.
std::string SRTrim(std::string_view s);

std::string SLeft(std::string_view s, int n);
// The last n characters; the whole text when n exceeds its length.
std::string SRight(std::string_view s, int n);
// n characters from position from (from below 1 counts as 1).
std::string SSubstr(std::string_view s, int from, int n);
// The rest of s from position from.
std::string SSubstr(std::string_view s, int from);
// s with n characters at pos replaced by insert; s unchanged when pos is beyond its length.
std::string SStuff(std::string_view s, int pos, int n, std::string_view insert);
// Every occurrence of oldText replaced by newText (an empty oldText changes nothing).
std::string SStrTran(std::string_view s, std::string_view oldText, std::string_view newText);

// Position of the first occurrence of sub in s.
int SAt(std::string_view sub, std::string_view s);
// Position of the n-th occurrence; each search goes on at the character after the start of the
// previous hit, so overlapping occurrences count.
int SAt(std::string_view sub, std::string_view s, int n);
// As above within the text from position from (from below 1 counts as 1); the result is a
// position in s.
int SAt(std::string_view sub, std::string_view s, int n, int from);
// Position of the start of the last occurrence.
int SAtRight(std::string_view sub, std::string_view s);
// True when b starts with a.
bool SPartComp(std::string_view a, std::string_view b);

std::string SReplicate(char c, int n);
// s padded on the left with c to width; longer texts unchanged.
std::string SPadL(std::string_view s, int width, char c = ' ');

// Upper and lower case by the Windows-1250 case maps (CharTypes.h).
std::string SUpper(std::string_view s);
std::string SUpperCase(std::string_view s);
std::string SLower(std::string_view s);

// Makes a number typed with either "." or "," readable with the system's decimal separator:
// when it is ".", every "," becomes "."; otherwise every "." becomes the separator.
std::string ConvDelimit(std::string_view s);

// "[" + s + "]".
std::string StrBrace(std::string_view s);
// When the trimmed s is enclosed in "[" and "]", the trimmed text between them; otherwise s.
std::string SRemoveBrackets(std::string_view s);

// s in US-ASCII: accented letters lose their accents (č -> c, Ř -> R), characters without a
// fitting equivalent become "?". The length stays the same.
std::string RemoveDiacritics(std::string_view s);

// Words and fields. With oneDelimiter, every delimiter ends a field, so consecutive delimiters
// enclose empty fields; without it, runs of delimiters count as one. Unless firstAtStart is set,
// a single delimiter at the very beginning is skipped ("#a#b": field 1 is "a"); with it, that
// delimiter ends an empty first field. A delimiter at the end adds no field.

// Start of word or field n (from 1), 0 when there is none.
int SWordPosition(int n, std::string_view s, const TCharSet& delimiters, bool oneDelimiter, bool firstAtStart);
// Word or field n, empty when there is none.
std::string SExtractWord(int n, std::string_view s, const TCharSet& delimiters, bool oneDelimiter, bool firstAtStart);
// The text from pos (below 1 counts as 1) up to the next delimiter; pos then points behind that
// delimiter, or to the end + 1.
std::string ExtractSubstr(std::string_view s, int& pos, const TCharSet& delimiters);
// The fields of s (one-delimiter mode, first delimiter skipped). Empty fields are left out, but
// when field 1 itself is empty, the whole text is the only item, so that a checker of the items
// sees the malformed text.
std::vector<std::string> StringsToList(std::string_view s, const TCharSet& delimiters);

// Joining name and address parts. Sloz: the trimmed parts joined by sep (a blank sep counts as
// one blank), or the one non-blank part alone.
std::string Sloz(std::string_view a, std::string_view b, std::string_view sep = " ");
std::string SSlozTxt(std::string_view a, std::string_view b, std::string_view c, std::string_view sep = " ");
// a, then the delimiter when both a and b are non-blank, then b; nothing is trimmed.
std::string SlozTxtWithDelimiter(std::string_view a, std::string_view b, std::string_view delimiter);

}  // namespace sg
