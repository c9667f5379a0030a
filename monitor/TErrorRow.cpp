/*
 * Builds the monitor's error rows by putting line ends onto one line, joining the exception's text
 * and appending the job's file name when neither text contains it.
 */
#include "monitor/TErrorRow.h"

#include "base/ErrorDetail.h"
#include "base/Format.h"
#include "base/text/Ansi.h"

namespace sg {

std::string OneLine(const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            line += ' ';
            // A CR LF pair gives one blank, but each lone CR or LF gives its own: "a\r\nb" becomes
            // "a b", and "a\n\nb" becomes "a  b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    return line;
}

TErrorRow TErrorRow::Of(const std::string& message, const std::exception* error, const TReportedFile& file) {
    TErrorRow row;
    row.Message = OneLine(message);
    if (error != nullptr) row.Exception = ExceptionDetail(row.Message, OneLine(error->what()));
    const std::string& name = file.Name;
    // This is a substring search, so a name that appears inside a longer word still counts as
    // already named.
    if (!name.empty() && row.Message.find(name) == std::string::npos && row.Exception.find(name) == std::string::npos) {
        // The format is written in UTF-8 and converted to Windows-1250 before formatting; the name
        // is inserted unchanged.
        const char* format = file.Kind == TReportedFile::TKind::Pdf ? " – PDF soubor [%s]" : " – tiskový soubor [%s]";
        row.Message += Format(Utf8ToAnsi(format).c_str(), name);
    }
    return row;
}

std::string TErrorRow::Line() const { return Exception.empty() ? Message : Message + " :: " + Exception; }

}  // namespace sg
