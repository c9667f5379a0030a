/*
 * Keeps the system's font list in a line-based text file: a header, stamp lines ("env" for each
 * variable, "path" for each file or folder), then for each face a "face" line followed by its
 * "key" lines. StampFontSetup records the system as it is now and WriteFontCatalogCache writes
 * that stamp with the faces. ReadFontCatalogCache accepts the file only when its header matches,
 * every stamp line comes out the same from the system now, and every variable has its line.
 */
#include "platform/fonts/FontCatalogCache.h"

#include "base/SpoolgateError.h"
#include "base/files/TReplacementFile.h"
#include "base/files/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace sg {

namespace {

constexpr std::string_view kHeader = "spoolgate font catalog 1";
// 64 << 20 bytes (64 MiB); a larger file is treated as having no kept list.
constexpr std::size_t kMaxBytes = 64u << 20;

// The variables that move fontconfig's set-up and the user's own font places.
constexpr const char* kVariables[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                      "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME"};

std::string VariableLine(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // An unset variable and an empty one give different lines ("env HOME unset", "env HOME="), so
    // a change either way makes the file stale.
    return value ? "env " + name + "=" + value : "env " + name + " unset";
}

// A file or folder as it is now: its identity and time of change, or that it cannot be had.
std::string PathLine(const std::string& path) {
    struct stat st {};
    // A path that cannot be stat'ed still gets a line, so a folder that turns up later changes its
    // line.
    if (::stat(path.c_str(), &st) != 0) return "path - - - - " + path;
    return "path " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
           std::to_string(st.st_mtim.tv_sec) + " " + std::to_string(st.st_mtim.tv_nsec) + " " + path;
}

// Whether a line of the stamp still holds.
bool Holds(const std::string& line) {
    if (line.starts_with("env ")) {
        // The name ends at the first '=' or blank, and the line rebuilt from the current value
        // must match exactly: "env HOME=/x" fails once HOME is "/y".
        const std::size_t end = line.find_first_of("= ", 4);
        return end != std::string::npos && VariableLine(line.substr(4, end - 4)) == line;
    }
    // "face" and "key" lines are handled by the reader, so any other line fails.
    if (!line.starts_with("path ")) return false;
    std::size_t at = 5;
    // Skips the four fields after "path " (device, inode, seconds, nanoseconds); the path is the
    // rest of the line and may hold blanks: "path - - - - /a b" gives "/a b".
    for (int field = 0; field < 4 && at != std::string::npos; ++field) {
        at = line.find(' ', at);
        if (at != std::string::npos) ++at;
    }
    // at < size rejects a line whose path is empty.
    return at != std::string::npos && at < line.size() && PathLine(line.substr(at)) == line;
}

// The format is one value per line, so a value with a newline or an empty one cannot be read back.
bool Writable(const std::string& text) { return text.find('\n') == std::string::npos && !text.empty(); }

// The file's text when it is a regular file of this user that nobody else may change.
std::optional<std::string> ReadOwnFile(const std::string& file) {
    // O_NOFOLLOW refuses a symbolic link at the last name, and the checks below run on the opened
    // descriptor, so they concern the file actually read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat st {};
    // It must be a regular file of the effective user, not writable by group or others (mask 022),
    // and no bigger than kMaxBytes.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0 &&
        static_cast<std::size_t>(st.st_size) <= kMaxBytes) {
        text.emplace(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        while (got < text->size()) {
            const ssize_t n = ::read(fd, text->data() + got, text->size() - got);
            // A read error or an early end leaves got short, and the text is then dropped.
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got != text->size()) text.reset();
    }
    ::close(fd);
    return text;
}

}  // namespace

