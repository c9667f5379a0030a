/*
 * Rewrites a file in place so that its owner, group and mode stay, and tells whether a replacement
 * file could keep them instead. WriteInPlace reads the whole file and pads the new text with
 * blanks to the old length. It finds the span from the first to the last difference and writes
 * only that span with one pwrite. It then truncates the blanks and syncs.
 */
#include "base/files/InPlaceFile.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/files/FileErrors.h"
#include "base/files/UniqueFd.h"
#include "base/text/Ansi.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace sg {
namespace {

bool InOurGroups(gid_t gid) {
    if (gid == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    // got, not count, bounds the search; a failing second call (-1) answers false.
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

[[noreturn]] void Fail(const std::filesystem::path& file, int error) {
    throw detail::FileError("Soubor [%s] nelze uložit", file.string(), error);
}

}  // namespace

bool ReplacementKeepsOwner(const struct stat& st) {
    // A file we create is owned by us, and a non-root owner may only give it one of its own
    // groups, so both must already match.
    return ::geteuid() == 0 || (st.st_uid == ::geteuid() && InOurGroups(st.st_gid));
}

void WriteInPlace(const std::filesystem::path& file, std::string_view text) {
    detail::UniqueFd fd;
    do fd.Reset(::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    while (!fd.Valid() && errno == EINTR);
    if (!fd.Valid()) Fail(file, errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) Fail(file, errno);
    if (!S_ISREG(st.st_mode)) Fail(file, EINVAL);
    std::string old;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(file, errno);
        if (n == 0) break;
        old.append(buffer, static_cast<std::size_t>(n));
    }
    // What the file holds from the first difference on, padded to the old length.
    std::string padded(text);
    if (padded.size() < old.size()) padded.append(old.size() - padded.size(), ' ');
    // Example: old "abcdef", text "abX": padded is "abX   " and from is 2; the sizes match and the
    // last bytes differ, so to stays 6 and "X   " goes at offset 2.
    const std::size_t from = static_cast<std::size_t>(
        std::mismatch(padded.begin(), padded.end(), old.begin(), old.end()).first - padded.begin());
    // Up to the last difference; a longer text moves everything after the first.
    std::size_t to = padded.size();
    if (to == old.size()) {
        while (to > from && padded[to - 1] == old[to - 1]) --to;
    }
    if (from < to) {
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        const std::size_t page = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
        // With 4096-byte pages, a change from 4090 to 4100 spans pages 0 and 1 and is refused
        // before anything is written.
        if (from / page != (to - 1) / page) {
            throw IoError(Format(Utf8ToAnsi("Soubor [%s] patří jinému uživateli a tuto změnu do něj nelze zapsat "
                                            "najednou; zůstává, jak byl.")
                                     .c_str(),
                                 Utf8ToAnsi(file.string())),
                          file.string());
        }
        ssize_t n;
        do n = ::pwrite(fd.Get(), padded.data() + from, to - from, static_cast<off_t>(from));
        while (n < 0 && errno == EINTR);
        if (n < 0) Fail(file, errno);
        // back covers only the written bytes that lay within the old contents; bytes past the old
        // end are cut off by ftruncate.
        if (static_cast<std::size_t>(n) != to - from) {
            // Cut short (a file-size limit): what went in goes back to what it was.
            const std::size_t back = std::min(static_cast<std::size_t>(n), old.size() > from ? old.size() - from : 0);
            (void)::pwrite(fd.Get(), old.data() + from, back, static_cast<off_t>(from));
            (void)::ftruncate(fd.Get(), static_cast<off_t>(old.size()));
            Fail(file, EFBIG);
        }
    }
    // The blanks go once the text is there; should that fail, they still read back as nothing.
    if (text.size() < old.size()) (void)::ftruncate(fd.Get(), static_cast<off_t>(text.size()));
    // The change reaches the device before returning; a sync failure is raised as IoError.
    if (::fdatasync(fd.Get()) != 0) Fail(file, errno);
}

}  // namespace sg
