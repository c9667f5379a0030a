/*
 * Reads an autoexec file whole in binary mode, cuts it into lines that keep their own line ends,
 * and drops each line naming the capture loader. What remains is written back through
 * TReplacementFile, with the untouched lines byte for byte as they were.
 */
#include "monitor/CaptureLines.h"

#include "base/GStrUtils.h"
#include "base/TReplacementFile.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace sg {

namespace {

// The file's lines, each with its own line end, so that what stays is written back unchanged.
std::vector<std::string> SplitKeepingEnds(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A last line without a newline is kept as it is; empty text gives no lines.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

bool IsCaptureLine(const std::string& line) {
    return SUpperCase(STrim(line)).find("\\SGCAPT.COM") != std::string::npos;
}

}  // namespace

bool UnInstalCapturing(const std::string& autoexecFile) {
    try {
        std::ifstream in(autoexecFile, std::ios::binary);
        if (!in) return false;
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (in.bad()) return false;

        std::vector<std::string> lines = SplitKeepingEnds(text);
        bool changed = false;
        // Walking backwards keeps the indices not yet visited valid after an erase.
        for (std::size_t i = lines.size(); i-- > 0;) {
            if (IsCaptureLine(lines[i])) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
        if (!changed) return false;

        // Any exception from the reading or writing is caught below and reported as false.
        TReplacementFile out(autoexecFile);
        for (const std::string& line : lines) out.Write(line);
        out.Commit();
        return true;
    } catch (const std::exception&) { return false; }
}

}  // namespace sg
