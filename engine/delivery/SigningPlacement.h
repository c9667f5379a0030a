#pragma once

#include "settings/TSigningRec.h"

#include <string>

namespace sg {

// Where a signature goes: its folder and its place on the page. Paths are Windows-1250 text with
// "/" as separator ("\" in older settings is read as "/").

// Whether path names an absolute place ("/..." or a Windows "X:\...").
bool IsRootDirectory(const std::string& path);

// The path of fileName's name in folder. An absolute folder stands as it is; a relative one is
// below fileName's folder, each leading "../" taking one folder off it (never beyond the root).
// An empty folder gives fileName's own folder.
std::string CombinePath(const std::string& fileName, std::string folder);

// Where signing fileName into folder puts it: its name in folder, "podepsane" below its own
// folder when folder is empty.
std::string SignedFileName(const std::string& fileName, const std::string& folder);

// Whether the signed files of an auto-sign folder would go back into the folder itself (the same
// folder under another spelling, or through a link), where each pass would sign them again.
bool SignsIntoItself(const std::string& folder, const std::string& directoryAfterSign);

// The preset places of SignPosition, in percent (x from the left, y from the top), applied only
// when x and y are both negative: 1 lower right (95, 95), 2 upper left (5, 5), 3 lower left
// (5, 95), 4 the setting's margins rounded (ties to even); 0 and others leave them.
void ApplySignPositionPreset(const TSigningRec& setting, int& x, int& y);

}  // namespace sg
