/*
 * Holds a settings file in memory as sections of lines and writes it back whole. Each Section
 * keeps its lines in order and a map from lower-cased key to line index; sectionIndex_ maps
 * lower-cased section names to positions in sections_. Both maps keep the first of duplicate
 * names, so lookups see the earliest match, and any change that moves lines or sections must
 * rebuild them. SetText reads and normalises text; UpdateFile checks ownership, backs up what a
 * rewrite would lose and replaces the file atomically, and UpdateLocked wraps read, change and
 * write under a file lock.
 */
#include "base/ini/TGIniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/files/AtomicFile.h"
#include "base/files/InputFile.h"
#include "base/files/TFileLock.h"
#include "base/files/TReplacementFile.h"
#include "base/ini/DateText.h"
#include "base/ini/FontText.h"
#include "base/ini/NumberText.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "base/text/TFormatSettings.h"
#include "base/trust/FileTrust.h"

namespace sg {
namespace {

// Settings files are a few kilobytes; anything near this is not one.
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;

// Names compare without regard to case through their lower-case form.
std::string Folded(std::string_view name) { return SLower(name); }

// The text before the first "="; a line without one gives an empty name.
std::string_view NamePart(std::string_view line) {
    size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

// WriteString refuses such text because one stored value would turn into several lines.
bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string ShownPath(const std::filesystem::path& file) { return Utf8ToAnsi(file.string()); }

[[noreturn]] void RejectWrite(std::string_view section, std::string_view key) {
    throw FormatError(Format(Utf8ToAnsi("Klíč [%s] v sekci [%s] nelze do souboru INI uložit: jméno nebo "
                                        "hodnota obsahuje nepřípustný znak")
                                 .c_str(),
                             std::string(key), std::string(section)));
}

// The whole file open in fd, read from its start; file names it in messages.
std::string ReadWholeFd(int fd, const std::filesystem::path& file) {
    auto fail = [&](int error) {
        throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze přečíst (%s)").c_str(), ShownPath(file), ErrnoText(error)),
                      file.string(), error);
    };
    auto tooLarge = [&] {
        throw FormatError(Format(Utf8ToAnsi("Soubor [%s] je pro soubor INI příliš velký").c_str(), ShownPath(file)),
                          file.string());
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(errno);
    // Checked before reading and again as data arrives, since the file can grow after fstat.
    if (st.st_size > kMaxFileSize) tooLarge();
    std::string data;
    char buffer[65536];
    for (off_t at = 0;;) {
        // pread reads at an explicit offset, so the result starts at byte 0 whatever the
        // descriptor's position is; EINTR retries the same offset.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (n == 0) break;
        data.append(buffer, static_cast<size_t>(n));
        at += n;
        if (static_cast<off_t>(data.size()) > kMaxFileSize) tooLarge();
    }
    return data;
}

std::string ReadWholeFile(const std::filesystem::path& file) {
    // A FIFO or a device under the name is refused, never waited for.
    detail::UniqueFd opened;
    try {
        opened = OpenInputFileOrFail(file.string());
    } catch (const IoError& e) {
        // A missing file, or a missing folder on its path, reads as empty text, so a new settings
        // file starts empty; other failures propagate.
        if (e.ErrorNumber() == ENOENT || e.ErrorNumber() == ENOTDIR) return {};
        throw;
    }
    return ReadWholeFd(opened.Get(), file);
}

}  // namespace

// --- Sections ---------------------------------------------------------------------------------

void TGIniFile::Section::AddLine(std::string line) {
    // The index is the position the line is about to take. try_emplace keeps the first of
    // duplicate keys, so the earliest line with a name is the one found.
    if (line.find('=') != std::string::npos) keys.try_emplace(Folded(NamePart(line)), lines.size());
    lines.push_back(std::move(line));
}

// Needed after erasing a line, because every later index shifts down.
void TGIniFile::Section::Reindex() {
    keys.clear();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find('=') != std::string::npos) keys.try_emplace(Folded(NamePart(lines[i])), i);
}

// Returns the whole "key=value" line; callers cut the value after the first "=".
const std::string* TGIniFile::Section::Find(std::string_view key) const {
    auto it = keys.find(Folded(key));
    return it == keys.end() ? nullptr : &lines[it->second];
}

const TGIniFile::Section* TGIniFile::FindSection(std::string_view section) const {
    auto it = sectionIndex_.find(Folded(section));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

TGIniFile::Section* TGIniFile::FindSection(std::string_view section) {
    auto it = sectionIndex_.find(Folded(section));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

// A duplicate name still appends a section, but the index keeps pointing at the earlier one. The
// returned reference holds only until sections_ grows again.
TGIniFile::Section& TGIniFile::AddSection(std::string_view name) {
    sectionIndex_.try_emplace(Folded(name), sections_.size());
    sections_.push_back(Section{std::string(name), {}, {}});
    return sections_.back();
}

void TGIniFile::ReindexSections() {
    sectionIndex_.clear();
    for (size_t i = 0; i < sections_.size(); ++i) sectionIndex_.try_emplace(Folded(sections_[i].name), i);
}

bool TGIniFile::FindValue(std::string_view section, std::string_view key, std::string_view& value) const {
    const Section* s = FindSection(section);
    const std::string* line = s ? s->Find(key) : nullptr;
    if (!line) return false;
    // The value starts after the first "=", so "a=b=c" has key "a" and value "b=c".
    value = std::string_view(*line).substr(line->find('=') + 1);
    return true;
}

// --- File text --------------------------------------------------------------------------------

TGIniFile::TGIniFile(std::filesystem::path fileName) : fileName_(std::move(fileName)) {
    // An empty name gives an empty object that is not read from disk.
    if (!fileName_.empty()) SetText(ReadWholeFile(fileName_));
}

TGIniFile::TGIniFile(std::filesystem::path fileName, int fd) : fileName_(std::move(fileName)) {
    if (fd >= 0) SetText(ReadWholeFd(fd, fileName_));
}

void TGIniFile::SetText(std::string_view text) {
    sections_.clear();
    sectionIndex_.clear();
    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        // A line ends at CR LF, CR or LF.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = STrim(text.substr(pos, end - pos));
        pos = end;
        // CR LF counts as one line break; a lone CR or LF also counts as one.
        if (pos < text.size()) pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

        // Blank lines and ";" comments are dropped and do not return on writing.
        if (line.empty() || line.front() == ';') continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // "[ Main ]" gives the section "Main"; brackets inside the name stay.
            current = &AddSection(STrim(std::string_view(line).substr(1, line.size() - 2)));
            continue;
        }
        // Lines before the first section header are dropped.
        if (!current) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            // A line without "=" stays in its section but gets no key.
            current->AddLine(line);
        } else {
            std::string_view view(line);
            // Blanks around the name and value are trimmed: "a = b" is stored as "a=b".
            current->AddLine(STrim(view.substr(0, eq)) + '=' + STrim(view.substr(eq + 1)));
        }
    }
}

