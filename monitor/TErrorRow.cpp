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
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    return line;
}

TErrorRow TErrorRow::Of(const std::string& message, const std::exception* error, const std::string& spoolFile) {
    TErrorRow row;
    row.Message = OneLine(message);
    if (error != nullptr) row.Exception = ExceptionDetail(row.Message, OneLine(error->what()));
    if (!spoolFile.empty() && row.Message.find(spoolFile) == std::string::npos &&
        row.Exception.find(spoolFile) == std::string::npos) {
        row.Message += Format(Utf8ToAnsi(" – tiskový soubor [%s]").c_str(), spoolFile);
    }
    return row;
}

std::string TErrorRow::Line() const { return Exception.empty() ? Message : Message + " :: " + Exception; }

}  // namespace sg
