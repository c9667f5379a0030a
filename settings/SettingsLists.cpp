/*
 * Reads and writes the six record lists of the settings file through TGIniFile. ReadLines splits
 * each raw line of a section at its first "=". ReadList passes each value to the record's entry
 * reader and turns that reader's problems into warnings that name the section and key. Entries and
 * WriteSectionEntries go the other way, rewriting a section with keys counted from 0. Only
 * SaveSigningPosition works on the file on disk, inside TGIniFile::UpdateLocked, and it changes
 * one entry where it stands.
 */
#include "settings/SettingsLists.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "settings/RecordEntries.h"

#include <functional>

namespace sg {
namespace {

// Any section name other than the first five falls through to "AutoSignPath".
const char* KeyPrefix(std::string_view section) {
    if (section == PathsSection) return "Path";
    if (section == CodesSection) return "Code";
    if (section == PicturesSection) return "Picture";
    if (section == TextsSection) return "Text";
    if (section == SigningSection) return "Signing";
    return "AutoSignPath";
}

struct SectionLine {
    std::string key;    // empty for a line without "="
    std::string value;  // the text after the first "=", or the whole line
};

std::vector<SectionLine> ReadLines(const TGIniFile& ini, const char* section) {
    std::vector<SectionLine> lines;
    for (const std::string& line : ini.ReadSectionValues(section)) {
        // Only the first "=" splits the line, so "Path0=a=b" gives key "Path0" and value "a=b". A
        // line "=x" has an empty key and is treated like a line without "=".
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            lines.push_back({{}, line});
        else
            lines.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
    return lines;
}

template <typename Rec>
void ReadList(std::vector<Rec>& list, const TGIniFile& ini, const char* section, std::vector<std::string>* warnings,
              Rec (*fromEntry)(std::string_view, std::vector<std::string>*)) {
    list.clear();
    const std::vector<SectionLine> lines = ReadLines(ini, section);
    // Every line yields a record, even a damaged one, so the list has exactly as many records as
    // the section has lines.
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> problems;
        list.push_back(fromEntry(lines[i].value, &problems));
        // Without warnings, the problems are still collected by the reader but dropped.
        if (!warnings) continue;
        // Keyless lines are placed by their position among the section's lines, counting from 1.
        const std::string where = lines[i].key.empty()
                                      ? Format(Utf8ToAnsi("řádek %d bez klíče").c_str(), static_cast<int>(i + 1))
                                      : Format(Utf8ToAnsi("záznam %s").c_str(), lines[i].key);
        for (const std::string& p : problems)
            warnings->push_back(Format(Utf8ToAnsi("Sekce [%s], %s: %s").c_str(), std::string(section), where, p));
    }
}

template <typename Rec>
std::vector<std::string> Entries(const std::vector<Rec>& list, std::string (*toEntry)(const Rec&)) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const Rec& r : list) out.push_back(toEntry(r));
    return out;
}

}  // namespace

std::vector<std::string> ReadSectionEntries(const TGIniFile& ini, const char* section) {
    std::vector<std::string> out;
    for (SectionLine& l : ReadLines(ini, section)) out.push_back(std::move(l.value));
    return out;
}

// The comments on the next lines belong to this step; leave them as they are.
void WriteSectionEntries(TGIniFile& ini, const char* section, const std::vector<std::string>& entries) {
    // The section keeps its place in the file; an empty list leaves no section.
    if (entries.empty()) {
        ini.EraseSection(section);
        return;
    }
    // ClearSection empties the section but keeps its place. Because the old keys go with it, a
    // shorter list leaves no stale Path5 behind.
    ini.ClearSection(section);
    const std::string prefix = KeyPrefix(section);
    // Keys are the prefix plus the index, e.g. Code0, Code1, so a read followed by a save
    // renumbers keys that had gaps.
    for (size_t i = 0; i < entries.size(); ++i) ini.WriteString(section, prefix + std::to_string(i), entries[i]);
}

