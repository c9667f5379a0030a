/*
 * Builds the names of finished PDFs. It formats date and time patterns in local time with the
 * system's separators, gives names a ".PDF" extension, and keeps names taken from print data
 * inside the PDF folder. The functions share no state and can be called in any order.
 */
#include "engine/delivery/PdfFileNames.h"

#include "base/files/PathNames.h"
#include "base/text/GStrUtils.h"
#include "base/text/TFormatSettings.h"

#include <cstdio>
#include <ctime>
#include <vector>

namespace sg {

namespace {

// Pads with zeros to at least the given width and never cuts: Number(7, 2) gives "07",
// Number(2024, 2) gives "2024".
std::string Number(long value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*ld", digits, value);
    return text;
}

// Lowers ASCII letters only, so pattern letters match in either case and bytes above 0x7F stay as
// they are.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string FormatDateTimePattern(std::string_view pattern, std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // Only the milliseconds within the current second, 0 to 999.
    const long millis = static_cast<long>(duration_cast<milliseconds>(when.time_since_epoch()).count() % 1000);
    const TFormatSettings& conventions = FormatSettings();

    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // Quoted text is copied without its quotes. An unclosed quote copies the rest of the
        // pattern, and i then runs past the end, which ends the loop.
        if (c == '"' || c == '\'') {
            const size_t end = pattern.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        const char letter = Lower(c);
        // A run of one letter in either case is one token: "yyyymmdd" on 5 March 2024 gives
        // "20240305", and "d" on that day gives "5".
        size_t count = 1;
        while (i + count < pattern.size() && Lower(pattern[i + count]) == letter) ++count;
        switch (letter) {
        case 'y':
            // One or two y's give the last two digits of the year; three or more give all four.
            out += count <= 2 ? Number((local.tm_year + 1900) % 100, 2) : Number(local.tm_year + 1900, 4);
            break;
        case 'm':
            out += Number(local.tm_mon + 1, count >= 2 ? 2 : 1);
            break;
        case 'd':
            out += Number(local.tm_mday, count >= 2 ? 2 : 1);
            break;
        case 'h':
            out += Number(local.tm_hour, count >= 2 ? 2 : 1);
            break;
        case 'n':
            out += Number(local.tm_min, count >= 2 ? 2 : 1);
            break;
        case 's':
            out += Number(local.tm_sec, count >= 2 ? 2 : 1);
            break;
        case 'z':
            // Only three or more z's pad to three digits: 45 ms gives "045", while z or zz gives
            // "45".
            out += Number(millis, count >= 3 ? 3 : 1);
            break;
        case '/':
            out.append(count, conventions.DateSeparator);
            break;
        case ':':
            out.append(count, conventions.TimeSeparator);
            break;
        default:
            // Any other run is copied in its own case.
            out.append(count, c);
            break;
        }
        i += count;
    }
    return out;
}

std::string WithPdfExtension(std::string_view name) {
    if (name.empty()) return {};
    return HasFileExtension(name) ? ChangeFileExt(name, ".PDF") : std::string(name) + ".PDF";
}

std::string ConfinedDataName(std::string_view name) {
    std::string path;
    for (const char c : name) {
        // A NUL would end the name where the file system reads it, and no control byte belongs in
        // a name a user can read or type.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) continue;
        // Turns "OUT\A.PDF" into "OUT/A.PDF", so DOS paths split like the others.
        path += c == '\\' ? '/' : c;
    }
    // A drive ("C:x", "C:\x") is a place of its own, like an absolute name: only the file stays.
    const char letter = path.empty() ? '\0' : static_cast<char>(path[0] | 0x20);
    const bool drive = path.size() >= 2 && path[1] == ':' && letter >= 'a' && letter <= 'z';
    if (drive) path.erase(0, 2);
    const std::string file = ExtractFileName(path);
    // A last part of "", "." or ".." gives an empty name.
    if (file.find_first_not_of('.') == std::string::npos) return {};  // names no file
    const std::string folder = ExtractFilePath(path);
    if (folder.empty()) return file;
    if (drive || folder.front() == '/' || folder.find(':') != std::string::npos) return file;
    std::string kept;
    size_t start = 0;
    // Walks the folder part by part. Empty parts and "." parts are dropped, so "OUT//./SUB/A.PDF"
    // gives "OUT/SUB/A.PDF". Any ".." drops the whole folder: "A/../B.PDF" gives "B.PDF".
    while (start < folder.size()) {
        const size_t end = folder.find('/', start);
        const std::string_view part = std::string_view(folder).substr(start, end - start);
        start = end + 1;
        if (part == "..") return file;
        if (!part.empty() && part != ".") kept.append(part).append("/");
    }
    return kept + file;
}

// Any of the three characters counts, so "A:B.PDF" counts as a path as well.
bool IncludePath(std::string_view fileName) { return fileName.find_first_of("/\\:") != std::string_view::npos; }

}  // namespace sg
