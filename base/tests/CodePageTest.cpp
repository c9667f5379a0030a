/*
 * Checks the DOS and Windows code-page conversions. For each page it checks which numbered table
 * each direction uses, its Windows partner page and its name. It then checks known byte results,
 * that low bytes and page 1250 pass through, empty input, and the error each unknown code or page
 * raises. Route records one page's expected tables, with 0 meaning the text comes back unchanged.
 */
#include "base/text/CodePage.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sg {
namespace {

std::string AllHighBytes() {
    std::string s;
    for (int b = 0x80; b < 0x100; ++b) s += static_cast<char>(b);
    return s;
}

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

struct Route {
    int codePage;
    int toWindows;    // 0: text kept
    int fromWindows;  // 0: text kept
    int to895;        // 0: text kept
    int windowsCodePage;
    const char* name;
};

TEST(CodePage, EachPageRoutesThroughItsTablesAndNamesItself) {
    const Route routes[] = {
        {437, 5, 204, 105, 1252, "Latin US"},
        {737, 7, 207, 107, 1253, "Greek"},
        {850, 3, 202, 103, 1252, "Latin I Western Europe"},
        {852, 1, 201, 101, 1250, "Latin II"},
        {865, 8, 208, 108, 1252, "Nordic"},
        {866, 6, 206, 106, 1251, "Cyrillic"},
        {895, 2, 102, 0, 1250, "Czech - Kamenik"},
        {991, 4, 203, 104, 1250, "Poland Mazovia"},
        {1250, 0, 0, 102, 1250, "Windows Latin 2"},
    };
    // Plain ASCII at both ends and every high byte in between, so a table that altered low bytes
    // or dropped a byte would show.
    const std::string text = "ab" + AllHighBytes() + "z";
    // Code 0 expects the text back unchanged; any other code expects ConvertString with that
    // table.
    auto convert = [&text](int code) { return code == 0 ? text : ConvertString(text, code); };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.codePage);
        EXPECT_EQ(ConvertToWinCodePage(text, r.codePage), convert(r.toWindows));
        EXPECT_EQ(ConvertWinToDosCodePage(text, r.codePage), convert(r.fromWindows));
        const std::string to895 = convert(r.to895);
        // ConvertTo895CodePage works on one byte at a time, so each byte is compared with the same
        // position of the whole-string result. The test relies on ConvertString giving one byte
        // for each byte.
        for (size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(ConvertTo895CodePage(std::string(1, text[i]), r.codePage), to895[i]);
        }
        EXPECT_EQ(GetWindowsCodePageForDosCodePage(r.codePage), r.windowsCodePage);
        EXPECT_EQ(GetNameOfCodePage(r.codePage), r.name);
    }
}

TEST(CodePage, KnownCharacters) {
    // Kamenický, Latin II and Mazovia into Windows-1250 keep the Czech and Polish letters.
    EXPECT_EQ(ConvertToWinCodePage(Bytes({0xAC, 0xC9, 0xB0}), 852), Bytes({0xC8, 0x2B, 0x5F}));
    EXPECT_EQ(AnsiToUtf8(ConvertToWinCodePage(Bytes({0x80, 0xA9, 0x91, 0xA6}), 895)), "ČřžŮ");
    EXPECT_EQ(AnsiToUtf8(ConvertToWinCodePage(Bytes({0x86, 0x9E, 0xA7, 0x92}), 991)), "ąśżł");
    // Typographic quotes and unknown signs back into the DOS pages.
    for (int page : {852, 895, 991}) {
        // The same two Windows bytes give the same two DOS bytes in each of the three pages.
        EXPECT_EQ(ConvertWinToDosCodePage(Bytes({0x84, 0x80}), page), Bytes({0x22, 0xFE})) << page;
    }
    // In these pages, byte 0x81 comes back unchanged from the Windows direction.
    for (int page : {437, 850, 865}) { EXPECT_EQ(ConvertWinToDosCodePage(Bytes({0x81}), page), Bytes({0x81})) << page; }
    EXPECT_EQ(ConvertTo895CodePage("\xC4", 437), '\xC4');  // box drawing is shared
    EXPECT_EQ(ConvertTo895CodePage("\x9E", 437), 'P');
    // Page 895 from Windows uses table 102, the same table the routes give for Windows-1250 toward
    // 895.
    EXPECT_EQ(ConvertWinToDosCodePage(AllHighBytes(), 895), ConvertString(AllHighBytes(), 102));
}

// Bytes below 0x80 are never converted, so even code 205 raises no error for them; the same code
// fails on 0x80 in the error test.
TEST(CodePage, LowBytesAndWindowsTextPassUnchanged) {
    std::string low;
    for (int b = 0; b < 0x80; ++b) low += static_cast<char>(b);
    EXPECT_EQ(ConvertString(low, 205), low);  // the code is never looked up
    EXPECT_EQ(ConvertChar('A', 205), 'A');
    EXPECT_EQ(ConvertString("", 205), "");
    EXPECT_EQ(ConvertToWinCodePage(AllHighBytes(), 1250), AllHighBytes());
    EXPECT_EQ(ConvertWinToDosCodePage(AllHighBytes(), 1250), AllHighBytes());
    EXPECT_EQ(ConvertTo895CodePage("\xC8", 895), '\xC8');
}

TEST(CodePage, EmptyTextIsConvertedWithoutReadingPastIt) {
    EXPECT_EQ(ConvertToWinCodePage("", 852), "");
    EXPECT_EQ(ConvertWinToDosCodePage("", 852), "");
    // Both a table conversion (852) and a kept-text one (895) must give byte 0 for empty input.
    EXPECT_EQ(ConvertTo895CodePage(std::string_view{}, 852), '\0');
    EXPECT_EQ(ConvertTo895CodePage(std::string_view{}, 895), '\0');
}

TEST(CodePage, UnknownCodeOrPageNamesTheOperation) {
    struct Case {
        const char* operation;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"ConvertChar", [] { ConvertChar('\x80', 205); }},
        {"ConvertChar", [] { ConvertChar('\xFF', 0); }},
        {"ConvertChar", [] { ConvertString("ab\x80", 209); }},
        // A page is checked before the text, so an empty text fails too.
        {"ConvertToWinCodePage", [] { ConvertToWinCodePage("", 1200); }},
        {"ConvertWinToDosCodePage", [] { ConvertWinToDosCodePage("", 1252); }},
        {"ConvertTo895CodePage", [] { ConvertTo895CodePage(std::string_view{}, 1251); }},
        {"ConvertTo895CodePage", [] { ConvertTo895CodePage('a', 0); }},
        {"GetNameOfCodePage", [] { GetNameOfCodePage(1253); }},
        {"GetWindowsCodePageForDosCodePage", [] { GetWindowsCodePageForDosCodePage(-1); }},
        {"CodePageCharToUnicode", [] { CodePageCharToUnicode(1200, 'a'); }},
    };
    // Each call must throw a SpoolgateError whose text names the operation. A call that returns
    // adds a failure, and any other exception type escapes the catch and fails the test.
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.operation << " did not fail";
        } catch (const SpoolgateError& e) {
            EXPECT_EQ(e.what(), Utf8ToAnsi("Neznámý typ konverze v [" + std::string(c.operation) + "]"));
        }
    }
}

}  // namespace
}  // namespace sg
