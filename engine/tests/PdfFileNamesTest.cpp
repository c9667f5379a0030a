/*
 * Tests the helpers that name saved PDFs. One expands a date-time pattern for a fixed local time.
 * One gives a name the PDF extension. One confines a name taken from print data to a relative path
 * with no control bytes. One tells whether a name holds a path. The last converts ANSI text to
 * UTF-8.
 */
#include "engine/delivery/PdfFileNames.h"

#include "base/text/Ansi.h"

#include <gtest/gtest.h>

#include <ctime>

namespace sg {
namespace {

// The time is built as local time through mktime, with tm_isdst -1 so the library decides daylight
// saving. tm_mon 2 is March, and 42 ms are added so the "zz" and "zzz" parts have something to
// show.
TEST(PdfFileNamesTest, DatePatterns) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 3;
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(42);
    struct Case {
        const char* pattern;
        const char* text;
    };
    // Single letters come out unpadded (9:5:3), "zzz" pads the milliseconds to 042, "/" is
    // expected to come out as ".", and quoted text is copied without its quotes.
    for (const Case& c : {Case{"yyyymmdd-hh_nn_ss_zz", "20260307-09_05_03_42"},
                          Case{"yyyymmdd-hh_nn_ss", "20260307-09_05_03"}, Case{"d.m.yy h:n:s zzz", "7.3.26 9:5:3 042"},
                          Case{"dd/mm/yyyy", "07.03.2026"}, Case{"'mm' \"dd\"_x", "mm dd_x"}}) {
        EXPECT_EQ(FormatDateTimePattern(c.pattern, when), c.text) << c.pattern;
    }
}

TEST(PdfFileNamesTest, PdfExtensionAndNamesFromTheData) {
    // The case "a.txt" shows the old extension being replaced; a dot in a folder name does not
    // count as one.
    EXPECT_EQ(WithPdfExtension("a.txt"), "a.PDF");
    EXPECT_EQ(WithPdfExtension("dir.x/report"), "dir.x/report.PDF");
    // A dot inside a report's name is no extension: "Faktura č. 7" is not "Faktura č.PDF".
    EXPECT_EQ(WithPdfExtension(Utf8ToAnsi("Faktura č. 7")), Utf8ToAnsi("Faktura č. 7.PDF"));
    EXPECT_EQ(WithPdfExtension(Utf8ToAnsi("Výpis 2024.01")), Utf8ToAnsi("Výpis 2024.01.PDF"));
    EXPECT_EQ(WithPdfExtension("logo.jp2"), "logo.PDF");
    // An empty name stays empty and does not become ".PDF".
    EXPECT_EQ(WithPdfExtension(""), "");

    struct Case {
        std::string data;
        const char* confined;
    };
    using namespace std::string_literals;
    // Drive letters, leading slashes and ".." that climb out of the base folder are dropped, and
    // backslashes become slashes. For example, "out/../../a.pdf" climbs above the base and is left
    // as "a.pdf".
    for (const Case& c : {Case{"a.pdf", "a.pdf"}, Case{"out/a.pdf", "out/a.pdf"}, Case{"out\\sub\\a", "out/sub/a"},
                          Case{"C:\\OUT\\a.txt", "a.txt"}, Case{"/etc/a.pdf", "a.pdf"}, Case{"../a.pdf", "a.pdf"},
                          Case{"out/../../a.pdf", "a.pdf"},
                          // The file system would end a name at a NUL; control bytes name nothing a user can type.
                          Case{"report.xlsx\0.x"s, "report.xlsx.x"}, Case{"a\x01\tb\r\n\x1f\x7f.pdf", "ab.pdf"},
                          Case{"out/\0/a"s, "out/a"},
                          // A name that names no file is none.
                          Case{"out/", ""}, Case{"..", ""}, Case{"out/..", ""}, Case{"\0"s, ""}}) {
        EXPECT_EQ(ConfinedDataName(c.data), c.confined) << c.data;
    }
}

TEST(PdfFileNamesTest, PathsAndUtf8) {
    struct Case {
        const char* name;
        bool hasPath;
    };
    // A drive colon or either kind of slash counts as a path; an empty name does not.
    for (const Case& c : {Case{"a.pdf", false}, Case{"C:a.pdf", true}, Case{"dir\\a.pdf", true},
                          Case{"dir/a.pdf", true}, Case{"", false}})
        EXPECT_EQ(IncludePath(c.name), c.hasPath) << c.name;
    EXPECT_EQ(AnsiToUtf8("\x8A\x9E"), "Šž");
    EXPECT_EQ(AnsiToUtf8(""), "");
}

}  // namespace
}  // namespace sg
