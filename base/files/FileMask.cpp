/*
 * Matches file names against DOS-style masks and orders names, all on case-folded character
 * sequences. Each name or mask is decoded from UTF-8 into units, with invalid bytes kept apart as
 * raw units, and every unit is folded to lower case. Glob then matches a folded name against a
 * folded mask, backtracking only to the last star. MatchesMask adds the Windows rules for "*.*"
 * and a trailing ".*". CompareFileNames orders by the folded sequences and falls back to raw bytes
 * for ties.
 */
#include "base/files/FileMask.h"

#include "base/text/GStrUtils.h"

#include <algorithm>

namespace sg {
namespace {

// A character of a file name: a code point, or a byte that is not part of valid UTF-8 (kept apart
// from every code point by an offset above the Unicode range).
using Unit = char32_t;
constexpr Unit kRawByte = 0x110000;

std::vector<Unit> Decode(std::string_view s) {
    std::vector<Unit> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = 0;
        Unit cp = 0;
        // The lead byte fixes the length. 0x80 to 0xC1 and 0xF5 and above are never valid lead
        // bytes, so they leave len at 0 and fail.
        if (b < 0x80) {
            len = 1;
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07u;
        }
        // A sequence cut off by the end of the string fails.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and values past the Unicode range are not UTF-8.
        if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        // Only the first byte of a failed sequence becomes a raw unit, and decoding resumes at the
        // next byte. Example: bytes C3 41 give raw C3 and then 'A'.
        if (!ok) {
            out.push_back(kRawByte + b);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// Lower case of the letters that occur in the code pages the system knows: Latin-1, Latin
// Extended-A, Greek and Cyrillic. Other characters stay as they are.
Unit Fold(Unit c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    // Latin-1 capitals are 0x20 below their small letters; 0xD7, the multiplication sign, is not a
    // letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        // These have no simple small-letter partner inside this block and stay as they are.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if (c == 0x178) return 0xFF;
        // Latin Extended-A alternates capital and small letters. In most of it the capital has an
        // even code; in these two runs it has an odd one. Example: 0x10C gives 0x10D, and 0x139
        // gives 0x13A.
        const bool upperIsOdd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        const bool isUpper = upperIsOdd ? (c & 1u) : !(c & 1u);
        return isUpper ? c + 1 : c;
    }
    // 0x3A2 is skipped because it is not assigned.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

std::vector<Unit> Folded(std::string_view s) {
    std::vector<Unit> units = Decode(s);
    for (Unit& u : units) u = Fold(u);
    return units;
}

// Glob match with one remembered star: linear backtracking, no recursion.
bool Glob(const std::vector<Unit>& name, const std::vector<Unit>& mask) {
    // starMask is the last star seen and starName the name position it was tried at. On a
    // mismatch, that star swallows one more character and matching resumes after it. Example: "ab"
    // against "*b": the star first takes nothing, 'b' fails against 'a', the star takes 'a', and
    // then 'b' matches.
    size_t n = 0, m = 0;
    size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
    // An empty mask matches nothing, not even an empty name.
    if (mask.empty()) return false;
    if (mask == "*.*") return true;
    const std::vector<Unit> folded = Folded(name);
    if (Glob(folded, Folded(mask))) return true;
    // Tried only for names without any dot, so "A.*" also matches "a" through the mask "A".
    if (mask.size() > 2 && mask.ends_with(".*") && name.find('.') == std::string_view::npos)
        return Glob(folded, Folded(mask.substr(0, mask.size() - 2)));
    return false;
}

std::vector<std::string> SplitMasks(std::string_view masks) {
    std::vector<std::string> out;
    while (true) {
        const size_t semi = masks.find(';');
        // substr with npos takes the rest, so the last mask needs no ";" after it. Example: "
        // *.txt ; ;a* " gives "*.txt" and "a*".
        std::string one = STrim(masks.substr(0, semi));
        if (!one.empty()) out.push_back(std::move(one));
        if (semi == std::string_view::npos) break;
        masks.remove_prefix(semi + 1);
    }
    return out;
}

bool MatchesAnyMask(std::string_view name, std::string_view masks) {
    for (const std::string& mask : SplitMasks(masks))
        if (MatchesMask(name, mask)) return true;
    return false;
}

int CompareFileNames(std::string_view a, std::string_view b) {
    const std::vector<Unit> fa = Folded(a), fb = Folded(b);
    // Folded order decides first, so "b" comes after "A". Only names equal when folded fall back
    // to the bytes, so "A" comes before "a" because 0x41 is less than 0x61.
    if (std::lexicographical_compare(fa.begin(), fa.end(), fb.begin(), fb.end())) return -1;
    if (std::lexicographical_compare(fb.begin(), fb.end(), fa.begin(), fa.end())) return 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// A raw byte equals only the same raw byte, since the offset lifts it past every code point.
bool SameFileName(std::string_view a, std::string_view b) { return Folded(a) == Folded(b); }

}  // namespace sg