TFontCatalogStamp StampFontSetup(const std::vector<std::string>& paths) {
    TFontCatalogStamp stamp;
    for (const char* name : kVariables) stamp.lines.push_back(VariableLine(name));
    std::vector<std::string> all = paths;
    // The folders the set-up files lie in: a file added there may be read next time.
    for (const std::string& path : paths) {
        const std::size_t slash = path.find_last_of('/');
        // "/etc/fonts/fonts.conf" adds "/etc/fonts"; slash > 0 keeps "/x" from adding an empty
        // path.
        if (slash != std::string::npos && slash > 0) all.push_back(path.substr(0, slash));
    }
    // The user's own set-up and fonts, where fontconfig looks for them whether or not they exist.
    const std::string config = UserConfigFolder() + "fontconfig";
    for (const std::string& own : {config, config + "/fonts.conf", config + "/conf.d", HomeFolder() + ".fonts.conf",
                                   HomeFolder() + ".fonts.conf.d", HomeFolder() + ".fonts", UserDataFolder() + "fonts"})
        all.push_back(own);
    // Sorting and removing repeats fixes the order of the lines and stamps each path once, even
    // one both given and derived.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (const std::string& path : all) stamp.lines.push_back(PathLine(path));
    return stamp;
}

std::optional<std::vector<TFontCatalogEntry>> ReadFontCatalogCache(const std::string& file) {
    const std::optional<std::string> text = ReadOwnFile(file);
    if (!text) return std::nullopt;
    std::vector<TFontCatalogEntry> faces;
    std::size_t variables = 0;
    bool first = true;
    for (std::size_t at = 0; at < text->size();) {
        const std::size_t end = text->find('\n', at);
        // Every line must end in '\n'; a last line without one means the file was cut short, and
        // all of it is rejected.
        if (end == std::string::npos) return std::nullopt;  // cut short
        const std::string line = text->substr(at, end - at);
        at = end + 1;
        if (first) {
            if (line != kHeader) return std::nullopt;
            first = false;
        } else if (line.starts_with("face ")) {
            // "face <index> <TrueType 0/1> <file>"
            const std::size_t blank = line.find(' ', 5);
            // "face 0 1 /f.ttf": blank at 6, flag at 7, blank at 8, file from 9; at least one
            // character of file name is needed.
            if (blank == std::string::npos || blank + 3 >= line.size() || line[blank + 2] != ' ') return std::nullopt;
            TFontCatalogEntry face;
            char* stop = nullptr;
            face.index = static_cast<int>(std::strtol(line.c_str() + 5, &stop, 10));
            // strtol must stop exactly at the blank, so nothing but the number lies between "face
            // " and the flag.
            if (stop != line.c_str() + blank) return std::nullopt;
            // Any flag other than '1' reads as false.
            face.trueTypeFormat = line[blank + 1] == '1';
            face.file = line.substr(blank + 3);
            faces.push_back(std::move(face));
        } else if (line.starts_with("key ")) {
            // A key belongs to the face before it, so a key ahead of every face rejects the file.
            if (faces.empty()) return std::nullopt;
            faces.back().familyKeys.push_back(line.substr(4));
        } else {
            // Any other line is a stamp line and must still hold; env lines are counted to check
            // that none of the variables was left out.
            if (!Holds(line)) return std::nullopt;
            variables += line.starts_with("env ");
        }
    }
    // A file with no lines at all leaves first true and is rejected.
    if (first || variables != std::size(kVariables)) return std::nullopt;
    return faces;
}

bool WriteFontCatalogCache(const std::string& file, const TFontCatalogStamp& stamp,
                           const std::vector<TFontCatalogEntry>& faces) {
    std::string text(kHeader);
    text += '\n';
    for (const std::string& line : stamp.lines) {
        // Nothing is written that could not be read back; the caller gets false and no file.
        if (!Writable(line)) return false;
        text += line + '\n';
    }
    for (const TFontCatalogEntry& face : faces) {
        if (!Writable(face.file)) return false;
        text += "face " + std::to_string(face.index) + (face.trueTypeFormat ? " 1 " : " 0 ") + face.file + '\n';
        for (const std::string& key : face.familyKeys) {
            if (key.find('\n') != std::string::npos) return false;
            text += "key " + key + '\n';
        }
    }
    try {
        // Mode 0600 keeps group and others from writing it, as ReadOwnFile requires.
        TReplacementFile out(file, 0600, TLinkPolicy::ReplaceName);
        out.Write(text);
        // Made again from the system whenever it is lost.
        out.CommitUnsynced();
    } catch (const IoError&) { return false; }
    return true;
}

}  // namespace sg
