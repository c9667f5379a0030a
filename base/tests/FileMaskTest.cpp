/*
 * Checks the file-name mask helpers. Matching ignores case, also for Czech, Cyrillic and Greek
 * letters, and a list of masks is split on semicolons. File names are ordered and compared without
 * regard to case.
 */
#include "base/files/FileMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sg {
namespace {

TEST(FileMask, MatchesLikeADirectorySearchWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // "*.*" matches every name, and "NAME.*" also matches a name with no extension. "?" stands for
    // exactly one character, and an empty mask matches nothing. Bytes that are not UTF-8 are
    // compared as they are.
    const Case cases[] = {
        {"faktura.txt", "*.TXT", true},
        {"FAKTURA.TXT", "*.txt", true},
        {"faktura.txt", "*.PDF", false},
        {"faktura.txt.bak", "*.TXT", false},
        {"účet.txt", "ÚČET.TXT", true},  // Czech letters fold too
        {"ŽLUŤOUČKÝ.prn", "žluť*.PRN", true},
        {"файл.txt", "ФАЙЛ.*", true},        // Cyrillic (866 folders)
        {"αρχείο.txt", "ΑΡΧΕΊΟ.TXT", true},  // Greek with a tonos
        {"abc", "*.*", true},                // "*.*" is every name
        {"abc", "ABC.*", true},              // ".*" also matches no extension
        {"abcd", "ABC.*", false},
        {"a.b.c", "*.C", true},
        {"ab.txt", "?.txt", false},
        {"a.txt", "?.TXT", true},
        {".hidden", "*", true},
        {"\xFF"
         "x.txt",
         "\xFF"
         "X.TXT",
         true},  // not UTF-8: the byte matches itself
        {"\xFE"
         "x.txt",
         "\xFF"
         "X.TXT",
         false},
        {"anything", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " / " << c.mask;
}

TEST(FileMask, ManyStarsDoNotBacktrackWithoutEnd) {
    // Ten stars over 5000 characters: trying every split for each star would take far too many
    // steps, so the test ends in time only if matching does not backtrack that way.
    const std::string name(5000, 'a');
    EXPECT_FALSE(MatchesMask(name, "*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(MatchesMask(name + "b", "*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(FileMask, SeveralMasksSeparatedBySemicolons) {
    // Blanks around each mask are trimmed and empty items are dropped.
    EXPECT_EQ(SplitMasks(" *.TXT ; *.PRN;;"), (std::vector<std::string>{"*.TXT", "*.PRN"}));
    EXPECT_TRUE(MatchesAnyMask("tisk.prn", "*.TXT; *.PRN"));
    EXPECT_FALSE(MatchesAnyMask("tisk.pdf", "*.TXT; *.PRN"));
    // A list holding only blanks and separators yields no mask, so it matches no name.
    EXPECT_FALSE(MatchesAnyMask("tisk.pdf", " ; "));
}

TEST(FileMask, ListingOrderIgnoresCaseAndIsTotal) {
    std::vector<std::string> names = {"b.txt", "č.txt", "a.txt", "B.TXT", "c.txt", "A.txt", "ch.txt"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareFileNames(a, b) < 0; });
    // Case is ignored first. On a tie the uppercase name comes first (A.txt before a.txt), so no
    // two different names compare equal. "ch" follows "c", and "č" follows both.
    EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "a.txt", "B.TXT", "b.txt", "c.txt", "ch.txt", "č.txt"}));
    EXPECT_EQ(CompareFileNames("x", "x"), 0);
    // Two names that differ only in case count as the same file.
    EXPECT_TRUE(SameFileName("SPOOLGATE.INI", "Spoolgate.ini"));
    EXPECT_FALSE(SameFileName("a", "b"));
}

}  // namespace
}  // namespace sg