// Every line ends in CR LF and each section is followed by an empty line. Text written this way
// parses back to the same text, which is what BackUpIfRewriteLoses compares.
std::string TGIniFile::Text() const {
    std::string out;
    for (const Section& s : sections_) {
        out += '[';
        out += s.name;
        out += "]\r\n";
        for (const std::string& line : s.lines) {
            out += line;
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

// "settings.ini" gives "settings.ini.bak".
std::filesystem::path TGIniFile::BackupName(const std::filesystem::path& fileName) {
    std::filesystem::path backup = fileName;
    backup += ".bak";
    return backup;
}

void TGIniFile::BackUpIfRewriteLoses(const std::filesystem::path& fileName) {
    // What a rewrite drops (comments, lines outside sections, other line ends, bytes of a file in
    // another encoding that only look like settings) stays in a copy beside the file. A file this
    // program wrote reads back as it was and needs none.
    std::string onDisk;
    try {
        // A missing file reads as empty and returns below; nothing is backed up.
        onDisk = ReadWholeFile(fileName);
    } catch (const FormatError&) {
        return;  // too large to be a settings file: it is not rewritten from its contents either
    }
    if (onDisk.empty()) return;
    TGIniFile parsed({});
    parsed.SetText(onDisk);
    // Any difference at all, even only in line ends or blanks, keeps a copy.
    if (parsed.Text() == onDisk) return;
    // The copy may hold what the owner keeps from others (stored passwords): his alone, whatever
    // the file's mode.
    WriteFileAtomically(BackupName(fileName), onDisk, 0600);
}

namespace {

// A settings file that several users share is written by its owner alone: another user's program
// neither replaces it (the file would become his) nor writes into it.
void RefuseAnotherUsersFile(const std::string& target) {
    struct stat st {};
    // stat follows links; a missing or non-regular target has nothing to refuse, and WritesAsOwner
    // decides for a regular file.
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || WritesAsOwner(st)) return;
    throw IoError(Format(Utf8ToAnsi("Soubor [%s] patří jinému uživateli; zapisuje do něj jen jeho vlastník.").c_str(),
                         ShownPath(target)),
                  target, EACCES);
}

}  // namespace

void TGIniFile::UpdateFile() const {
    const std::string target = WriteTarget(fileName_.string(), TLinkPolicy::FollowOwn);
    RefuseAnotherUsersFile(target);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // An explicit mode wins, then the existing file's permission bits, then 0600: an existing 0644
    // file stays 0644.
    const mode_t mode = fileMode_ ? *fileMode_ : exists ? (st.st_mode & 07777) : 0600;
    // Runs before the write because afterwards the lost text is gone from disk.
    BackUpIfRewriteLoses(fileName_);
    WriteFileAtomically(fileName_, Text(), mode);
}

void TGIniFile::UpdateLocked(const std::filesystem::path& fileName, const std::function<void(TGIniFile&)>& change,
                             std::optional<mode_t> mode) {
    // A link we may not write through, or a file we may not write, is refused before anything,
    // the lock file included, is made.
    RefuseAnotherUsersFile(WriteTarget(fileName.string(), TLinkPolicy::FollowOwn));
    // The lock object lives until the function returns, so the read, the change and the write
    // happen as one step for other users of the same lock.
    TFileLock lock(fileName);
    // The file is read only once the lock is held, so change sees the latest contents and no other
    // locked writer's changes are lost.
    TGIniFile ini(fileName);
    if (mode) ini.SetFileMode(*mode);
    change(ini);
    ini.UpdateFile();
}

void TGIniFile::WriteSingleKey(const std::filesystem::path& fileName, std::string_view section, std::string_view key,
                               std::string_view value, std::optional<mode_t> mode) {
    UpdateLocked(
        fileName, [&](TGIniFile& ini) { ini.WriteString(section, key, value); }, mode);
}

// --- Strings and structure ----------------------------------------------------------------------

std::string TGIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    std::string_view value;
    return std::string(FindValue(section, key, value) ? value : def);
}

void TGIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // A key with "=" would split at a different place, one starting with ";" would read back as a
    // comment, one starting with "[" could read back as a section, and a line break would start a
    // new line.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || key.find('=') != std::string_view::npos ||
        (!key.empty() && (key.front() == ';' || key.front() == '[')))
        RejectWrite(section, key);
    std::string line(key);
    line += '=';
    line += value;
    Section* s = FindSection(section);
    if (!s) s = &AddSection(section);
    // An existing key keeps its place in the section; the line takes the new spelling of the key.
    auto it = s->keys.find(Folded(key));
    if (it != s->keys.end())
        s->lines[it->second] = std::move(line);
    else
        s->AddLine(std::move(line));
}

