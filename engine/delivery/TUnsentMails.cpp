/*
 * Keeps one record file for each unsent mail in a folder owned by the user. Each record is named
 * from the spool file's identity as read, so Remember, Find and Forget reach it directly without a
 * scan. A record is a magic line followed by seven length-prefixed fields: five texts and the two
 * file identities as decimal numbers. Find drops a record whose spool file or stored PDF changed.
 * ForgetStale scans the whole folder for records whose spool file changed, and Remember runs it at
 * most once a minute for each folder, through SweepDue.
 */
#include "engine/delivery/TUnsentMails.h"

#include "base/SpoolgateError.h"
#include "base/files/AtomicFile.h"
#include "base/text/Ansi.h"
#include "platform/messages/RuntimeFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace sg {

namespace {

constexpr std::string_view kMagic = "SGMAIL1\n";
// Records larger than 1 MiB (1048576 bytes) are not read.
constexpr std::size_t kMaxRecord = 1 << 20;

// A field as its length, ":", its bytes and a line end: any byte may stand in a field.
void Put(std::string& out, const std::string& field) {
    out += std::to_string(field.size());
    out += ':';
    out += field;
    out += '\n';
}

// Example: at 0 in "3:abc\n", length is 3 and start is 2, in[5] is the line end, the field is
// "abc" and at becomes 6. The length > in.size() test keeps start + length from wrapping, and >=
// keeps the line end's index inside the string.
bool Take(const std::string& in, std::size_t& at, std::string& field) {
    std::size_t length = 0;
    const char* begin = in.data() + at;
    const char* end = in.data() + in.size();
    const auto [p, error] = std::from_chars(begin, end, length);
    if (error != std::errc() || p == end || *p != ':') return false;
    const std::size_t start = static_cast<std::size_t>(p - in.data()) + 1;
    if (length > in.size() || start + length >= in.size() || in[start + length] != '\n') return false;
    field.assign(in, start, length);
    at = start + length + 1;
    return true;
}

std::string IdentityText(const TFileIdentity& id) {
    char text[128];
    // Five decimal numbers separated by spaces; ParseIdentity reads them back in the same order.
    std::snprintf(text, sizeof text, "%" PRIuMAX " %" PRIuMAX " %" PRIdMAX " %" PRIdMAX " %ld",
                  static_cast<std::uintmax_t>(id.Device), static_cast<std::uintmax_t>(id.Inode),
                  static_cast<std::intmax_t>(id.Size), static_cast<std::intmax_t>(id.Changed.tv_sec),
                  static_cast<long>(id.Changed.tv_nsec));
    return text;
}

bool ParseIdentity(const std::string& text, TFileIdentity& id) {
    std::uintmax_t device = 0, inode = 0;
    std::intmax_t size = 0, seconds = 0;
    long nanoseconds = 0;
    // All five numbers must be found, or the identity is rejected.
    if (std::sscanf(text.c_str(), "%" SCNuMAX " %" SCNuMAX " %" SCNdMAX " %" SCNdMAX " %ld", &device, &inode, &size,
                    &seconds, &nanoseconds) != 5) {
        return false;
    }
    id.Device = static_cast<dev_t>(device);
    id.Inode = static_cast<ino_t>(inode);
    id.Size = static_cast<off_t>(size);
    id.Changed.tv_sec = static_cast<time_t>(seconds);
    id.Changed.tv_nsec = nanoseconds;
    return true;
}

std::string Serialize(const TUnsentMails::TEntry& entry) {
    std::string out(kMagic);
    // The order of these fields must match the list in Parse.
    for (const std::string* field : {&entry.SpoolFile, &entry.Pdf, &entry.Recipient, &entry.Subject, &entry.Body})
        Put(out, *field);
    Put(out, IdentityText(entry.Read));
    Put(out, IdentityText(entry.Stored));
    return out;
}

std::optional<TUnsentMails::TEntry> Parse(const std::string& in) {
    if (in.compare(0, kMagic.size(), kMagic) != 0) return std::nullopt;
    std::size_t at = kMagic.size();
    TUnsentMails::TEntry entry;
    std::string read, stored;
    for (std::string* field :
         {&entry.SpoolFile, &entry.Pdf, &entry.Recipient, &entry.Subject, &entry.Body, &read, &stored}) {
        if (!Take(in, at, *field)) return std::nullopt;
    }
    // Trailing bytes after the last field make the record invalid, as does an identity that does
    // not parse.
    if (at != in.size() || !ParseIdentity(read, entry.Read) || !ParseIdentity(stored, entry.Stored))
        return std::nullopt;
    return entry;
}

// The record's bytes; empty when it cannot be read (a link is never followed).
std::string ReadRecord(const std::string& file) {
    // O_NONBLOCK keeps a FIFO left in the folder from blocking the open; anything that is not a
    // regular file is then refused by S_ISREG.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st {};
    std::string bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= kMaxRecord) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // A read that ends early shortens the bytes, so Parse rejects them rather than seeing zero
        // bytes.
        bytes.resize(got);
    }
    ::close(fd);
    return bytes;
}

