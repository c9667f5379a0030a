/*
 * Builds, finds and removes the capture program's loader line in a DOS start-up file. The file's
 * text is split into lines that keep their own ends and is edited as a vector. It is written back
 * through a replacement file only when an edit reports a change, so untouched lines keep their
 * bytes and line ends. The public functions catch exceptions and turn them into their return
 * values.
 */
#include "settings/CaptureLines.h"

#include "base/files/InputFile.h"
#include "base/files/TReplacementFile.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"

#include <vector>

namespace sg {

namespace {

// The file's lines, each with its own line end, so that what stays is written back unchanged.
std::vector<std::string> SplitKeepingEnds(const std::string& text) {
    // A '\r' before '\n' stays in its line, and empty text gives no lines. Example: "a\r\nb"
    // becomes "a\r\n" and "b".
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // When no '\n' remains, the rest of the text becomes the last line, without an end.
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

// Lines are always matched through STrim and SUpperCase, so " c:\x\sgcapt.com" and
// "C:\X\SGCAPT.COM" give the same key.
std::string Key(const std::string& line) { return SUpperCase(STrim(line)); }

bool IsCaptureLine(const std::string& line, const std::string& programName = kCaptureProgram) {
    const std::string key = Key(line);
    // The program must follow a backslash, so a bare "SGCAPT.COM" without a folder is not a
    // capture line; "\SGCAPT1" counts whatever programName is.
    return key.find("\\" + SUpperCase(programName)) != std::string::npos || key.find("\\SGCAPT1") != std::string::npos;
}

bool ReadFile(const std::string& file, std::string& text) { return ReadInputFile(file, text); }

// Each line already carries its own end, so no separator is added here.
void WriteLines(const std::string& file, const std::vector<std::string>& lines) {
    TReplacementFile out(file);
    for (const std::string& line : lines) out.Write(line);
    out.Commit();
}

}  // namespace

std::string BuildCaptureLine(const TCaptureLineOptions& o) {
    std::string line = o.LoadHi ? "lh " : "";
    line += o.DosProgramFolder + kCaptureProgram + " " + o.OutputFile;
    line += " /P" + std::to_string(o.Port);
    // A buffer outside 1 to 64 falls back to 4 and, being the default, is then left out. Example:
    // Port 2, Buffer 8, Timeout 5, folder "C:\X\", output "OUT" gives "C:\X\SGCAPT.COM OUT /P2 /B8
    // /T5".
    const int buffer = o.Buffer >= 1 && o.Buffer <= 64 ? o.Buffer : 4;
    if (buffer != 4) line += " /B" + std::to_string(buffer);
    if (o.Timeout != 2) line += " /T" + std::to_string(o.Timeout);
    return line;
}

bool ActualizeFileContent(std::vector<std::string>& lines, const std::string& line, const std::string& programName,
                          bool captureOn) {
    bool changed = false;
    bool kept = false;
    // The first line equal to the new one stays; every other capture line goes, so an old line
    // beside the new one never survives.
    int keep = -1;
    // With capture off, keep stays -1 and every capture line goes.
    if (captureOn)
        for (std::size_t i = 0; i < lines.size() && keep < 0; ++i)
            if (Key(lines[i]) == Key(line)) keep = static_cast<int>(i);
    // Erasing from the back leaves the indices of earlier lines valid while the loop runs, keep
    // among them.
    for (std::size_t i = lines.size(); i-- > 0;) {
        // The kept line is matched by Key, not by IsCaptureLine.
        if (static_cast<int>(i) == keep) {
            kept = true;
            continue;
        }
        if (IsCaptureLine(lines[i], programName)) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    }
    if (captureOn && !kept) {
        // A last line without an end gets "\r\n" first, so the new line does not join it.
        if (!lines.empty() && !lines.back().empty() && lines.back().back() != '\n') lines.back() += "\r\n";
        lines.push_back(line + "\r\n");
        changed = true;
    }
    return changed;
}

void ClearNotImportantLines(std::vector<std::string>& lines) {
    for (std::size_t i = lines.size(); i-- > 0;) {
        // Blanks are removed before the tests, so "@ REM" counts as a remark. The program name
        // counts anywhere in the line, with or without a backslash.
        const std::string key = SStrTran(SUpperCase(lines[i]), " ", "");
        const std::string trimmed = STrim(key);
        if (trimmed.empty() || trimmed.rfind("@REM", 0) == 0 || trimmed.rfind("REM", 0) == 0 ||
            key.find(kCaptureProgram) != std::string::npos)
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool IsSameFileContent(const std::string& a, const std::string& b) {
    try {
        std::string ta, tb;
        // A file that can't be read gives false, even when neither file can be read.
        if (!ReadFile(a, ta) || !ReadFile(b, tb)) return false;
        std::vector<std::string> la = SplitKeepingEnds(ta), lb = SplitKeepingEnds(tb);
        ClearNotImportantLines(la);
        ClearNotImportantLines(lb);
        // The remaining lines are compared with their blanks and line ends, so "a\r\n" and "a\n"
        // differ.
        return la == lb;
    } catch (const std::exception&) { return false; }
}

bool SetCapturing(bool silent, const std::string& autoexecFile, const std::string& line, bool captureOn,
                  std::vector<std::string>* messages) {
    try {
        std::string text;
        // The read's result is not checked; the text as the call leaves it is edited.
        ReadFile(autoexecFile, text);
        std::vector<std::string> lines = SplitKeepingEnds(text);
        if (ActualizeFileContent(lines, line, kCaptureProgram, captureOn)) WriteLines(autoexecFile, lines);
        // silent turns the result around: success gives false in silent mode and failure gives
        // true. messages is filled only outside silent mode and only when it is given.
        return !silent;
    } catch (const std::exception&) {
        if (!silent && messages)
            messages->push_back(Utf8ToAnsi("Nepodařilo se uložit zachytávání portu do souboru ") + autoexecFile + " !");
        return silent;
    }
}

bool UnInstalCapturing(const std::string& autoexecFile) {
    try {
        std::string text;
        if (!ReadFile(autoexecFile, text)) return false;

        std::vector<std::string> lines = SplitKeepingEnds(text);
        bool changed = false;
        for (std::size_t i = lines.size(); i-- > 0;) {
            // The search is for the literal "\SGCAPT.COM", so lines with "\SGCAPT1" stay, unlike
            // in ActualizeFileContent.
            if (Key(lines[i]).find("\\SGCAPT.COM") != std::string::npos) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
        // When no line went, the file is left unwritten.
        if (!changed) return false;
        WriteLines(autoexecFile, lines);
        return true;
    } catch (const std::exception&) { return false; }
}

}  // namespace sg
