/*
 * Parses the update server's version file line by line. A COMMENT…ENDCOMMENT block is copied
 * verbatim into History. Every other line is split at its first "=" into a trimmed key and value,
 * and only the first Verze line and the first UpdFileSize line count. The helpers trim blanks,
 * compare ASCII letters without regard to case and test for digits only. IsVersionText screens the
 * Verze value before it is kept, so a malformed one leaves Version empty.
 */
#include "monitor/TVersionInfo.h"

#include <algorithm>

namespace sg {
namespace {

// '\0' counts as blank, so stray NUL bytes around a key or value are trimmed too.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\0'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Only ASCII a–z are folded to upper case by subtracting 32; bytes of the
               // Windows-1250 upper half must match exactly.
               return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
           });
}

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool IsVersionText(std::string_view text) {
    int parts = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        // The digit and length tests run before the count, so "1.2.3.4.5" fails on its fifth part.
        // An empty part, as in "2..1" or a trailing dot, fails AllDigits.
        if (!AllDigits(part) || part.size() > 6 || ++parts > 4) return false;
        if (dot == std::string_view::npos) return true;
        text.remove_prefix(dot + 1);
    }
}

TVersionInfo TVersionInfo::Parse(std::string_view text) {
    TVersionInfo info;
    bool versionSeen = false, sizeSeen = false, inComment = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without LF empties text and ends the loop; otherwise end + 1 drops the LF
        // itself.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (inComment) {
            // Trimming before the comparison also accepts "  endcomment " as the end marker.
            if (SameKey(Trim(line), "ENDCOMMENT")) {
                inComment = false;
            } else {
                info.History.append(line).append("\r\n");
            }
            continue;
        }
        if (SameKey(Trim(line), "COMMENT")) {
            inComment = true;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        // The flag is set even when the value is rejected, so a later valid Verze line cannot
        // replace a bad first one.
        if (SameKey(key, "Verze") && !versionSeen) {
            versionSeen = true;
            if (IsVersionText(value)) info.Version = value;
        } else if (SameKey(key, "UpdFileSize") && !sizeSeen) {
            sizeSeen = true;
            // At most 12 digits: no update file comes near a terabyte.
            if (AllDigits(value) && value.size() <= 12) info.UpdFileSize = std::stoll(std::string(value));
        }
    }
    return info;
}

}  // namespace sg
