#pragma once

#include "settings/TAutoSignPathRec.h"
#include "settings/TCodeRec.h"
#include "settings/TIniPrint.h"
#include "settings/TPathRec.h"
#include "settings/TPictureRec.h"
#include "settings/TSigningRec.h"
#include "settings/TTextRec.h"

namespace sg {

// Loads the whole settings file named by settings.IniFileName. A null list is skipped. In order:
// the codes (an empty section gives the factory table), paths, pictures, texts, signing settings,
// auto-sign folders, the scalar settings, the built-in codes the table lacks, the capture folder
// (when asked for, a path list is given and CapturePort is on: "<program folder>/CAPTURE/",
// "*.TXT", appended after the stored paths), and the code sort: ascending for codeSortOrder > 0,
// descending for < 0, file order for 0.
// A damaged file loads what can be loaded; every damage is listed in settings.Warnings. Raises
// IoError when the file exists but cannot be read.
void LoadSysSettings(TPathList* paths, TCodeList* codes, TPictureList* pictures, TTextList* texts,
                     TSigningList* signing, TAutoSignPathList* autoSign, TIniPrint& settings, bool captureEntry,
                     int codeSortOrder);

// Saves the given lists (codes, paths, pictures, texts, signing settings, auto-sign folders) and
// the scalar settings into the file as it is on the disk now, under its lock, and replaces the
// file in one step. A list or key that did not change since it was loaded is left as the file
// holds it, so a save never rolls back what another program saved meanwhile. A non-empty path
// list clears NoPaths. Raises IoError when the file cannot be written (it is then untouched).
void SaveSysSettings(const TPathList* paths, const TCodeList* codes, const TPictureList* pictures,
                     const TTextList* texts, const TSigningList* signing, const TAutoSignPathList* autoSign,
                     TIniPrint& settings);

}  // namespace sg
