#pragma once

#include "engine/input/JobCallbacks.h"
#include "settings/TIniPrint.h"

#include <string>
#include <string_view>

namespace sg {

// Settings commands inside the text of a text record, written "#KEY:value#" with the key in upper
// case: "#PRINTER:name#", "#DEFAULTFONTPITCH10CPI:n#" (also 12, 15, 17 and 20) and
// "#CONSTANTFONTHEIGHT:ON#". They change the settings of the one job that meets the record's
// search text.

// The value of the item "#" + key in upper case + ":" ... "#" in text (letter case counts), and the
// item removed from text; empty, with text unchanged, when there is no such item or it has no
// closing "#".
std::string ExtractSubstParam(std::string_view key, std::string& text);

// Applies the commands of text to the job's settings. True when text held any of them, also when
// its value was wrong: that is reported (recordName names the record in the message) and the
// setting stays. A printer must be the internal PDF printer or one that findPrinter knows.
bool InterpretTextCommand(std::string_view text, std::string_view recordName, TIniPrint& jobSettings,
                          const TPrinterLookup& findPrinter, const TJobErrorReporter& reportError);

}  // namespace sg
