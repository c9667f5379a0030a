/*
 * Builds the list of scalable faces from two sources: the system's fontconfig set-up, taken from
 * the kept cache file while its stamp still holds and otherwise listed afresh and written back,
 * and folders scanned directly with FcDirScan. Both pass through AddFaces, which turns fontconfig
 * patterns into entries. ListFonts then sorts by file and face index and drops repeats, so a face
 * both listed by the system and found in a folder appears once.
 */
#include "platform/fonts/FontCatalog.h"

#include "base/Format.h"
#include "base/TFreeWith.h"
#include "base/text/Ansi.h"
#include "platform/fonts/FontCatalogCache.h"
#include "platform/fonts/FontError.h"
#include "platform/fonts/FontNames.h"

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>
#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

namespace sg {

namespace {

bool IsDirectory(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Appends the scalable faces of a font set, leaving out named instances of variable fonts.
void AddFaces(const FcFontSet& set, std::vector<TFontCatalogEntry>& entries) {
    for (int i = 0; i < set.nfont; ++i) {
        FcPattern* font = set.fonts[i];
        FcChar8* file = nullptr;
        FcBool scalable = FcFalse;
        int index = 0;
        // A pattern without a file cannot be opened, so it is skipped.
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        // Only an explicit false drops the face; a pattern that lacks the property is kept.
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
        // The index stays 0 when the pattern has none.
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // fontconfig keeps the named-instance number in the high 16 bits of FC_INDEX and the face
        // number in the low ones: 0x10000 is an instance of face 0 and is left out, 1 is face 1
        // and stays.
        if ((index >> 16) != 0) continue;
        TFontCatalogEntry entry;
        entry.file = reinterpret_cast<const char*>(file);
        entry.index = index;
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            // A character the conversion cannot write becomes '\0', and such a name is dropped, so
            // only names Windows-1250 can spell become keys.
            const std::string name = Utf8ToAnsi(reinterpret_cast<const char*>(family), '\0');
            if (name.find('\0') == std::string::npos) entry.familyKeys.push_back(FontNameKey(name));
        }
        FcChar8* format = nullptr;
        // Any other format string, or none, leaves the flag false.
        entry.trueTypeFormat = FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
                               std::string(reinterpret_cast<const char*>(format)) == "TrueType";
        entries.push_back(std::move(entry));
    }
}

// The paths of a fontconfig string list, which it frees.
std::vector<std::string> Paths(FcStrList* list) {
    std::vector<std::string> paths;
    // A null list gives no paths and nothing to free.
    if (!list) return paths;
    while (const FcChar8* path = FcStrListNext(list)) paths.emplace_back(reinterpret_cast<const char*>(path));
    FcStrListDone(list);
    return paths;
}

// The process's fontconfig set-up, loaded once and kept: every service lists from it. The list is
// kept in cacheFile too (when one is given), and taken from there while what it was made from is
// as it was. True when they were taken from there.
bool AddSystemFaces(std::vector<TFontCatalogEntry>& entries, const std::string& cacheFile) {
    if (!cacheFile.empty()) {
        // When the kept list is good, fontconfig is never started, which spares reading its
        // set-up.
        if (std::optional<std::vector<TFontCatalogEntry>> kept = ReadFontCatalogCache(cacheFile)) {
            entries.insert(entries.end(), std::make_move_iterator(kept->begin()), std::make_move_iterator(kept->end()));
            return true;
        }
    }
    if (!FcInit()) throw FontError("Fontconfig cannot be started", {});
    std::unique_ptr<FcPattern, TFreeWith<FcPatternDestroy>> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, TFreeWith<FcObjectSetDestroy>> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_SCALABLE, nullptr));
    // An empty pattern matches every font; the object set limits each result to the properties
    // AddFaces reads.
    std::unique_ptr<FcFontSet, TFreeWith<FcFontSetDestroy>> set(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set) throw FontError("Fontconfig cannot list the fonts", {});
    std::vector<TFontCatalogEntry> faces;
    AddFaces(*set, faces);
    // The stamp is taken right after listing, from the set-up files and font folders fontconfig
    // reports now. A failed write is ignored: the list is still used and the file made again next
    // run.
    if (!cacheFile.empty()) {
        std::vector<std::string> paths = Paths(FcConfigGetConfigFiles(nullptr));
        for (std::string& dir : Paths(FcConfigGetFontDirs(nullptr))) paths.push_back(std::move(dir));
        WriteFontCatalogCache(cacheFile, StampFontSetup(paths), faces);
    }
    entries.insert(entries.end(), std::make_move_iterator(faces.begin()), std::make_move_iterator(faces.end()));
    // False even when the write-back succeeded, as this list came from fontconfig.
    return false;
}

// A folder of the caller's, scanned file by file: no fontconfig cache is read or written.
void AddFolderFaces(const std::string& dir, std::vector<TFontCatalogEntry>& entries) {
    std::unique_ptr<FcFontSet, TFreeWith<FcFontSetDestroy>> set(FcFontSetCreate());
    std::unique_ptr<FcStrSet, TFreeWith<FcStrSetDestroy>> subdirs(FcStrSetCreate());
    // The folder is checked first so that a missing path or a plain file fails with IoError.
    if (!IsDirectory(dir) || !set || !subdirs ||
        !FcDirScan(set.get(), subdirs.get(), nullptr, nullptr, reinterpret_cast<const FcChar8*>(dir.c_str()), FcTrue))
        throw IoError(Format("Font folder \"%s\" cannot be read", dir), dir);
    AddFaces(*set, entries);
}

}  // namespace

std::vector<TFontCatalogEntry> ListFonts(const TFontCatalogSources& sources, bool* fromCacheFile) {
    std::vector<TFontCatalogEntry> entries;
    // With systemFonts off AddSystemFaces never runs, and fromCacheFile reports false.
    const bool kept = sources.systemFonts && AddSystemFaces(entries, sources.cacheFile);
    if (fromCacheFile != nullptr) *fromCacheFile = kept;
    // A folder that cannot be scanned throws, and none of the faces already gathered are returned.
    for (const auto& dir : sources.fontDirs) AddFolderFaces(dir, entries);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.file != b.file ? a.file < b.file : a.index < b.index; });
    // Entries equal in file and index lie next to each other after the sort, so std::unique keeps
    // one of each.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const auto& a, const auto& b) { return a.file == b.file && a.index == b.index; }),
                  entries.end());
    return entries;
}

}  // namespace sg
