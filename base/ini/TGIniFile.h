#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/drawing/TFont.h"
#include "base/ini/ShortCut.h"

namespace sg {

// An ini file held in memory: the whole file is parsed when the object is made, reads and writes
// work on the memory copy, and UpdateFile writes it back as a whole. Text is Windows-1250 bytes,
// lines end with CR LF; section and key names compare without regard to case.
//
// Reading: every line is trimmed of blanks and control characters; empty lines, lines starting
// with ";" and lines above the first section header are dropped; "[name]" opens a section (a
// repeated name opens a second one, and lookups find the first); inside a section "name = value"
// is kept as "name=value" and a line without "=" is kept as it is.
// Writing: each section as "[name]", its lines, and an empty line.
class TGIniFile {
public:
    // Reads the file; a missing file gives an empty ini. Raises IoError when the file exists but
    // cannot be read, FormatError when it is too large to be a settings file.
    explicit TGIniFile(std::filesystem::path fileName);
    // Reads the file open in fd (from its start), which the caller opened as fileName and judged:
    // what was judged is what is read. Raises as the constructor above.
    TGIniFile(std::filesystem::path fileName, int fd);

    const std::filesystem::path& FileName() const { return fileName_; }
    // Permissions of the file UpdateFile writes: unless set, a new file gets 0600 and a file that is
    // there keeps its own.
    std::optional<mode_t> FileMode() const { return fileMode_; }
    void SetFileMode(mode_t mode) { fileMode_ = mode; }

    // The whole contents as UpdateFile writes them, and their replacement by a text parsed as a file.
    std::string Text() const;
    void SetText(std::string_view text);

    // The value of the first line named key in the first section of that name; def when either
    // is missing.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // Replaces the first line named key by "key=value" or appends it, creating the section at the
    // end when missing. Raises FormatError for a value with a line break, for a key with "=" or a
    // line break or starting with ";" or "[", and for a section name with a line break: the file
    // would read back differently.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Decimal, "$" or "0x" hexadecimal; def for anything else, an empty value included.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    void WriteInteger(std::string_view section, std::string_view key, int value);
    // An integer not 0 is true; def when the value is no integer. Written as "1" and "0".
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // With the conventions' decimal separator; "." is read too. def when missing or invalid.
    double ReadFloat(std::string_view section, std::string_view key, double def) const;
    void WriteFloat(std::string_view section, std::string_view key, double value);
    // In the conventions' short date format; def when missing or invalid.
    std::chrono::year_month_day ReadDate(std::string_view section, std::string_view key,
                                         std::chrono::year_month_day def) const;
    void WriteDate(std::string_view section, std::string_view key, std::chrono::year_month_day value);

    // Shortcut text ("Shift+Ctrl+F5"); a missing key gives def, a text naming no key gives 0.
    TShortCut ReadShortCut(std::string_view section, std::string_view key, TShortCut def) const;
    void WriteShortCut(std::string_view section, std::string_view key, TShortCut value);
    // Font text ("Courier New,10,BI,0,clBlack,238") applied to the font; a missing key leaves it
    // as it is. A damaged text applies the fields before the damage and keeps the rest.
    TFont& ReadFont(std::string_view section, std::string_view key, TFont& font) const;
    void WriteFont(std::string_view section, std::string_view key, const TFont& font);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Section names in file order, duplicates included.
    std::vector<std::string> ReadSections() const;
    // The key names of the first section of that name, in order.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // All lines of the first section of that name, in order ("key=value" and lines without "=").
    std::vector<std::string> ReadSectionValues(std::string_view section) const;
    // Removes every section of that name with all its lines.
    void EraseSection(std::string_view section);
    // Empties the first section of that name where it stands (further sections of the name go),
    // so that lines written next fill it in place; a missing section is added at the end.
    void ClearSection(std::string_view section);
    // Removes the first line named key.
    void DeleteKey(std::string_view section, std::string_view key);

    // Writes the whole text to the file, replacing it in one step (see WriteFileAtomically). A file
    // of another user is never written (root's replacement keeps its owner): a settings file that
    // several users share is its owner's alone. Raises IoError, leaving the old file intact, when
    // it cannot or may not be written. A file on the disk that would not read back the same
    // (comments, stray lines, other line ends or encodings) is first copied to BackupName, mode
    // 0600, so that a rewrite never loses what it does not understand.
    void UpdateFile() const;
    // "SPOOLGATE.INI" -> "SPOOLGATE.INI.bak".
    static std::filesystem::path BackupName(const std::filesystem::path& fileName);

    // One read-modify-write that other programs' saves cannot interleave with: takes the file's
    // lock (TFileLock), reads the file as it is on the disk now, lets change edit it and replaces
    // the file. Raises what reading, change or writing raise; the file is untouched then.
    static void UpdateLocked(const std::filesystem::path& fileName, const std::function<void(TGIniFile&)>& change,
                             std::optional<mode_t> mode = std::nullopt);
    // Sets one key that way, keeping every other key as the file holds it at that moment.
    static void WriteSingleKey(const std::filesystem::path& fileName, std::string_view section, std::string_view key,
                               std::string_view value, std::optional<mode_t> mode = std::nullopt);

private:
    struct Section {
        std::string name;
        std::vector<std::string> lines;
        // Folded key name -> index of the first line with that name.
        std::unordered_map<std::string, size_t> keys;

        void AddLine(std::string line);
        void Reindex();
        const std::string* Find(std::string_view key) const;
    };

    static void BackUpIfRewriteLoses(const std::filesystem::path& fileName);
    const Section* FindSection(std::string_view section) const;
    Section* FindSection(std::string_view section);
    Section& AddSection(std::string_view name);
    void ReindexSections();
    // The value of the key; false when the section or the key is missing.
    bool FindValue(std::string_view section, std::string_view key, std::string_view& value) const;

    std::filesystem::path fileName_;
    std::optional<mode_t> fileMode_;
    std::vector<Section> sections_;
    // Folded section name -> index of the first section with that name.
    std::unordered_map<std::string, size_t> sectionIndex_;
};

}  // namespace sg
