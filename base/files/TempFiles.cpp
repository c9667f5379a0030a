/*
 * Claims a file name in a folder that no other file holds by creating the file under it, so the
 * name is taken before it is returned. GetTempFileName tries counted names in turn and leaves an
 * empty file of mode 0600 under the first free one. GetUniqueFileNameInDir opens the folder and
 * passes it to ClaimUniqueFileName, which hands its name scheme to ClaimFirstFreeName.
 */
#include "base/files/TempFiles.h"

#include "base/UniqueFd.h"
#include "base/files/FileErrors.h"
#include "base/files/PathNames.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace sg {
namespace {

constexpr unsigned kLastCounter = 0xFFFF;

std::string Hex(std::uint64_t n) {
    char buffer[24];
    // Uppercase hexadecimal without padding: 26 becomes "1A".
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(n));
    return buffer;
}

// Creates the file when the name is free. True when created, false when the name is taken;
// IoError for every other failure (missing folder, no rights, full disk).
bool CreateNew(const std::string& path, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // A taken name only moves the caller on to the next counter; any other errno ends the search
    // at once with IoError.
    if (errno == EEXIST) return false;
    throw detail::FileError("Nelze vytvořit soubor [%s]", path, errno);
}

}  // namespace

std::string GetTempFileName(const std::string& dir, std::string_view prefix, std::string_view ext) {
    const std::string folder = NormalDir(dir);
    // Only the first three characters of prefix count: prefix "spool", ext "pdf" and counter 26
    // give folder + "spo1A.pdf".
    const std::string head = folder + std::string(prefix.substr(0, 3));
    std::string tail;
    // An extension gets its dot when it lacks one, so "pdf" and ".pdf" give the same name.
    if (!ext.empty()) tail = ext.front() == '.' ? std::string(ext) : "." + std::string(ext);
    for (unsigned counter = 1; counter <= kLastCounter; ++counter) {
        std::string name = head + Hex(counter) + tail;
        if (CreateNew(name, 0600)) return name;
    }
    // Reached once every name from counter 1 to FFFF is taken.
    throw detail::FileError("Ve složce [%s] není volný název dočasného souboru", folder);
}

std::string GetUniqueFileNameInDir(const std::string& dir, std::string_view stem, std::string_view suffix) {
    const std::string folder = NormalDir(dir);
    const detail::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) throw detail::FileError("Nelze vytvořit soubor ve složce [%s]", folder, errno);
    if (const std::optional<TClaimedName> claim = ClaimUniqueFileName(fd.Get(), folder, stem, suffix))
        return claim->Name;
    throw detail::FileError("Ve složce [%s] není volný název souboru", folder);
}

std::optional<TClaimedName> ClaimUniqueFileName(int folder, const std::string& folderName, std::string_view stem,
                                                std::string_view suffix) {
    const auto nameOf = [&](std::uint64_t counter) { return std::string(stem) + Hex(counter) + std::string(suffix); };
    return ClaimFirstFreeName(folder, folderName, nameOf, 0666);
}

}  // namespace sg