void ReadPathsFromIni(TPathList& list, const TGIniFile& ini, std::vector<std::string>* warnings) {
    ReadList(list, ini, PathsSection, warnings, &EntryToPathRec);
}
void ReadCodesFromIni(TCodeList& list, const TGIniFile& ini, std::vector<std::string>* warnings) {
    ReadList(list, ini, CodesSection, warnings, &EntryToCodeRec);
}
void ReadPicturesFromIni(TPictureList& list, const TGIniFile& ini, std::vector<std::string>* warnings) {
    ReadList(list, ini, PicturesSection, warnings, &EntryToPictureRec);
}
void ReadTextsFromIni(TTextList& list, const TGIniFile& ini, std::vector<std::string>* warnings) {
    ReadList(list, ini, TextsSection, warnings, &EntryToTextRec);
}
void ReadSigningFromIni(TSigningList& list, const TGIniFile& ini, std::vector<std::string>* warnings) {
    ReadList(list, ini, SigningSection, warnings, &EntryToSigningRec);
}
void ReadAutoSignPathFromIni(TAutoSignPathList& list, const TGIniFile& ini, std::vector<std::string>* warnings) {
    ReadList(list, ini, AutoSignPathSection, warnings, &EntryToAutoSignPathRec);
}

std::vector<std::string> PathEntries(const TPathList& list) { return Entries(list, &PathRecToEntry); }
std::vector<std::string> CodeEntries(const TCodeList& list) { return Entries(list, &CodeRecToEntry); }
std::vector<std::string> PictureEntries(const TPictureList& list) { return Entries(list, &PictureRecToEntry); }
std::vector<std::string> TextEntries(const TTextList& list) { return Entries(list, &TextRecToEntry); }
std::vector<std::string> SigningEntries(const TSigningList& list) { return Entries(list, &SigningRecToEntry); }
std::vector<std::string> AutoSignPathEntries(const TAutoSignPathList& list) {
    return Entries(list, &AutoSignPathRecToEntry);
}

void SavePathsToIni(const TPathList& list, TGIniFile& ini) {
    WriteSectionEntries(ini, PathsSection, PathEntries(list));
}
void SaveCodesToIni(const TCodeList& list, TGIniFile& ini) {
    WriteSectionEntries(ini, CodesSection, CodeEntries(list));
}
void SavePicturesToIni(const TPictureList& list, TGIniFile& ini) {
    WriteSectionEntries(ini, PicturesSection, PictureEntries(list));
}
void SaveTextsToIni(const TTextList& list, TGIniFile& ini) {
    WriteSectionEntries(ini, TextsSection, TextEntries(list));
}
void SaveSigningToIni(const TSigningList& list, TGIniFile& ini) {
    WriteSectionEntries(ini, SigningSection, SigningEntries(list));
}
void SaveAutoSignPathToIni(const TAutoSignPathList& list, TGIniFile& ini) {
    WriteSectionEntries(ini, AutoSignPathSection, AutoSignPathEntries(list));
}

bool SaveSigningPosition(const std::filesystem::path& iniFile, const TSigningRec& rec) {
    // Thrown inside the update so that a file without the setting is left as it is.
    struct NotFound {};
    try {
        TGIniFile::UpdateLocked(iniFile, [&](TGIniFile& ini) {
            // The lines come from the file as UpdateLocked holds it, not from the lists in memory.
            for (const SectionLine& line : ReadLines(ini, SigningSection)) {
                // A keyless line could not be written back under its own key, so it is never
                // matched.
                if (line.key.empty()) continue;
                // Problems are not collected here; a field that does not read is rewritten with
                // its default.
                TSigningRec onDisk = EntryToSigningRec(line.value);
                if (onDisk.Name != rec.Name) continue;
                onDisk.SignPosition = rec.SignPosition;
                onDisk.LeftMargin = rec.LeftMargin;
                onDisk.BottomMargin = rec.BottomMargin;
                ini.WriteString(SigningSection, line.key, SigningRecToEntry(onDisk));
                // Only the first entry with the name is changed; later entries with the same name
                // stay as they are.
                return;
            }
            throw NotFound{};
        });
    } catch (const NotFound&) { return false; }
    return true;
}

}  // namespace sg
