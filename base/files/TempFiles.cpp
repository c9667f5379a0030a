#include "base/files/TempFiles.h"

#include "base/files/FileErrors.h"
#include "base/files/PathNames.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace sg {
namespace {

constexpr unsigned kLastCounter = 0xFFFF;

std::string Hex(unsigned n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", n);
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
    if (errno == EEXIST) return false;
    throw detail::FileError("Nelze vytvořit soubor [%s]", path, errno);
}

}  // namespace

std::string GetTempFileName(const std::string& dir, std::string_view prefix, std::string_view ext) {
    const std::string folder = NormalDir(dir);
    const std::string head = folder + std::string(prefix.substr(0, 3));
    std::string tail;
    if (!ext.empty()) tail = ext.front() == '.' ? std::string(ext) : "." + std::string(ext);
    for (unsigned counter = 1; counter <= kLastCounter; ++counter) {
        std::string name = head + Hex(counter) + tail;
        if (CreateNew(name, 0600)) return name;
    }
    throw detail::FileError("Ve složce [%s] není volný název dočasného souboru", folder);
}

std::string GetUniqueFileNameInDir(const std::string& dir, std::string_view stem, std::string_view suffix) {
    const std::string folder = NormalDir(dir);
    for (unsigned counter = 0; counter <= kLastCounter; ++counter) {
        std::string name = std::string(stem) + Hex(counter) + std::string(suffix);
        if (CreateNew(folder + name, 0666)) return name;
    }
    throw detail::FileError("Ve složce [%s] není volný název souboru", folder);
}

}  // namespace sg
