/*
 * Converts dates to and from text by walking the short date format of the given settings.
 * DateToText groups each run of equal format letters and writes the date field that run names.
 * TextToDate first derives the order of day, month and year from the same format. It then scans up
 * to three numbers split by the separator and assigns them in that order, filling a missing year
 * with the current one and widening a short year into a century window.
 */
#include "base/ini/DateText.h"

#include <array>

namespace sg {
namespace {

// The date of today counted from the system clock's epoch, floored to whole days.
int CurrentYear() {
    auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<int>(std::chrono::year_month_day(today).year());
}

// Pads with leading zeros up to width but never cuts: (7, 2) gives "07", while (123, 2) still
// gives "123".
void AppendNumber(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
    out += digits;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string DateToText(std::chrono::year_month_day date, const TFormatSettings& settings) {
    const std::string& format = settings.ShortDateFormat;
    std::string out;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        switch (c) {
        case 'd':
        case 'D':
            AppendNumber(out, static_cast<int>(static_cast<unsigned>(date.day())), run >= 2 ? 2 : 1);
            break;
        case 'm':
        case 'M':
            AppendNumber(out, static_cast<int>(static_cast<unsigned>(date.month())), run >= 2 ? 2 : 1);
            break;
        case 'y':
        case 'Y':
            // "y" and "yy" give the year modulo 100 in two digits (2024 gives "24"); three or more
            // letters give four digits.
            if (run <= 2)
                AppendNumber(out, static_cast<int>(date.year()) % 100, 2);
            else
                AppendNumber(out, static_cast<int>(date.year()), 4);
            break;
        case '/':
            out.append(run, settings.DateSeparator);
            break;
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}

bool TextToDate(std::string_view text, std::chrono::year_month_day& date, const TFormatSettings& settings) {
    // The order of day, month and year as the format names them.
    std::array<char, 3> order{};
    size_t fields = 0;
    for (char c : settings.ShortDateFormat) {
        char f = (c == 'D') ? 'd' : (c == 'M') ? 'm' : (c == 'Y') ? 'y' : c;
        // Adjacent repeats collapse ("dd.MM.yyyy" gives d, m, y). A letter that comes back after
        // another letter counts again, and a fourth field makes the parse fail.
        if ((f == 'd' || f == 'm' || f == 'y') && (fields == 0 || order[fields - 1] != f)) {
            if (fields == order.size()) return false;
            order[fields++] = f;
        }
    }
    // A format that names fewer than three fields falls back to day, month, year.
    if (fields != 3) order = {'d', 'm', 'y'};

    std::array<int, 3> numbers{};
    std::array<int, 3> digitCounts{};
    size_t count = 0;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && IsBlank(text[i])) ++i;
    };
    skipBlanks();
    while (true) {
        if (count == numbers.size()) return false;
        int value = 0, digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // At most four digits per number, which keeps value at or below 9999.
            if (++digits > 4) return false;
            value = value * 10 + (text[i++] - '0');
        }
        if (digits == 0) return false;
        numbers[count] = value;
        digitCounts[count++] = digits;
        skipBlanks();
        if (i < text.size() && text[i] == settings.DateSeparator) {
            ++i;
            skipBlanks();
            if (i == text.size()) break;  // a trailing separator ("5.3.")
            continue;
        }
        break;
    }
    // Trailing text that is neither a digit, a blank nor a separator, or a single number, fails.
    if (i != text.size() || count < 2) return false;

    int day = 0, month = 0, year = CurrentYear();
    bool shortYear = false;
    size_t n = 0;
    for (char f : order) {
        // With two numbers the year slot is skipped: order d, m, y and "5.3" give day 5, month 3
        // and the current year.
        if (f == 'y' && count == 2) continue;
        if (f == 'd')
            day = numbers[n];
        else if (f == 'm')
            month = numbers[n];
        else {
            year = numbers[n];
            // A year is short by its digit count, not its value: "0024" stays year 24, while "24"
            // is widened below.
            shortYear = digitCounts[n] <= 2;
        }
        ++n;
    }
    if (shortYear) {
        // In 2024, base is 1974. "24" becomes 1924, which is below base, so it becomes 2024. "80"
        // becomes 1980. "73" becomes 2073. The window is 1974 to 2073.
        int base = CurrentYear() - 50;
        year += base / 100 * 100;
        if (year < base) year += 100;
    }
    std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                    std::chrono::day(static_cast<unsigned>(day))};
    // Month 13, or 31 April, fails here and leaves date untouched.
    if (!ymd.ok()) return false;
    date = ymd;
    return true;
}

}  // namespace sg
