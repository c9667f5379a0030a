/*
 * Converts between font character set numbers and Windows code pages by scanning one table of
 * pairs in either direction.
 */
#include "engine/CharsetCodePage.h"

#include <array>

namespace sg {
namespace {

struct CharsetPair {
    int charset;
    int codePage;
};

// Three character sets share code page 0, so the reverse search for 0 has several matches; the
// last of them decides.
constexpr std::array<CharsetPair, 16> kPairs = {{
    {0, 1252},
    {1, 0},
    {2, 0},
    {128, 932},
    {129, 949},
    {134, 936},
    {136, 950},
    {161, 1253},
    {162, 1254},
    {177, 1255},
    {178, 1256},
    {186, 1257},
    {204, 1251},
    {222, 874},
    {238, 1250},
    {255, 0},
}};

}  // namespace

int GetWindowsCodePageFromFontCodePage(int charset) {
    int result = -1;
    // The scan does not stop at a match; running to the end is what makes the last pair win.
    for (const CharsetPair& p : kPairs)
        if (p.charset == charset) result = p.codePage;
    return result;
}

int GetFontCharsetFromWindowsCodePage(int codePage) {
    int result = -1;
    for (const CharsetPair& p : kPairs)
        if (p.codePage == codePage) result = p.charset;
    return result;
}

}  // namespace sg
