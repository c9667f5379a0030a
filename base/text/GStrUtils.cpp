/*
 * Implements the 1-based text helpers over string_view, and each returns a new string. Clamp
 * bounds a count, Index turns a position into an index and Position turns an index back, so
 * negative counts and out-of-range positions give empty or unchanged results instead of exceptions
 * from substr. All word and field extraction rests on SWordPosition.
 */
#include "base/text/GStrUtils.h"

#include "base/text/CharTypes.h"
#include "base/text/TFormatSettings.h"

#include <algorithm>

namespace sg {
namespace {

// The unsigned comparison counts the blank and every control byte, while bytes above 0x7F, such as
// accented letters, do not count.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// A count or length clamped to [0, limit].
size_t Clamp(int n, size_t limit) {
    if (n <= 0) return 0;
    return std::min(static_cast<size_t>(n), limit);
}

// A 1-based position turned into a 0-based index (positions below 1 count as 1).
size_t Index(int pos) { return pos < 1 ? 0 : static_cast<size_t>(pos - 1); }

int Position(size_t index) { return static_cast<int>(index + 1); }

std::string Map(std::string_view s, char (*convert)(char)) {
    std::string out(s);
    for (char& c : out) c = convert(c);
    return out;
}

}  // namespace

bool SEmpty(std::string_view s) { return std::all_of(s.begin(), s.end(), IsBlankOrControl); }

std::string STrim(std::string_view s) {
    size_t begin = 0, end = s.size();
    while (begin < end && IsBlankOrControl(s[begin])) ++begin;
    while (end > begin && IsBlankOrControl(s[end - 1])) --end;
    return std::string(s.substr(begin, end - begin));
}

std::string SRTrim(std::string_view s) {
    size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    return std::string(s.substr(0, end));
}

std::string SLeft(std::string_view s, int n) { return std::string(s.substr(0, Clamp(n, s.size()))); }

std::string SRight(std::string_view s, int n) {
    size_t count = Clamp(n, s.size());
    // count is at most the size, so the start never underflows; SRight("abc", 5) gives "abc".
    return std::string(s.substr(s.size() - count));
}

std::string SSubstr(std::string_view s, int from, int n) {
    size_t start = Index(from);
    // A start at or past the end returns empty, because substr throws for a start beyond the size;
    // SSubstr("abc", 2, 5) gives "bc".
    if (start >= s.size()) return {};
    return std::string(s.substr(start, Clamp(n, s.size() - start)));
}

std::string SSubstr(std::string_view s, int from) {
    size_t start = Index(from);
    if (start >= s.size()) return {};
    return std::string(s.substr(start));
}

std::string SStuff(std::string_view s, int pos, int n, std::string_view insert) {
    size_t start = Index(pos);
    // A position just past the end also leaves s unchanged, so insert cannot append;
    // SStuff("abcd", 2, 2, "X") gives "aXd".
    if (start >= s.size()) return std::string(s);
    std::string out(s.substr(0, start));
    out += insert;
    out += s.substr(start + Clamp(n, s.size() - start));
    return out;
}

std::string SStrTran(std::string_view s, std::string_view oldText, std::string_view newText) {
    // Without this check, find would match the empty text at the same position on every pass, and
    // the loop would never advance.
    if (oldText.empty()) return std::string(s);
    std::string out;
    size_t at = 0;
    // The search resumes after the end of each hit, so replacements never overlap: SStrTran("aaa",
    // "aa", "b") gives "ba".
    for (size_t hit; (hit = s.find(oldText, at)) != std::string_view::npos; at = hit + oldText.size()) {
        out += s.substr(at, hit - at);
        out += newText;
    }
    out += s.substr(at);
    return out;
}

int SAt(std::string_view sub, std::string_view s) { return SAt(sub, s, 1, 1); }

int SAt(std::string_view sub, std::string_view s, int n) { return SAt(sub, s, n, 1); }

int SAt(std::string_view sub, std::string_view s, int n, int from) {
    if (sub.empty() || n < 1) return 0;
    size_t at = Index(from);
    // The next search starts one past the previous hit, so SAt("aa", "aaa", 2) finds the hits at 1
    // and 2 and returns 2.
    for (int k = 1; at <= s.size(); ++k) {
        size_t hit = s.find(sub, at);
        if (hit == std::string_view::npos) return 0;
        if (k == n) return Position(hit);
        at = hit + 1;
    }
    return 0;
}

int SAtRight(std::string_view sub, std::string_view s) {
    if (sub.empty()) return 0;
    size_t hit = s.rfind(sub);
    return hit == std::string_view::npos ? 0 : Position(hit);
}

bool SPartComp(std::string_view a, std::string_view b) { return b.starts_with(a); }

std::string SReplicate(char c, int n) { return std::string(n > 0 ? static_cast<size_t>(n) : 0, c); }

std::string SPadL(std::string_view s, int width, char c) {
    if (width <= 0 || s.size() >= static_cast<size_t>(width)) return std::string(s);
    return std::string(static_cast<size_t>(width) - s.size(), c) + std::string(s);
}

std::string SUpper(std::string_view s) { return Map(s, CharUpper); }
std::string SUpperCase(std::string_view s) { return Map(s, CharUpper); }
std::string SLower(std::string_view s) { return Map(s, CharLower); }

std::string ConvDelimit(std::string_view s) {
    char separator = FormatSettings().DecimalSeparator;
    std::string out(s);
    if (separator == '.')
        std::replace(out.begin(), out.end(), ',', '.');
    else
        std::replace(out.begin(), out.end(), '.', separator);
    return out;
}

std::string StrBrace(std::string_view s) { return "[" + std::string(s) + "]"; }

std::string SRemoveBrackets(std::string_view s) {
    std::string trimmed = STrim(s);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']')
        return STrim(std::string_view(trimmed).substr(1, trimmed.size() - 2));
    return std::string(s);
}

