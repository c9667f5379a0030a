/*
 * Splits and rebuilds "/"-separated path texts as plain strings; only GetTempDir and
 * ExpandFileName consult the file system. The extension helpers work on ExtractFileName's result,
 * so a dot in a folder part is never read as an extension, and ChangeFileExt applies that same
 * bound itself through nameStart.
 */
#include "base/files/PathNames.h"

#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace sg {

std::string GetTempDir() {
    const char* env = std::getenv("TMPDIR");
    struct stat st {};
    // TMPDIR counts only when it is absolute and stat (links followed) finds a folder; a relative,
    // missing or non-folder value falls back to "/tmp/".
    if (env && env[0] == '/' && ::stat(env, &st) == 0 && S_ISDIR(st.st_mode)) return NormalDir(env);
    return "/tmp/";
}

std::string NormalDir(std::string_view dir) {
    std::string out(dir);
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}

std::string RemoveBackSlash(std::string_view dir) {
    std::string out(dir);
    // The size check keeps "/" as the root; "a//" loses only one slash and becomes "a/".
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool ValidFileName(std::string_view name) { return !name.empty() && !HasAny(name, "<>\"[]|"); }

bool HasAny(std::string_view text, std::string_view chars) {
    return text.find_first_of(chars) != std::string_view::npos;
}

int CountPathDelims(std::string_view path) { return static_cast<int>(std::count(path.begin(), path.end(), '/')); }

// "//srv/share" has three slashes and passes; "//srv/share/x" has four and fails.
bool IsServerName(std::string_view path) { return path.starts_with("//") && CountPathDelims(path) == 3; }

std::string ExtractFilePath(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view path) {
    const std::string name = ExtractFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    const size_t nameStart = path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1;
    size_t dot = path.rfind('.');
    // For "a.b/c" with ".txt", the last dot at 1 lies before nameStart 4, so dot becomes the size
    // and the result is "a.b/c.txt".
    if (dot == std::string_view::npos || dot < nameStart) dot = path.size();
    return std::string(path.substr(0, dot)) + std::string(ext);
}

bool HasFileExtension(std::string_view path) {
    const std::string ext = ExtractFileExt(path);
    // The size includes the dot, so 2 to 5 means one to four characters after it: ".jp2" passes,
    // ".01" fails for want of a letter, and ". 7" fails on the space.
    if (ext.size() < 2 || ext.size() > 5) return false;
    bool letter = false;
    for (std::size_t i = 1; i < ext.size(); ++i) {
        const char c = ext[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            letter = true;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return letter;
}

std::string ExpandFileName(std::string_view path) {
    if (path.empty() || path.front() == '/') return std::string(path);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    // When the current folder cannot be had, the "./" prefix still keeps a name such as "-x" from
    // starting with "-".
    return error ? "./" + std::string(path) : absolute.string();
}

}  // namespace sg
