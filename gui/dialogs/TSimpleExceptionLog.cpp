/*
 * An error log written one entry at a time. Open creates the folder, rotates a full file to
 * ".old", and opens it for appending. WriteStamp and Write only collect text into pending_, masked
 * and converted to UTF-8. Close sends everything in one write and shuts the file. Write before
 * Open collects nothing, since it returns while no file is open.
 */
#include "gui/dialogs/TSimpleExceptionLog.h"

#include "base/files/UserFolders.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "base/text/ShownText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace sg {

namespace {

std::string StateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // XDG_STATE_HOME counts only when it is an absolute path; a trailing slash is added either
    // way.
    std::string folder = state && state[0] == '/' ? std::string(state) : HomeFolder() + ".local/state";
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "Spoolgate/";
}

bool IsSecretKey(const std::string& lower, size_t at, size_t& keyEnd) {
    // A match anywhere is accepted, even inside a longer word such as "mypassword".
    for (const char* key : {"password", "passwd", "heslo", "pwd"}) {
        const std::string k(key);
        if (lower.compare(at, k.size(), k) == 0) {
            keyEnd = at + k.size();
            return true;
        }
    }
    return false;
}

}  // namespace

std::string MaskSecrets(const std::string& text) {
    std::string lower = text;
    // The lowered copy keeps every byte's offset, so positions found in it index the original
    // text.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t keyEnd = 0;
        if (IsSecretKey(lower, i, keyEnd)) {
            size_t j = keyEnd;
            while (j < text.size() && text[j] == ' ') ++j;
            if (j < text.size() && (text[j] == ':' || text[j] == '=')) {
                ++j;
                while (j < text.size() && text[j] == ' ') ++j;
                // The key, blanks and separator are copied unchanged. Example: "Password = abc;x"
                // matches at 0, keyEnd is 8, j passes " = " to 11, "abc" ends at ';' (14), giving
                // "Password = ***;x".
                out.append(text, i, j - i);
                // The value: up to a blank, a line end, ";" or ","; quoted as a whole.
                size_t end = j;
                if (end < text.size() && (text[end] == '"' || text[end] == '\'')) {
                    const char quote = text[end];
                    // An unterminated quote masks everything to the end of the text.
                    end = text.find(quote, end + 1);
                    end = end == std::string::npos ? text.size() : end + 1;
                } else {
                    while (end < text.size() && !std::strchr(" \t\r\n;,", text[end])) ++end;
                }
                out += "***";
                i = end;
                continue;
            }
        }
        // A key not followed by ':' or '=' is copied as ordinary text.
        out += text[i++];
    }
    return out;
}

std::string StampDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buffer[64];
    // Day, month and hour have no leading zero; minutes and seconds always have two digits.
    std::snprintf(buffer, sizeof buffer, "%d.%d.%04d %d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

std::string DefaultLogFileName() {
    const std::string name = ProgramName() + "_Err.log";
    const std::string folder = ProgramFolder();
    // The program folder is used only when access() reports it writable.
    if (!folder.empty() && ::access(folder.c_str(), W_OK) == 0) return folder + name;
    return StateFolder() + name;
}

TSimpleExceptionLog::TSimpleExceptionLog(std::string fileName)
    : fileName_(fileName.empty() ? DefaultLogFileName() : std::move(fileName)) {}

TSimpleExceptionLog::~TSimpleExceptionLog() { Close(); }

bool TSimpleExceptionLog::Open() {
    if (fd_ >= 0) {
        // Already open means an entry was collected before, so WriteStamp adds a separating empty
        // line.
        wasEmpty_ = false;
        return true;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(fileName_).parent_path(), ignored);
    // A full log makes way for a new one; the previous one stays beside it until the next turn.
    struct stat old {};
    // lstat on the name itself, so only a regular file is rotated; rename replaces any existing
    // ".old".
    if (::lstat(fileName_.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_size >= kMaxLogBytes) {
        ::rename(fileName_.c_str(), (fileName_ + ".old").c_str());
    }
    // A new file is created with mode 0600; O_NOFOLLOW makes the open fail when the name is a
    // symbolic link.
    fd_ = ::open(fileName_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return false;
    struct stat st {};
    wasEmpty_ = ::fstat(fd_, &st) == 0 && st.st_size == 0;
    return true;
}

void TSimpleExceptionLog::Write(const std::string& text, int indent) {
    if (fd_ < 0) return;
    const std::string masked = MaskSecrets(text);
    size_t start = 0;
    // The <= lets empty text still produce one line, the indent followed by CR LF.
    while (start <= masked.size()) {
        size_t end = masked.find_first_of("\r\n", start);
        std::string line = masked.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.pop_back();
        // A text file on Linux is read in UTF-8: the names and messages in it show their letters.
        // Control characters in it (a name of another user's choosing) are shown, not obeyed by a
        // terminal the log is read on.
        pending_ += std::string(static_cast<size_t>(std::max(indent, 0)), ' ') +
                    AnsiToUtf8(EscapeControlsKeepingLines(line)) + "\r\n";
        if (end == std::string::npos) break;
        // CR LF counts as one break; a lone CR or LF as one each.
        start = end + ((masked[end] == '\r' && end + 1 < masked.size() && masked[end + 1] == '\n') ? 2 : 1);
        // Example: "a\r\nb\n" gives lines "a" and "b", then start reaches the end and the loop
        // stops.
        if (start == masked.size()) break;  // a final line end starts no further line
    }
}

bool TSimpleExceptionLog::WriteStamp(int width) {
    if (width == 0) width = 100;
    if (width <= 20) width = 20;
    if (!Open()) return false;
    if (!wasEmpty_) pending_ += "\r\n";
    const std::string rule(static_cast<size_t>(width), '=');
    std::string stamp = StampDateTime();
    // Padding to width-4 makes "= " + stamp + " =" exactly width characters; at width 20 the stamp
    // is cut to 16.
    stamp.resize(static_cast<size_t>(width - 4), ' ');
    pending_ += rule + "\r\n= " + stamp + " =\r\n" + rule + "\r\n";
    return true;
}

void TSimpleExceptionLog::Close() {
    if (fd_ < 0) return;
    // One write per entry: appending writers of other processes cannot cut into it.
    const char* data = pending_.data();
    size_t left = pending_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, left);
        // On a failed or zero-length write the rest is dropped, and pending_ is still cleared.
        if (n <= 0) break;
        data += n;
        left -= static_cast<size_t>(n);
    }
    pending_.clear();
    ::close(fd_);
    fd_ = -1;
    // After a Close, the next Open treats the file as not empty.
    wasEmpty_ = false;
}

}  // namespace sg