std::string RemoveDiacritics(std::string_view s) { return Map(s, CharToAscii); }

int SWordPosition(int n, std::string_view s, const TCharSet& delimiters, bool oneDelimiter, bool firstAtStart) {
    size_t p = 0;
    int k = 0;
    auto isDelimiter = [&](size_t i) { return delimiters.Contains(s[i]); };
    while (p < s.size() && k != n) {
        // With firstAtStart, nothing is skipped before the first word, so for "#a" field 1 starts
        // at position 1 on the "#" and is empty.
        if (!(firstAtStart && k == 0)) {
            if (oneDelimiter) {
                // Only one delimiter is consumed here, so "a##b" has an empty field 2 that starts
                // at the second "#", position 3.
                if (isDelimiter(p)) ++p;
            } else {
                while (p < s.size() && isDelimiter(p)) ++p;
            }
        }
        if (p < s.size()) {
            ++k;
            if (k == n) return Position(p);
        }
        while (p < s.size() && !isDelimiter(p)) ++p;
    }
    return 0;
}

std::string SExtractWord(int n, std::string_view s, const TCharSet& delimiters, bool oneDelimiter, bool firstAtStart) {
    int pos = SWordPosition(n, s, delimiters, oneDelimiter, firstAtStart);
    if (pos == 0) return {};
    size_t begin = Index(pos), end = begin;
    while (end < s.size() && !delimiters.Contains(s[end])) ++end;
    return std::string(s.substr(begin, end - begin));
}

std::string ExtractSubstr(std::string_view s, int& pos, const TCharSet& delimiters) {
    size_t begin = std::min(Index(pos), s.size()), end = begin;
    while (end < s.size() && !delimiters.Contains(s[end])) ++end;
    // For "ab,c" from position 1, the result is "ab" and pos becomes 4, just after the comma; with
    // no delimiter, pos becomes the size + 1.
    pos = Position(end < s.size() ? end + 1 : s.size());
    return std::string(s.substr(begin, end - begin));
}

std::vector<std::string> StringsToList(std::string_view s, const TCharSet& delimiters) {
    std::vector<std::string> list;
    // The loop ends at the first n without a start; ",a" gives ["a"] because its leading comma is
    // skipped, while ",,a" breaks at its empty field 1 and gives [",,a"].
    for (int n = 1; SWordPosition(n, s, delimiters, true, false) != 0; ++n) {
        std::string field = SExtractWord(n, s, delimiters, true, false);
        if (!field.empty())
            list.push_back(std::move(field));
        else if (n == 1)
            break;
    }
    // This is also reached for an empty s, whose only item is then the empty text.
    if (list.empty()) list.emplace_back(s);
    return list;
}

std::string Sloz(std::string_view a, std::string_view b, std::string_view sep) {
    std::string first = STrim(a), second = STrim(b);
    if (first.empty()) return second.empty() ? first : second;
    if (second.empty()) return first;
    // Sloz(" a ", "b", ", ") gives "a, b"; an empty or blank sep becomes one blank.
    return first + (SEmpty(sep) ? std::string(" ") : std::string(sep)) + second;
}

std::string SSlozTxt(std::string_view a, std::string_view b, std::string_view c, std::string_view sep) {
    return Sloz(Sloz(a, b, sep), c, sep);
}

std::string SlozTxtWithDelimiter(std::string_view a, std::string_view b, std::string_view delimiter) {
    std::string out(a);
    // Blankness is tested on the untrimmed parts, and both are appended as they are.
    if (!SEmpty(a) && !SEmpty(b)) out += delimiter;
    out += b;
    return out;
}

}  // namespace sg
