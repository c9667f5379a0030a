#pragma once

#include <string>

namespace sg {

// The program's error log "<program name>_Err.log": entries appended, each with a stamp, the file
// closed after each entry so that others can read it at once. Several programs may append at the
// same time: every entry goes out in one write to a file opened for appending. Texts come in
// Windows-1250 and are written in UTF-8, as the text files of the system are read; nothing that
// looks like a password is written (MaskSecrets). A log that has grown
// to kMaxLogBytes is renamed to "<name>.old" (replacing the one before) when the next entry
// comes, so that the logs never hold more than about twice that.
class TSimpleExceptionLog {
public:
    static constexpr long long kMaxLogBytes = 1 << 20;

    // Empty: DefaultLogFileName().
    explicit TSimpleExceptionLog(std::string fileName = {});
    ~TSimpleExceptionLog();
    TSimpleExceptionLog(const TSimpleExceptionLog&) = delete;
    TSimpleExceptionLog& operator=(const TSimpleExceptionLog&) = delete;

    const std::string& FileName() const { return fileName_; }
    // False when the file cannot be opened; the entry is then lost and the caller goes on.
    bool Open();
    // Each line right-trimmed, indented and ended with CR LF.
    void Write(const std::string& text, int indent = 0);
    // An empty line unless the file was empty, then width "=", "= <date and time> =" and width "=".
    // Width 0 means 100; 20 at least. Opens the file; false when it cannot be opened.
    bool WriteStamp(int width = 0);
    // Writes what was collected and closes the file.
    void Close();

private:
    std::string fileName_;
    int fd_ = -1;
    bool wasEmpty_ = false;
    std::string pending_;
};

// "<program name>_Err.log" next to the program when that folder is writable, else in the user's
// state folder ($XDG_STATE_HOME or ~/.local/state, then "Spoolgate/"), so that the log is written
// also where the installation folder is read-only.
std::string DefaultLogFileName();

// The text with the value after "password", "passwd", "pwd", "heslo" (any case, then ":" or "=")
// replaced by "***".
std::string MaskSecrets(const std::string& text);

// The date and time of the log stamp: "13.12.2026 21:05:09".
std::string StampDateTime();

}  // namespace sg