bool TGIniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool TGIniFile::ValueExists(std::string_view section, std::string_view key) const {
    std::string_view value;
    return FindValue(section, key, value);
}

std::vector<std::string> TGIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const Section& s : sections_) names.push_back(s.name);
    return names;
}

std::vector<std::string> TGIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> names;
    // Every line with "=" gives a name, in file order and with duplicates kept.
    if (const Section* s = FindSection(section))
        for (const std::string& line : s->lines)
            if (line.find('=') != std::string::npos) names.emplace_back(NamePart(line));
    return names;
}

std::vector<std::string> TGIniFile::ReadSectionValues(std::string_view section) const {
    const Section* s = FindSection(section);
    // A copy of all lines, including lines without "=".
    return s ? s->lines : std::vector<std::string>();
}

void TGIniFile::EraseSection(std::string_view section) {
    const std::string folded = Folded(section);
    // Removes every section of that name, not only the indexed first one.
    std::erase_if(sections_, [&](const Section& s) { return Folded(s.name) == folded; });
    ReindexSections();
}

void TGIniFile::ClearSection(std::string_view section) {
    const std::string folded = Folded(section);
    bool first = true;
    // Keeps the first matching section in its place with no lines and removes later duplicates; if
    // none matched, first stays true and an empty section is appended.
    std::erase_if(sections_, [&](Section& s) {
        if (Folded(s.name) != folded) return false;
        if (!first) return true;
        first = false;
        s.lines.clear();
        s.Reindex();
        return false;
    });
    ReindexSections();
    if (first) AddSection(section);
}

