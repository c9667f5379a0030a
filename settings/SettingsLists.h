#pragma once

#include "base/ini/TGIniFile.h"
#include "settings/TAutoSignPathRec.h"
#include "settings/TCodeRec.h"
#include "settings/TPathRec.h"
#include "settings/TPictureRec.h"
#include "settings/TSigningRec.h"
#include "settings/TTextRec.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sg {

// The record lists of the settings file, one section each, one entry per record:
// [Paths] Path0.., [PrintCodes] Code0.., [Pictures] Picture0.., [Texts] Text0..,
// [SigningSetting] Signing0.., [AutoSignPath] AutoSignPath0..
//
// Readers clear the list and read every line of the section in file order (keys play no part;
// a line without "=" is taken whole). Damaged entries are read as far as they go and each damage
// is appended to warnings (when given) with its section and key. Writers empty the section in its
// place and write the list in order, keys counting from 0.

void ReadPathsFromIni(TPathList& list, const TGIniFile& ini, std::vector<std::string>* warnings = nullptr);
void ReadCodesFromIni(TCodeList& list, const TGIniFile& ini, std::vector<std::string>* warnings = nullptr);
void ReadPicturesFromIni(TPictureList& list, const TGIniFile& ini, std::vector<std::string>* warnings = nullptr);
void ReadTextsFromIni(TTextList& list, const TGIniFile& ini, std::vector<std::string>* warnings = nullptr);
void ReadSigningFromIni(TSigningList& list, const TGIniFile& ini, std::vector<std::string>* warnings = nullptr);
void ReadAutoSignPathFromIni(TAutoSignPathList& list, const TGIniFile& ini,
                             std::vector<std::string>* warnings = nullptr);

void SavePathsToIni(const TPathList& list, TGIniFile& ini);
void SaveCodesToIni(const TCodeList& list, TGIniFile& ini);
void SavePicturesToIni(const TPictureList& list, TGIniFile& ini);
void SaveTextsToIni(const TTextList& list, TGIniFile& ini);
void SaveSigningToIni(const TSigningList& list, TGIniFile& ini);
void SaveAutoSignPathToIni(const TAutoSignPathList& list, TGIniFile& ini);

// The entry texts a list is written as, in order; what the savers write.
std::vector<std::string> PathEntries(const TPathList& list);
std::vector<std::string> CodeEntries(const TCodeList& list);
std::vector<std::string> PictureEntries(const TPictureList& list);
std::vector<std::string> TextEntries(const TTextList& list);
std::vector<std::string> SigningEntries(const TSigningList& list);
std::vector<std::string> AutoSignPathEntries(const TAutoSignPathList& list);

// Section names and key prefixes.
inline constexpr const char* PathsSection = "Paths";
inline constexpr const char* CodesSection = "PrintCodes";
inline constexpr const char* PicturesSection = "Pictures";
inline constexpr const char* TextsSection = "Texts";
inline constexpr const char* SigningSection = "SigningSetting";
inline constexpr const char* AutoSignPathSection = "AutoSignPath";

// Replaces the section's lines by the entries under prefix + index; the section keeps its place in
// the file (a new one comes at the end), and an empty list removes it.
void WriteSectionEntries(TGIniFile& ini, const char* section, const std::vector<std::string>& entries);
// The values of the section's lines in file order (the whole line when it has no "=").
std::vector<std::string> ReadSectionEntries(const TGIniFile& ini, const char* section);

// Stores the position of one signing setting (SignPosition, LeftMargin, BottomMargin) in the
// settings file as it is on the disk now: the entry with that setting's name gets the three
// fields, every other field, entry and key stays as the file holds it. False when the file has
// no signing setting of that name.
bool SaveSigningPosition(const std::filesystem::path& iniFile, const TSigningRec& rec);

}  // namespace sg