// Whether the folder's records are due for a sweep: the first time in this process, then once a
// minute.
bool SweepDue(const std::string& folder) {
    static std::mutex lock;
    static std::map<std::string, std::chrono::steady_clock::time_point> last;
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard guard(lock);
    // try_emplace stores now only on a folder's first call, which is always due.
    const auto [at, first] = last.try_emplace(folder, now);
    if (!first && now - at->second < std::chrono::minutes(1)) return false;
    at->second = now;
    return true;
}

}  // namespace

TUnsentMails::TUnsentMails(std::string folder) : folder_(std::move(folder)) {
    // RecordName is appended directly, so the folder must end with '/'.
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string TUnsentMails::Folder(bool create) {
    std::string folder = folder_;
    if (folder.empty()) {
        try {
            folder = SpoolgateRuntimeFolder() + "unsent-mails/";
        } catch (const IoError&) { return {}; }
    }
    // An existing folder is accepted, and is then checked like any other.
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // Only a folder of our own: nobody else may leave a record for us to mail.
    struct stat st {};
    // lstat makes a link in place of the folder fail the directory test; a folder owned by another
    // user is refused.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
    return folder;
}

// Hex fields joined by '-', so the same read identity always names the same record and Remember
// replaces it. Example: device 1, inode 255, size 16, 10 seconds and 0 ns give "1-ff-10-a-0".
std::string TUnsentMails::RecordName(const TFileIdentity& read) {
    char name[160];
    std::snprintf(name, sizeof name, "%" PRIxMAX "-%" PRIxMAX "-%" PRIxMAX "-%" PRIxMAX "-%lx",
                  static_cast<std::uintmax_t>(read.Device), static_cast<std::uintmax_t>(read.Inode),
                  static_cast<std::uintmax_t>(read.Size), static_cast<std::uintmax_t>(read.Changed.tv_sec),
                  static_cast<unsigned long>(read.Changed.tv_nsec));
    return name;
}

bool TUnsentMails::Remember(const TEntry& entry) {
    if (entry.Read.Empty()) return false;
    const std::string folder = Folder(true);
    if (folder.empty()) return false;
    // The sweep runs before the write, so the entry being remembered is never swept in the same
    // call.
    if (SweepDue(folder)) ForgetStale(folder);
    try {
        WriteFileAtomically(folder + RecordName(entry.Read), Serialize(entry), 0600);
    } catch (const IoError&) { return false; }
    return true;
}

std::optional<TUnsentMails::TEntry> TUnsentMails::Find(const TFileIdentity& read) {
    if (read.Empty()) return std::nullopt;
    const std::string folder = Folder(false);
    if (folder.empty()) return std::nullopt;
    const std::string record = folder + RecordName(read);
    std::optional<TEntry> entry = Parse(ReadRecord(record));
    if (!entry) return std::nullopt;
    // The content must agree with the name; a record whose fields name another identity is
    // ignored, not deleted.
    if (!(entry->Read == read)) return std::nullopt;
    // A spool file that changed or went serves nobody; a stored PDF that was removed or replaced
    // meanwhile is not mailed: the spool file is printed anew instead.
    if (!(TFileIdentity::Of(entry->SpoolFile) == entry->Read) || entry->Stored.Empty() ||
        !(TFileIdentity::Of(AnsiToUtf8(entry->Pdf)) == entry->Stored)) {
        ::unlink(record.c_str());
        return std::nullopt;
    }
    return entry;
}

void TUnsentMails::Forget(const TFileIdentity& read) {
    if (read.Empty()) return;
    const std::string folder = Folder(false);
    if (!folder.empty()) ::unlink((folder + RecordName(read)).c_str());
}

void TUnsentMails::ForgetStale() {
    if (const std::string folder = Folder(false); !folder.empty()) ForgetStale(folder);
}

void TUnsentMails::ForgetStale(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> stale;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        // Unlike Find, this does not check the stored PDF; only the spool file's identity decides.
        const std::optional<TEntry> entry = Parse(ReadRecord(folder + name));
        // A record that cannot be read, or whose spool file was deleted or changed, serves nobody.
        if (!entry || !(TFileIdentity::Of(entry->SpoolFile) == entry->Read)) stale.push_back(name);
    }
    ::closedir(dir);
    // Names are collected first and unlinked only after closedir, so the directory is not changed
    // while readdir walks it.
    for (const std::string& name : stale) ::unlink((folder + name).c_str());
}

}  // namespace sg