void TGIniFile::DeleteKey(std::string_view section, std::string_view key) {
    Section* s = FindSection(section);
    if (!s) return;
    auto it = s->keys.find(Folded(key));
    if (it == s->keys.end()) return;
    // Erases the indexed line, which is the first with that key; after Reindex a later duplicate
    // of it becomes visible.
    s->lines.erase(s->lines.begin() + static_cast<std::ptrdiff_t>(it->second));
    s->Reindex();
}

// --- Typed values -------------------------------------------------------------------------------

int TGIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    std::string_view value;
    int result = 0;
    // A value that is no whole number gives def: "abc" gives def, while "$10" gives 16.
    return FindValue(section, key, value) && TextToInt(value, result) ? result : def;
}

void TGIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

bool TGIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // Any nonzero number is true, so "2" reads as true; "yes" is no number and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TGIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

double TGIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    std::string_view value;
    double result = 0;
    // Reads with the current decimal separator; TextToFloat accepts "." as well.
    return FindValue(section, key, value) && TextToFloat(value, result, FormatSettings().DecimalSeparator) ? result
                                                                                                           : def;
}

void TGIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    WriteString(section, key, FloatToText(value, FormatSettings().DecimalSeparator));
}

std::chrono::year_month_day TGIniFile::ReadDate(std::string_view section, std::string_view key,
                                                std::chrono::year_month_day def) const {
    std::string_view value;
    std::chrono::year_month_day result = def;
    // Reads with the default conventions, as WriteDate writes.
    return FindValue(section, key, value) && TextToDate(value, result) ? result : def;
}

void TGIniFile::WriteDate(std::string_view section, std::string_view key, std::chrono::year_month_day value) {
    WriteString(section, key, DateToText(value));
}

TShortCut TGIniFile::ReadShortCut(std::string_view section, std::string_view key, TShortCut def) const {
    // A missing key parses def's own text back. A stored text that names no key gives 0, not def,
    // and so does a def that has no name.
    return TextToShortCut(ReadString(section, key, ShortCutToText(def)));
}

void TGIniFile::WriteShortCut(std::string_view section, std::string_view key, TShortCut value) {
    WriteString(section, key, ShortCutToText(value));
}

TFont& TGIniFile::ReadFont(std::string_view section, std::string_view key, TFont& font) const {
    try {
        // A missing key reapplies the font's own text, which leaves it as it was.
        StringToFont(ReadString(section, key, FontToString(font)), font);
    } catch (const SpoolgateError&) {
        // A damaged font text keeps what was applied before the damage and the font's other values.
    }
    return font;
}

void TGIniFile::WriteFont(std::string_view section, std::string_view key, const TFont& font) {
    WriteString(section, key, FontToString(font));
}

}  // namespace sg
