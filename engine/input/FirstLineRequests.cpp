/*
 * Reads the job-wide requests in the first line of the print data, and strips printer-selection
 * commands from the whole data. TaggedParameter cuts a tagged command's text up to its "}", and
 * WithoutBrackets drops one outer pair of square brackets. ParsePdfRequest and PrinterNameFromFile
 * build their requests from that text. PrinterNameFromFile checks the name through the caller's
 * lookup and reports unknown names through the caller's reporter; either callback may be empty.
 */
#include "engine/input/FirstLineRequests.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "base/text/TCharSet.h"
#include "engine/input/TLineReader.h"

#include <optional>

namespace sg {

namespace {

// The text between the first of the tags and the next "}" behind it.
std::optional<std::string> TaggedParameter(std::string_view line, std::string_view tag1, std::string_view tag2) {
    // tag1 is searched first; tag2 counts only when tag1 is nowhere in the line, even if tag2
    // comes earlier.
    std::size_t at = line.find(tag1);
    std::size_t tagSize = tag1.size();
    if (at == std::string_view::npos) {
        at = line.find(tag2);
        tagSize = tag2.size();
    }
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t start = at + tagSize;
    const std::size_t close = line.find('}', start);
    // A tag with no later "}" yields nothing, so the command counts as absent.
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(start, close - start));
}

std::string WithoutBrackets(const std::string& text) {
    // Only the outer pair goes: "[[a]]" gives "[a]".
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

std::string_view FirstLine(std::string_view data) {
    TLineReader reader(data);
    // The result is a view into data, so data must outlive it.
    std::string_view line = reader.GetLine();
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    return line;
}

TPdfRequest ParsePdfRequest(std::string_view firstLine) {
    TPdfRequest request;
    const auto parameter = TaggedParameter(firstLine, "\x1b{PDF\x01", "\x1b{PDF:");
    if (!parameter) {
        // Also reached when ESC "{PDF:" has no "}"; the request then holds only if the line starts
        // with ESC "{PDF}".
        request.Requested = SUpper(firstLine.substr(0, 6)) == "\x1b{PDF}";
        return request;
    }
    request.Requested = true;
    // "{PDF:}" asks for a PDF but leaves HasParameter false.
    if (parameter->empty()) return request;
    const std::string words = WithoutBrackets(*parameter);
    const TCharSet separators{'\t', '\x02'};
    request.HasParameter = true;
    // Example: "[out.pdf\tsecret]" gives FileName "out.pdf" and Password "secret".
    request.FileName = SExtractWord(1, words, separators, true, true);
    request.Password = SExtractWord(2, words, separators, true, true);
    return request;
}

TPrinterRequest PrinterNameFromFile(std::string_view firstLine, const TPrinterLookup& findPrinter,
                                    const TJobErrorReporter& reportError) {
    TPrinterRequest request;
    if (const auto parameter = TaggedParameter(firstLine, "\x1b{PRNNAME\x01", "\x1b{PRNNAME:")) {
        const std::string name = WithoutBrackets(*parameter);
        const std::optional<std::string> listed = findPrinter ? findPrinter(name) : std::nullopt;
        if (listed) {
            request.Name = *listed;
        } else if (reportError) {
            reportError(Format(Utf8ToAnsi("Tiskárna [%s] zadaná v tiskovém souboru neexistuje.").c_str(), name),
                        nullptr);
        }
    }
    const std::size_t duplex = firstLine.find("\x1b&l1S");
    // The "}" may belong to any later command.
    if (duplex != std::string_view::npos && firstLine.find('}', duplex) != std::string_view::npos) {
        request.Duplex = 2;
    }
    return request;
}

std::string RemovePrinterCommands(std::string_view data) {
    static constexpr std::string_view Tag = "\x1b{PRNNAME";
    std::string out;
    out.reserve(data.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = data.find(Tag, from);
        const std::size_t after = at + Tag.size();
        const bool command =
            at != std::string_view::npos && after < data.size() && (data[after] == '\x01' || data[after] == ':');
        const std::size_t close = command ? data.find('}', after) : std::string_view::npos;
        if (at == std::string_view::npos) break;
        if (close == std::string_view::npos) {
            // A tag that is no command, or lacks its "}", is copied as text, and the search
            // resumes after it.
            out.append(data.substr(from, after - from));
            from = after;
            continue;
        }
        out.append(data.substr(from, at - from));
        from = close + 1;
    }
    out.append(data.substr(from));
    return out;
}

}  // namespace sg
