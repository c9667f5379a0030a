#pragma once

#include "engine/input/JobCallbacks.h"
#include "settings/TIniPrint.h"
#include "settings/TPictureRec.h"
#include "settings/TTextRec.h"

#include <string>

namespace sg {

// Pictures and texts printed after a search text: every occurrence of a record's search text in
// the print data gets the record's print code right behind it. The search runs in the data
// converted to Windows-1250 (the search texts are Windows text); the codes go into the data
// itself at the same offsets, since the conversion maps byte for byte. A search goes on behind
// each inserted code, so a code that itself holds the search text is never found again.

// ESC "{PICT}" + ID + byte 1, after each occurrence of AutomatPrintPictureAfterText of every
// record with AutomatPrintPicture 3, in list order. True when anything was inserted.
bool AutomatPrintPicturesAfterText(std::string& data, int inputCodePage, const TPictureList& pictures);

// The same for text records with AutomatPrintText 3; the code is ESC "{PRINTLISTTEXT" byte 1 + ID
// + "}". A record whose text holds settings commands (TextCommands.h) inserts nothing: when its
// search text occurs, the commands are applied to the job's settings and reloadSettings is set.
// True when anything was inserted.
bool AutomatPrintTextsAfterText(std::string& data, int inputCodePage, const TTextList& texts, TIniPrint& jobSettings,
                                bool& reloadSettings, const TPrinterLookup& findPrinter,
                                const TJobErrorReporter& reportError);

// The codes themselves.
std::string PictureCode(int id);
std::string ListTextCode(int id);

}  // namespace sg
