#pragma once

#include "settings/TAutoSignPathRec.h"
#include "settings/TCodeRec.h"
#include "settings/TIniPrint.h"
#include "settings/TPathRec.h"
#include "settings/TPictureRec.h"
#include "settings/TSigningRec.h"
#include "settings/TTextRec.h"

namespace sg {

// Which of the six record lists a load or a save takes; all of them unless told otherwise.
struct TSettingsLists {
    bool Paths = true;
    bool Codes = true;
    bool Pictures = true;
    bool Texts = true;
    bool Signing = true;
    bool AutoSignPaths = true;

    static constexpr TSettingsLists None() { return {false, false, false, false, false, false}; }
};

struct TSettingsLoadOptions {
    // A list not loaded keeps what it holds.
    TSettingsLists Lists{};
    // Appends the capture folder's entry to the path list ("<program folder>/CAPTURE/", "*.TXT")
    // when the paths are loaded and CapturePort is on.
    bool CaptureEntry = false;
    // The code list: ascending above 0, descending below 0 (a code before the shorter codes that
    // are its prefix), in file order for 0.
    int CodeSortOrder = 0;
    // For the setup program. A settings file that someone besides the user, root and the owners
    // she trusts may change is used by nobody: LoadSysSettings raises UntrustedFileError. Only
    // the setup program of the file's owner (or root's) loads it, as it is, and Ini.TrustNotices
    // then says why the programs will not use it and what mends it.
    bool ForEditing = false;
};

struct TSettingsSaveOptions {
    // A list not saved stays in the file as it is there.
    TSettingsLists Lists{};
};

// The whole settings file SPOOLGATE.INI: the scalar settings and the six record lists. A program
// holds one and lends its lists to the print engine. The file is Ini.IniFileName.
struct TSettingsDocument {
    TIniPrint Ini;
    TPathList PathList;
    TCodeList CodeList;
    TPictureList PictureList;
    TTextList TextList;
    TSigningList SigningList;
    TAutoSignPathList AutoSignPathList;
};

// Loads the document from its file: the chosen lists, in this order the codes (an empty section
// gives the factory table), paths, pictures, texts, signing settings and auto-sign folders, then
// the scalar settings, the built-in codes the table lacks, the capture folder and the code sort.
// A damaged file loads what can be loaded; every damage is listed in document.Ini.Warnings.
// Raises IoError when the file exists but cannot be read, UntrustedFileError (with the words that
// say why and what mends it) when someone besides the user, root and the owners she named in her
// Config.ini may change it (SettingsTrust.h). What is read comes from the file as judged.
void LoadSysSettings(TSettingsDocument& document, const TSettingsLoadOptions& options = {});

// Saves the chosen lists and the scalar settings into the file as it is on the disk now, under
// its lock, and replaces the file in one step. A list or key that did not change since it was
// loaded is left as the file holds it, so a save never rolls back what another program saved
// meanwhile. A file that others may write by its mode, group or ACL is written with rights that
// let only its owner. A non-empty path list that is saved clears NoPaths. Raises IoError when the file
// cannot be written (it is then untouched).
void SaveSysSettings(TSettingsDocument& document, const TSettingsSaveOptions& options = {});

}  // namespace sg
