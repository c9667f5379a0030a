/*
 * Works out the folder a signed PDF goes to and where the signature sits on the page. CombinePath
 * puts a file's name into a folder, which is taken relative to the file's own folder unless it is
 * absolute. SignedFileName uses "podepsane" when the folder is blank. SignsIntoItself builds a
 * target from that path and compares it with the source folder.
 */
#include "engine/delivery/SigningPlacement.h"

#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace sg {

namespace {

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Strips only spaces, not tabs; text of nothing but spaces gives an empty string.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool IsRootDirectory(const std::string& path) {
    const std::string p = Slashes(path);
    return (!p.empty() && p[0] == '/') || p.find(":/") != std::string::npos;
}

std::string CombinePath(const std::string& fileName, std::string folder) {
    folder = Slashes(Trim(folder));
    const std::string file = Slashes(fileName);
    const std::size_t cut = file.rfind('/');
    const std::string name = cut == std::string::npos ? file : file.substr(cut + 1);
    const std::string own = cut == std::string::npos ? std::string() : file.substr(0, cut + 1);
    // An absolute folder ignores the file's own folder entirely.
    if (IsRootDirectory(folder)) return WithSlash(folder) + name;
    if (folder.rfind("../", 0) != 0) return own + WithSlash(folder) + name;
    std::string base = own.empty() ? own : own.substr(0, own.size() - 1);
    // Each leading "../" drops one folder from base, e.g. "C:/a/b/f.pdf" with "../../out" leaves
    // base "C:" and folder "out".
    while (folder.rfind("../", 0) == 0 && base.find('/') != std::string::npos) {
        folder.erase(0, 3);
        base.erase(base.rfind('/'));
    }
    // A drive-only base such as "C:" gets its slash back here, giving "C:/out/f.pdf".
    if (base.empty() || base.back() == ':') base += '/';
    return WithSlash(base) + WithSlash(folder) + name;
}

std::string SignedFileName(const std::string& fileName, const std::string& folder) {
    return CombinePath(fileName, STrim(folder).empty() ? Utf8ToAnsi("podepsane") : folder);
}

bool SignsIntoItself(const std::string& folder, const std::string& directoryAfterSign) {
    const std::string own = WithSlash(Slashes(Trim(folder)));
    if (own.empty()) return false;
    // The "x" stands in for a file inside the folder, so that only the target folder, cut after
    // its last "/", is compared.
    const std::string signedName = SignedFileName(own + "x", directoryAfterSign);
    const std::string target = AnsiToUtf8(signedName.substr(0, signedName.rfind('/') + 1));
    struct stat a {
    }, b{};
    // stat follows links, so a folder reached through a link matches by device and inode.
    if (::stat(AnsiToUtf8(own).c_str(), &a) == 0 && ::stat(target.c_str(), &b) == 0) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
    // Not both there yet: the same folder only when the names say so.
    return std::filesystem::path(AnsiToUtf8(own)).lexically_normal() ==
           std::filesystem::path(target).lexically_normal();
}

void ApplySignPositionPreset(const TSigningRec& setting, int& x, int& y) {
    // Any non-negative coordinate counts as a position given explicitly, and no preset is applied.
    if (x >= 0 || y >= 0) return;
    switch (setting.SignPosition) {
    case 1:
        x = 95, y = 95;
        break;
    case 2:
        x = 5, y = 5;
        break;
    case 3:
        x = 5, y = 95;
        break;
    case 4:
        // nearbyint rounds in the current rounding mode, by default halves to even, so 2.5 becomes
        // 2.
        x = static_cast<int>(std::nearbyint(setting.LeftMargin));
        y = static_cast<int>(std::nearbyint(setting.BottomMargin));
        break;
    default:
        break;
    }
}

}  // namespace sg
