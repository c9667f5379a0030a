#pragma once

#include <string>
#include <vector>

namespace sg {

// One scalable face that fontconfig knows.
struct TFontCatalogEntry {
    std::string file;  // UTF-8 path
    int index = 0;     // face within the file
    // Every family name it is known by that Windows-1250 can write, as FontNameKey.
    std::vector<std::string> familyKeys;
    bool trueTypeFormat = false;  // fontconfig's format "TrueType": TrueType outlines
};

// What the catalog lists: the fonts the system's fontconfig set-up knows, and more folders that
// are scanned directly (the tests' fixture fonts).
struct TFontCatalogSources {
    bool systemFonts = true;
    std::vector<std::string> fontDirs;  // UTF-8
    // Where the system's list is kept between runs (see FontCatalogCache.h); "" keeps it nowhere.
    std::string cacheFile;
};

// Lists every scalable face of the sources, sorted by file and face index so that no answer
// depends on the order of fontconfig's caches. Named instances of variable fonts are left out.
// Throws FontError when fontconfig cannot start and IoError for a folder it cannot scan.
// fromCacheFile, when given, tells whether the system's faces were taken from cacheFile.
std::vector<TFontCatalogEntry> ListFonts(const TFontCatalogSources& sources, bool* fromCacheFile = nullptr);

}  // namespace sg
