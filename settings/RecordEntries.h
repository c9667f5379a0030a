#pragma once

#include "settings/TAutoSignPathRec.h"
#include "settings/TCodeRec.h"
#include "settings/TPathRec.h"
#include "settings/TPictureRec.h"
#include "settings/TSigningRec.h"
#include "settings/TTextRec.h"

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The text form of the setting records: one ini value per record, its fields joined by "#".
// Text fields hold the byte 1 in place of "#", and their line breaks as "#CRLF#", "#CR#" and
// "#LF#" (written with the byte 1), so that a field never breaks its ini line. Numbers are
// decimal, the flag of a signing setting "-1" or "0", its two margins decimal with the system's
// separator ("," and "." are both read).
//
// Reading splits at every "#", so that an empty field keeps its place (the first one too).
// A missing field, or a number that does not read, gives the field's default; the readers
// describe each such damage in problems (Windows-1250 text, without the entry's location).

// "#" to the byte 1 and back.
std::string StrToIni(std::string_view s);
std::string IniToStr(std::string_view s);
// Line breaks to "#CRLF#", "#CR#", "#LF#" and back (CR LF first).
std::string StrToIniString(std::string_view s);
std::string IniStrToString(std::string_view s);

std::string PathRecToEntry(const TPathRec& rec);
TPathRec EntryToPathRec(std::string_view entry, std::vector<std::string>* problems = nullptr);

// VisualCode (digits and blanks) gets only the "#" escape; Code is made from it on reading.
std::string CodeRecToEntry(const TCodeRec& rec);
TCodeRec EntryToCodeRec(std::string_view entry, std::vector<std::string>* problems = nullptr);

std::string PictureRecToEntry(const TPictureRec& rec);
TPictureRec EntryToPictureRec(std::string_view entry, std::vector<std::string>* problems = nullptr);

// Text keeps its "#CRLF#" form in the record; SizeType is not stored.
std::string TextRecToEntry(const TTextRec& rec);
TTextRec EntryToTextRec(std::string_view entry, std::vector<std::string>* problems = nullptr);

std::string SigningRecToEntry(const TSigningRec& rec);
TSigningRec EntryToSigningRec(std::string_view entry, std::vector<std::string>* problems = nullptr);

std::string AutoSignPathRecToEntry(const TAutoSignPathRec& rec);
TAutoSignPathRec EntryToAutoSignPathRec(std::string_view entry, std::vector<std::string>* problems = nullptr);

}  // namespace sg
