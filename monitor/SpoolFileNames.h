#pragma once

#include "monitor/TSpoolFileCheck.h"

#include <string>
#include <string_view>

#include "settings/TPathRec.h"

namespace sg {

// Where a print folder's spool files arrive: its sub-folder "KTISKU/", as a file-system name (the
// settings hold Windows-1250 text).
std::string SpoolFolderOf(const TPathRec& path);

// The extension given to spool files that get a new name, from the extension of the folder's
// masks ("." removed; "?" becomes "T", "*" goes; nothing left gives "TXT"; an empty extension
// stays empty). ".TXT" -> "TXT", ".*" -> "TXT", ".T?T" -> "TTT".
std::string NormalExt(std::string_view maskExtension);

// The extension of the last mask in a ";"-separated list, with its ".": "*.TXT;*.PRN" -> ".PRN".
std::string MaskExtension(std::string_view masks);

// Moves every spool file of folder (ending in "/") that matches masks and whose name does not
// begin with "___" to a new, unused name "___<counter>.<NormalExt>" in the same folder, so that
// the program that wrote it can write its next job under the same name. Only files that are ready
// are moved; one still being written keeps its name. Failures of a move are skipped. The number
// of files moved.
int RenameSpoolFiles(const std::string& folder, const std::string& masks, ISpoolFileCheck& check);

}  // namespace sg
