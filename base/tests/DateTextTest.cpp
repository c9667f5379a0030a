/*
 * Checks how dates are turned into text and read back under TFormatSettings. Writing follows the
 * short date format and the separator. Reading takes the fields in the format's order and rejects
 * impossible days, months and years.
 */
#include "base/ini/DateText.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

using namespace std::chrono;

// Gives the current calendar year from the system clock, so cases with no year or a two-digit year
// can be checked on whatever day the test runs.
int ThisYear() { return static_cast<int>(year_month_day(floor<days>(system_clock::now())).year()); }

TEST(DateText, WritesTheShortDateFormat) {
    const year_month_day date{2024y, March, 7d};
    TFormatSettings settings;
    EXPECT_EQ(DateToText(date, settings), "7.3.2024");
    settings.ShortDateFormat = "dd.MM.yy";
    EXPECT_EQ(DateToText(date, settings), "07.03.24");
    settings.ShortDateFormat = "yyyy/mm/dd";
    // The separator written comes from DateSeparator, not from the "/" in the format, so
    // "yyyy/mm/dd" with '-' gives 2024-03-07.
    settings.DateSeparator = '-';
    EXPECT_EQ(DateToText(date, settings), "2024-03-07");
}

TEST(DateText, ReadsInTheFormatsOrder) {
    TFormatSettings czech;
    struct Case {
        const char* text;
        bool ok;
        int y;
        unsigned m;
        unsigned d;
    };
    const int now = ThisYear();
    // The cases cover several rules: blanks around the text are ignored, 29 February passes only
    // in a leap year, and a missing year means this year. A wrong separator, a fourth part,
    // letters, an empty text or a five-digit year all fail.
    for (const Case& c :
         {Case{"7.3.2024", true, 2024, 3, 7}, Case{" 07.03.2024 ", true, 2024, 3, 7},
          Case{"29.2.2024", true, 2024, 2, 29}, Case{"29.2.2023", false, 0, 0, 0}, Case{"7.3", true, now, 3, 7},
          Case{"32.1.2024", false, 0, 0, 0}, Case{"1.13.2024", false, 0, 0, 0}, Case{"1.2.3.4", false, 0, 0, 0},
          Case{"7/3/2024", false, 0, 0, 0}, Case{"", false, 0, 0, 0}, Case{"a.b.c", false, 0, 0, 0},
          Case{"1.1.99999", false, 0, 0, 0}}) {
        year_month_day date{};
        EXPECT_EQ(TextToDate(c.text, date, czech), c.ok) << c.text;
        if (c.ok) { EXPECT_EQ(date, (year_month_day{year(c.y), month(c.m), day(c.d)})) << c.text; }
    }
    // Two-digit years lie within fifty years of now.
    year_month_day date{};
    ASSERT_TRUE(TextToDate("1.1." + std::to_string((now + 10) % 100), date, czech));
    EXPECT_EQ(static_cast<int>(date.year()), now + 10);
    // The year now+60 lies more than fifty years ahead, so its last two digits read as a century
    // earlier, which is now-40.
    ASSERT_TRUE(TextToDate("1.1." + std::to_string((now + 60) % 100), date, czech));
    EXPECT_EQ(static_cast<int>(date.year()), now - 40);

    TFormatSettings iso;
    iso.ShortDateFormat = "yyyy/MM/dd";
    iso.DateSeparator = '-';
    ASSERT_TRUE(TextToDate("2024-03-07", date, iso));
    EXPECT_EQ(date, (year_month_day{2024y, March, 7d}));
}

}  // namespace
}  // namespace sg
