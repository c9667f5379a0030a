#pragma once

#include "platform/fonts/FontCatalog.h"

#include <optional>
#include <string>
#include <vector>

namespace sg {

// The system's font list as fontconfig gave it, kept between runs in a file of the user's own.
// Reading fontconfig's set-up (some sixty XML files) is most of the start of a one-line job; the
// list it leads to changes only when the set-up or the fonts do. So the file holds, beside the
// faces, what the list was made from: the values of the variables that move fontconfig's files,
// and the identity and time of change of every set-up file, of the folders they lie in, and of
// every font folder scanned, missing ones included. It is used only while each of them is as it
// was, judged as fontconfig judges its own caches (a font folder changes when a font comes or
// goes), and only when it is a regular file of the user that nobody else may change.

// What the list was made from, read from the system now.
struct TFontCatalogStamp {
    std::vector<std::string> lines;  // one per variable and file, in a fixed order
};
// The stamp of these set-up files and font folders (UTF-8 paths), with the user's own places added.
TFontCatalogStamp StampFontSetup(const std::vector<std::string>& paths);

// The faces kept in file, when the file is the user's own and every stamp in it still holds.
std::optional<std::vector<TFontCatalogEntry>> ReadFontCatalogCache(const std::string& file);
// Keeps the faces with their stamp in file (replaced whole); false when it cannot be written.
bool WriteFontCatalogCache(const std::string& file, const TFontCatalogStamp& stamp,
                           const std::vector<TFontCatalogEntry>& faces);

}  // namespace sg
