#pragma once

#include <string>
#include <vector>

namespace sg {

// The line that loads the DOS port-capture program SGCAPT.COM from the DOS emulator's start-up
// file (its autoexec file), and the edits of that file. The setup program offers no port capture
// on this system, so only the monitor's removal runs in the programs; the writer is kept for a
// system that has a capture program.

inline constexpr const char* kCaptureProgram = "SGCAPT.COM";

struct TCaptureLineOptions {
    bool LoadHi = false;
    // The program folder as DOS sees it, with its trailing backslash ("C:\SPOOLG~1\").
    std::string DosProgramFolder;
    std::string OutputFile;  // as DOS sees it
    int Port = 1;
    int Buffer = 4;  // 1 to 64; any other value counts as 4
    int Timeout = 2;
};

// "lh " when loading high, the folder, "SGCAPT.COM", a blank, the output file, " /P" and the port,
// " /B" and the buffer when it is not 4, " /T" and the time-out when it is not 2.
std::string BuildCaptureLine(const TCaptureLineOptions& options);

// Brings the lines up to date: every other capture line (a backslash followed by the program's
// name, or the older "\SGCAPT1") goes, from the last to the first, and with capture on the new
// line stays where it already is (compared trimmed, without regard to case) or is appended at
// the end. True when anything changed.
bool ActualizeFileContent(std::vector<std::string>& lines, const std::string& line, const std::string& programName,
                          bool captureOn);
// Removes blank lines, remarks ("REM", "@REM") and capture lines, from the last to the first.
void ClearNotImportantLines(std::vector<std::string>& lines);
// Both files exist and read the same after ClearNotImportantLines; any failure gives false.
bool IsSameFileContent(const std::string& a, const std::string& b);

// Writes or removes the capture line in the start-up file (created when missing), replacing the
// file in one step only when it changed. In silent mode true means that it failed; otherwise
// true once the file was processed, and a failure is appended to messages.
bool SetCapturing(bool silent, const std::string& autoexecFile, const std::string& line, bool captureOn,
                  std::vector<std::string>* messages = nullptr);

// Removes the capture program's loader lines from a DOS start-up file (the emulator's autoexec
// file): from the last line to the first, every line that, trimmed and in upper case, holds a
// backslash followed by "SGCAPT.COM". The file is written back (in one step) only when a line
// went. True when the file was changed; any failure gives false and leaves the file as it was.
bool UnInstalCapturing(const std::string& autoexecFile);

}  // namespace sg
