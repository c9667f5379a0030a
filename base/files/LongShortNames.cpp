/*
 * Recovers names in the letter case a folder lists them, and builds DOS 8.3 forms. ListedName is
 * the base: an exact name found by lstat wins, otherwise the folder is read for case-insensitive
 * matches. GetLongName applies it to one element. ShortToLongFileName walks a path element by
 * element, feeding each result into the next lookup, and ShortToLongPath combines the two. The 8.3
 * side is pure string work through DosFileName.
 */
#include "base/files/LongShortNames.h"

#include "base/files/FileMask.h"
#include "base/files/PathNames.h"

#include <dirent.h>
#include <sys/stat.h>

namespace sg {
namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The entry of folder named like name: the name itself, else the first entry (in listing order)
// that equals it without regard to case. False when there is none.
bool ListedName(const std::string& folder, const std::string& name, std::string& listed) {
    if (name.empty()) return false;
    // An existing exact name is taken without reading the folder; because lstat is used, a
    // dangling link counts as existing.
    if (Exists(NormalDir(folder.empty() ? "." : folder) + name)) {
        listed = name;
        return true;
    }
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return false;
    bool found = false;
    while (const dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        // Of several case-insensitive matches, the one CompareFileNames ranks lowest is kept,
        // whatever the listing order.
        if (SameFileName(entry, name) && (!found || CompareFileNames(entry, listed) < 0)) {
            listed = entry;
            found = true;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string GetExistsName(const std::string& file) {
    const std::string folder = ExtractFilePath(file);
    std::string listed;
    return ListedName(folder, ExtractFileName(file), listed) ? folder + listed : file;
}

std::string GetLongName(const std::string& path, bool& notFound) {
    notFound = false;
    // A lone "/" is not treated as a trailing slash; "/a/" becomes "/a" for the lookup and gets
    // its slash back.
    const bool trailing = path.size() > 1 && path.back() == '/';
    const std::string bare = trailing ? path.substr(0, path.size() - 1) : path;
    if (bare.empty() || bare == "/") return path;
    const std::string folder = ExtractFilePath(bare);
    std::string listed;
    if (!ListedName(folder, ExtractFileName(bare), listed)) {
        notFound = true;
        return path;
    }
    return folder + listed + (trailing ? "/" : "");
}

std::string ShortToLongFileName(const std::string& name) {
    std::string result;
    size_t start = 0;
    while (start < name.size()) {
        size_t slash = name.find('/', start);
        // Each element keeps its trailing slash: "/home/user" splits into "/", "home/" and "user",
        // and each lookup runs on the long prefix built so far.
        const size_t end = slash == std::string::npos ? name.size() : slash + 1;
        const std::string element = name.substr(start, end - start);
        start = end;
        if (element == "/") {  // the root, or a doubled "/"
            result += element;
            continue;
        }
        bool notFound = false;
        result = GetLongName(result + element, notFound);
        if (notFound) return name;
    }
    return result;
}

std::string ShortToLongPath(const std::string& path) {
    if (path.empty() || path == "/" || IsServerName(RemoveBackSlash(path))) return path;
    const std::string folder = ExtractFilePath(path);
    std::string listed;
    // A bare name is looked up in the current folder.
    if (folder.empty()) return ListedName("", path, listed) ? listed : std::string();
    const std::string longFolder = NormalDir(ShortToLongFileName(folder));
    const std::string name = ExtractFileName(path);
    return longFolder + (ListedName(longFolder, name, listed) ? listed : std::string());
}

std::string DosFileName(std::string_view name, bool allowWildcard, bool noExtension) {
    std::string base, extension;
    bool inExtension = false;
    // Scanning stops where only blanks remain. Example: "My Report.final.txt" keeps "MyReport",
    // drops the blank, enters the extension at the first ".", and stops at "fin", giving
    // "MyReport.fin".
    for (size_t i = 0; i < name.size() && !IsBlank(name.substr(i)); ++i) {
        const char c = name[i];
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (c == '.' && !inExtension && !noExtension) {
            inExtension = true;
            continue;
        }
        if (!alnum && c != '~' && c != '-' && c != '_' && !(c == '*' && allowWildcard)) continue;
        if (inExtension) {
            extension += c;
            if (extension.size() == 3) break;
        } else if (base.size() < 8) {
            base += c;
        } else if (noExtension) {
            break;
        }
    }
    return inExtension ? base + "." + extension : base;
}

std::string ShortFileName(const std::string&) { return {}; }

std::string LongToShortPath(const std::string& dir) {
    if (IsBlank(dir)) return {};
    // Without short names in the system every element takes its DOS form.
    std::string result;
    size_t start = 0;
    while (start < dir.size()) {
        const size_t slash = dir.find('/', start);
        // Example: "/usr/Long Folder" gives the elements "", "usr" and "Long Folder", hence
        // "/usr/LongFold/"; a trailing slash in the input adds no empty element.
        const std::string element = dir.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        result += DosFileName(element) + "/";
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return result;
}

std::string LongToShortFileName(const std::string& file) {
    if (IsBlank(file)) return {};
    return NormalDir(LongToShortPath(ExtractFilePath(file))) + DosFileName(ExtractFileName(file));
}

}  // namespace sg
