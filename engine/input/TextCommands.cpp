/*
 * Reads settings written into a text as #KEY:value# tags and applies them to a job's TIniPrint: a
 * printer name, five default pitches and the constant font height. Each tag found is cut out of a
 * working copy. A value that does not parse, or names no known printer, leaves its setting
 * unchanged and goes to the error reporter. The result tells whether any tag was present, valid or
 * not.
 */
#include "engine/input/TextCommands.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "engine/input/ReservedPrinterNames.h"

#include <array>
#include <charconv>
#include <optional>

namespace sg {

namespace {

// Skips one leading '+', which from_chars alone refuses: " +12 " gives 12, while "12.5" and ""
// give nothing.
std::optional<int> ParseInteger(const std::string& text) {
    const std::string trimmed = STrim(text);
    int value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const char* begin = trimmed.data();
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (trimmed.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<bool> ParseSwitch(const std::string& text) {
    const std::string upper = SUpper(STrim(text));
    if (upper == "ON" || upper == "1" || upper == "ANO") return true;
    if (upper == "OFF" || upper == "0" || upper == "NE") return false;
    return std::nullopt;
}

void Report(const TJobErrorReporter& reportError, const char* utf8Format, const std::string& value,
            std::string_view recordName) {
    if (reportError) reportError(Format(Utf8ToAnsi(utf8Format).c_str(), value, std::string(recordName)), nullptr);
}

}  // namespace

// The key is upper-cased but the text is not, so tags are found only in upper case. A missing tag,
// or one with no closing '#', returns an empty string and leaves the text unchanged. Otherwise the
// tag is erased with its value and closing '#': "a#PRINTER:X#b" becomes "ab" and returns "X".
std::string ExtractSubstParam(std::string_view key, std::string& text) {
    const std::string tag = "#" + SUpper(key) + ":";
    const std::size_t start = text.find(tag);
    if (start == std::string::npos) return {};
    const std::size_t valueStart = start + tag.size();
    const std::size_t close = text.find('#', valueStart);
    if (close == std::string::npos) return {};
    std::string value = text.substr(valueStart, close - valueStart);
    text.erase(start, close + 1 - start);
    return value;
}

bool InterpretTextCommand(std::string_view text, std::string_view recordName, TIniPrint& jobSettings,
                          const TPrinterLookup& findPrinter, const TJobErrorReporter& reportError) {
    std::string rest(text);
    bool found = false;
    // The search is repeated here so that an empty value such as "#PRINTER:#" still counts as
    // found, which ExtractSubstParam's empty result cannot tell apart from a missing tag.
    const auto take = [&rest, &found](std::string_view key) -> std::optional<std::string> {
        const std::string tag = "#" + SUpper(key) + ":";
        const std::size_t start = rest.find(tag);
        if (start == std::string::npos || rest.find('#', start + tag.size()) == std::string::npos) {
            return std::nullopt;
        }
        found = true;
        return ExtractSubstParam(key, rest);
    };

    if (const auto printer = take("PRINTER")) {
        // The internal PDF printer needs no lookup; any other name must be confirmed by
        // findPrinter, and without a lookup it is refused.
        if (IsInternalPdfPrinter(*printer) || (findPrinter && findPrinter(*printer))) {
            jobSettings.PrinterName = *printer;
        } else {
            Report(reportError, "Tiskárna [%s] zadaná v textu [%s] neexistuje.", *printer, recordName);
        }
    }
    const std::array<std::pair<const char*, float TIniPrint::*>, 5> pitches = {{
        {"DEFAULTFONTPITCH10CPI", &TIniPrint::CharPerInch10CPI},
        {"DEFAULTFONTPITCH12CPI", &TIniPrint::CharPerInch12CPI},
        {"DEFAULTFONTPITCH15CPI", &TIniPrint::CharPerInch15CPI},
        {"DEFAULTFONTPITCH17CPI", &TIniPrint::CharPerInch17CPI},
        {"DEFAULTFONTPITCH20CPI", &TIniPrint::CharPerInch20CPI},
    }};
    for (const auto& [key, field] : pitches) {
        if (const auto value = take(key)) {
            if (const auto number = ParseInteger(*value)) {
                // A valid value replaces the setting; "abc" keeps the old one and is reported.
                jobSettings.*field = static_cast<float>(*number);
            } else {
                Report(reportError, "Hodnotu [%s] zadanou jako parametr v textu [%s] nelze převést na integer.", *value,
                       recordName);
            }
        }
    }
    if (const auto value = take("CONSTANTFONTHEIGHT")) {
        if (const auto on = ParseSwitch(*value)) {
            jobSettings.StaticHeight = *on;
        } else {
            Report(reportError, "Logickou hodnotu [%s] zadanou jako parametr v textu [%s] nelze rozpoznat.", *value,
                   recordName);
        }
    }
    return found;
}

}  // namespace sg
