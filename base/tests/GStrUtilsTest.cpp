/*
 * Checks the string helpers against fixed expectations: trimming and emptiness, clamped slicing
 * and padding, search and replacement, Windows-1250 case mapping and diacritic removal,
 * decimal-separator conversion, brackets, joining, and word and field extraction. Each test calls
 * the helpers directly with literal inputs, and accented texts first go through A so the helpers
 * see one byte per letter. Only the ConvDelimit test touches shared state, the global
 * FormatSettings, and it writes the saved copy back at the end so the other tests run with the
 * setting they started with.
 */
#include "base/text/GStrUtils.h"

#include "base/text/Ansi.h"
#include "base/text/TFormatSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sg {
namespace {

// Turns UTF-8 literals into the single-byte ANSI text the helpers work on, so each accented letter
// is one byte, as the case and diacritic tests need.
std::string A(std::string_view utf8) { return Utf8ToAnsi(utf8); }

TEST(GStrUtils, TrimAndEmptyTreatControlsAsBlanks) {
    EXPECT_TRUE(SEmpty(""));
    // A control byte such as \x01 counts as a blank just like whitespace, so this text is empty.
    EXPECT_TRUE(SEmpty(" \t\r\n\x01"));
    EXPECT_FALSE(SEmpty(" x "));
    EXPECT_FALSE(SEmpty("\xA0"));  // a no-break space is a character of its own
    EXPECT_EQ(STrim("\t a b \r\n"), "a b");
    EXPECT_EQ(STrim(" \x01 "), "");
    EXPECT_EQ(SRTrim(" a \t "), " a \t");  // blanks only, and only at the right
}

TEST(GStrUtils, PiecesStayWithinTheText) {
    EXPECT_EQ(SLeft("abc", 2), "ab");
    EXPECT_EQ(SLeft("abc", 0), "");
    // A negative count acts like zero instead of counting from the end, and a count past the
    // length takes the whole text.
    EXPECT_EQ(SLeft("abc", -1), "");
    EXPECT_EQ(SLeft("abc", 9), "abc");
    EXPECT_EQ(SRight("abc", 2), "bc");
    EXPECT_EQ(SRight("abc", 5), "abc");
    EXPECT_EQ(SRight("abc", -2), "");
    // Positions are one-based: 2 starts at the second character, so "abc" gives "bc".
    EXPECT_EQ(SSubstr("abc", 2), "bc");
    EXPECT_EQ(SSubstr("abc", 2, 1), "b");
    EXPECT_EQ(SSubstr("abc", 2, -1), "");
    EXPECT_EQ(SSubstr("abc", 0, 2), "ab");
    // A length running past the end is clamped: from position 3, nine characters leave only "c"; a
    // start past the end gives an empty result rather than an error.
    EXPECT_EQ(SSubstr("abc", 3, 9), "c");
    EXPECT_EQ(SSubstr("abc", 4), "");
    EXPECT_EQ(SSubstr("abc", 99, 2), "");
    // SStuff replaces the given count of characters at a one-based position: at 2 with count 1 the
    // "b" becomes "XY", count 0 inserts, and a count past the end cuts the tail.
    EXPECT_EQ(SStuff("abc", 2, 1, "XY"), "aXYc");
    EXPECT_EQ(SStuff("abc", 2, 0, "X"), "aXbc");
    EXPECT_EQ(SStuff("abc", 2, 9, "X"), "aX");
    // A start beyond the text, even 4 right after the last character of "abc", leaves it
    // untouched, so SStuff never appends.
    EXPECT_EQ(SStuff("abc", 5, 1, "x"), "abc");
    EXPECT_EQ(SStuff("abc", 4, 0, "x"), "abc");
    EXPECT_EQ(SReplicate('-', 3), "---");
    EXPECT_EQ(SReplicate('-', -3), "");
    EXPECT_EQ(SPadL("7", 3, '0'), "007");
    // SPadL never shortens: a text at least as long as the width comes back whole.
    EXPECT_EQ(SPadL("1234", 3, '0'), "1234");
    EXPECT_EQ(SPadL("7", -1, '0'), "7");
}

TEST(GStrUtils, StrTranReplacesEveryOccurrence) {
    EXPECT_EQ(SStrTran("a.b.c", ".", "::"), "a::b::c");
    // Compare SAt below, which does count the overlapping second "aa" in "aaa".
    EXPECT_EQ(SStrTran("aaa", "aa", "a"), "aa");  // occurrences do not overlap
    EXPECT_EQ(SStrTran("abc", "x", "y"), "abc");
    EXPECT_EQ(SStrTran("abc", "", "y"), "abc");
    EXPECT_EQ(SStrTran("abc", "b", ""), "ac");
}

TEST(GStrUtils, AtFindsOccurrences) {
    // Each case looks for the n-th occurrence of sub in s, searching from the one-based position
    // from; expected is a one-based position, or 0 when there is none.
    struct Case {
        const char* sub;
        const char* s;
        int n;
        int from;
        int expected;
    };
    // Commas in "a,b,c" sit at 2 and 4: starting at 3 skips the first, a negative start acts like
    // 1, a start of 9 or an n of 0 finds nothing.
    const Case cases[] = {
        {",", "a,b,c", 1, 1, 2},
        {",", "a,b,c", 2, 1, 4},
        {",", "a,b,c", 3, 1, 0},
        // Back-to-back occurrences are all counted.
        {",", "a,,c", 2, 1, 3},
        {"aa", "aaa", 2, 1, 2},
        {",", "a,b,c", 1, 3, 4},
        {",", "a,b,c", 1, -5, 2},
        {",", "a,b,c", 1, 9, 0},
        {",", "a,b,c", 0, 1, 0},
        {"", "abc", 1, 1, 0},
        {"x", "", 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SAt(c.sub, c.s, c.n, c.from), c.expected)
            << "SAt(" << c.sub << ", " << c.s << ", " << c.n << ", " << c.from << ")";
    EXPECT_EQ(SAt("b", "abcb"), 2);
    EXPECT_EQ(SAt(",", "a,b,c", 2), 4);
    // SAtRight gives the one-based start of the last occurrence: "bc" in "abcbc" starts at 4; an
    // empty search text gives 0.
    EXPECT_EQ(SAtRight("b", "abcb"), 4);
    EXPECT_EQ(SAtRight("bc", "abcbc"), 4);
    EXPECT_EQ(SAtRight("x", "abc"), 0);
    EXPECT_EQ(SAtRight("", "abc"), 0);
}

// SPartComp holds when the first text is a case-sensitive prefix of the second; an empty prefix
// always matches.
TEST(GStrUtils, PartCompIsAPrefixTest) {
    EXPECT_TRUE(SPartComp("", "abc"));
    EXPECT_TRUE(SPartComp("ab", "abc"));
    EXPECT_TRUE(SPartComp("abc", "abc"));
    EXPECT_FALSE(SPartComp("abcd", "abc"));
    EXPECT_FALSE(SPartComp("AB", "abc"));
}

TEST(GStrUtils, CaseFollowsWindows1250) {
    EXPECT_EQ(SUpper(A("výchozí")), A("VÝCHOZÍ"));
    EXPECT_EQ(SUpperCase(A("příliš žluťoučký kůň")), A("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ"));
    EXPECT_EQ(SLower(A("ĎÁBELSKÉ ÓDY Ľ Ĺ Ŕ")), A("ďábelské ódy ľ ĺ ŕ"));
    EXPECT_EQ(SUpper(A("ß µ 1,5")), A("ß µ 1,5"));  // no one-byte upper case: unchanged
}

// Each byte maps to exactly one byte: accented letters to their base letter, typographic quotes
// and dash to ASCII ones, and signs with no base letter such as €, § and ß to '?', so the length
// never changes.
TEST(GStrUtils, RemoveDiacriticsKeepsTheLength) {
    EXPECT_EQ(RemoveDiacritics(A("Příliš žluťoučký kůň")), "Prilis zlutoucky kun");
    EXPECT_EQ(RemoveDiacritics(A("ĎÁBELSKÉ ÓDY ŁÓDŹ Őr Ű")), "DABELSKE ODY LODZ Or U");
    EXPECT_EQ(RemoveDiacritics(A("„Kč“ – €")), "\"Kc\" - ?");
    EXPECT_EQ(RemoveDiacritics(A("§ ß")), "? ?");
    // The high byte \x81 also becomes '?', while the control byte \x01 passes unchanged.
    EXPECT_EQ(RemoveDiacritics("\x81plain\x01"), "?plain\x01");
}

TEST(GStrUtils, ConvDelimitFollowsTheDecimalSeparator) {
    TFormatSettings saved = FormatSettings();
    FormatSettings().DecimalSeparator = ',';
    // ConvDelimit swaps the other separator for the current DecimalSeparator and leaves a matching
    // one alone.
    EXPECT_EQ(ConvDelimit("1.5"), "1,5");
    EXPECT_EQ(ConvDelimit("1,5"), "1,5");
    FormatSettings().DecimalSeparator = '.';
    EXPECT_EQ(ConvDelimit("1,5"), "1.5");
    EXPECT_EQ(ConvDelimit("1.5"), "1.5");
    FormatSettings() = saved;
}

TEST(GStrUtils, Brackets) {
    EXPECT_EQ(StrBrace("Printer"), "[Printer]");
    // Blanks outside and inside the brackets are trimmed away along with the pair.
    EXPECT_EQ(SRemoveBrackets(" [ Printer ] "), "Printer");
    EXPECT_EQ(SRemoveBrackets("[]"), "");
    // Without both a leading '[' and a trailing ']' the text comes back unchanged, blanks
    // included; reversed brackets do not count.
    EXPECT_EQ(SRemoveBrackets(" [Printer "), " [Printer ");
    EXPECT_EQ(SRemoveBrackets("["), "[");
    EXPECT_EQ(SRemoveBrackets("]x["), "]x[");
}

TEST(GStrUtils, Joining) {
    // Sloz trims both parts and joins them only when both are non-empty; an empty or blank-only
    // delimiter becomes one space, as "Jan Novák" shows.
    EXPECT_EQ(Sloz("  ", A("Novák"), " "), A("Novák"));
    EXPECT_EQ(Sloz("Jan", A("Novák"), ""), A("Jan Novák"));
    EXPECT_EQ(Sloz(" Jan ", A(" Novák "), "  "), A("Jan Novák"));
    EXPECT_EQ(Sloz(" Praha ", "", ", "), "Praha");
    EXPECT_EQ(Sloz("Praha", "1", ", "), "Praha, 1");
    EXPECT_EQ(Sloz(" ", "\t", ", "), "");
    // Empty parts are skipped, so no delimiter is doubled or left dangling.
    EXPECT_EQ(SSlozTxt("Ing.", "", A("Novák"), " "), A("Ing. Novák"));
    EXPECT_EQ(SSlozTxt("", "", "", " "), "");
    // SlozTxtWithDelimiter keeps the parts untrimmed and adds the delimiter only when both are
    // non-blank, so a blank first part still contributes its space.
    EXPECT_EQ(SlozTxtWithDelimiter(" a ", " b", ";"), " a ; b");
    EXPECT_EQ(SlozTxtWithDelimiter(" ", "b", ";"), " b");
    EXPECT_EQ(SlozTxtWithDelimiter("a", "", ";"), "a");
}

// n is the one-based word number; oneDelimiter chooses fields, where each delimiter ends one, over
// words, where a run counts once; firstAtStart makes field 1 begin at the first character even
// when it is a delimiter; position is one-based, 0 when the word is missing.
struct WordCase {
    const char* s;
    int n;
    bool oneDelimiter;
    bool firstAtStart;
    int position;
    const char* word;
};

TEST(GStrUtils, WordsAndFields) {
    const WordCase cases[] = {
        // Fields: consecutive delimiters enclose an empty field.
        {"a##b", 1, true, false, 1, "a"},
        {"a##b", 2, true, false, 3, ""},
        {"a##b", 3, true, false, 4, "b"},
        {"a##b", 4, true, false, 0, ""},
        // A leading delimiter is skipped unless the first field starts at the start.
        {"#a", 1, true, false, 2, "a"},
        {"#a", 1, true, true, 1, ""},
        {"#a#b", 1, true, false, 2, "a"},
        {"#a#b", 2, true, true, 2, "a"},
        {"#a#b", 3, true, true, 4, "b"},
        {"##a", 1, true, false, 2, ""},
        // A delimiter at the end adds no field.
        {"a#", 2, true, false, 0, ""},
        {"a#", 2, true, true, 0, ""},
        // Words: runs of delimiters count as one.
        {"a##b", 2, false, false, 4, "b"},
        {"  a  b ", 1, false, false, 3, "a"},
        {"  a  b ", 2, false, false, 6, "b"},
        {"  a  b ", 3, false, false, 0, ""},
        {"##a", 1, false, true, 1, ""},
        {"##a", 2, false, true, 3, "a"},
        {"", 1, true, false, 0, ""},
        {"abc", 0, true, false, 0, ""},
        {"abc", -1, true, false, 0, ""},
    };
    for (const WordCase& c : cases) {
        // Field cases split only on '#', word cases also on blanks.
        TCharSet delimiters = c.oneDelimiter ? TCharSet{'#'} : TCharSet{'#', ' '};
        std::string name = std::string(c.s) + " n=" + std::to_string(c.n) + (c.oneDelimiter ? " one" : " runs") +
                           (c.firstAtStart ? " first" : "");
        EXPECT_EQ(SWordPosition(c.n, c.s, delimiters, c.oneDelimiter, c.firstAtStart), c.position) << name;
        EXPECT_EQ(SExtractWord(c.n, c.s, delimiters, c.oneDelimiter, c.firstAtStart), c.word) << name;
    }
}

// pos starts at 0 and after each call holds the one-based start of the next field: in "ab,,c;d" it
// is 4 after "ab", the second comma, which then yields an empty field.
TEST(GStrUtils, ExtractSubstrWalksThroughFields) {
    const TCharSet delimiters{',', ';'};
    std::string_view s = "ab,,c;d";
    int pos = 0;
    EXPECT_EQ(ExtractSubstr(s, pos, delimiters), "ab");
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(ExtractSubstr(s, pos, delimiters), "");
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(ExtractSubstr(s, pos, delimiters), "c");
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(ExtractSubstr(s, pos, delimiters), "d");
    EXPECT_EQ(pos, 8);
    // At the end pos stays at the length plus one, and a larger value is pulled back to it.
    EXPECT_EQ(ExtractSubstr(s, pos, delimiters), "");
    EXPECT_EQ(pos, 8);
    pos = 99;
    EXPECT_EQ(ExtractSubstr(s, pos, delimiters), "");
    EXPECT_EQ(pos, 8);
}

TEST(GStrUtils, StringsToListKeepsEveryNonEmptyField) {
    using ::testing::ElementsAre;
    const TCharSet delimiters{',', ';'};
    EXPECT_THAT(StringsToList("a@b.cz;c@d.cz", delimiters), ElementsAre("a@b.cz", "c@d.cz"));
    // Leading and trailing delimiters produce no items.
    EXPECT_THAT(StringsToList(",a,b,", delimiters), ElementsAre("a", "b"));
    // A field behind an empty one is not dropped, so a checker of the items still sees it.
    EXPECT_THAT(StringsToList("good@x.cz,,anything", delimiters), ElementsAre("good@x.cz", "anything"));
    // An empty first field makes the whole text the only item.
    EXPECT_THAT(StringsToList(",,a", delimiters), ElementsAre(",,a"));
    // An empty text still gives a single empty item.
    EXPECT_THAT(StringsToList("", delimiters), ElementsAre(""));
    EXPECT_THAT(StringsToList("single", delimiters), ElementsAre("single"));
}

}  // namespace
}  // namespace sg
