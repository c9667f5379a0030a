#include "platform/spool/TJobJournal.h"

#include "base/files/FileErrors.h"
#include "base/files/TReplacementFile.h"
#include "platform/messages/RuntimeFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

namespace sg {

namespace {

constexpr char kMagic[8] = {'S', 'G', 'J', 'O', 'B', 'S', '2', '\n'};
constexpr std::size_t kBootIdBytes = 40;
// The header: the magic, the boot's id and the size past which the next rewrite comes.
constexpr std::size_t kHeaderBytes = sizeof kMagic + kBootIdBytes + sizeof(std::uint64_t);
constexpr std::uint32_t kMaxName = 8192;

// One record as it lies in the file (this machine's byte order: the file never leaves it),
// followed by NameLength bytes of the spool file's name.
struct TRecord {
    // 'P' finished, output pending; 'D' finished, output durable; 'X' dropped; 'N' output about
    // to be named, followed by an 'O' record of the output's identity and name
    char Kind;
    char Unused[3];
    std::uint32_t NameLength;
    std::uint64_t Device;
    std::uint64_t Inode;
    std::int64_t Size;
    std::int64_t Seconds;
    std::int64_t Nanoseconds;
};
static_assert(sizeof(TRecord) == 48);

// A printer job: a 'J' record of the spool file (as TRecord) followed by this one, 'Q', whose
// name holds the scheduler, the queue and the job's title, each ended by a zero byte.
struct TJobRecord {
    char Kind;
    char State;  // 'I' being created, 'C' created, 'A' accepted, 'W' withdrawn
    char Unused[2];
    std::uint32_t NameLength;
    std::int64_t Ordinal;
    std::int64_t Id;
    std::int64_t Reserved[3];
};
static_assert(sizeof(TJobRecord) == sizeof(TRecord));

// Every record lies in a frame: a mark, the length of the record and its checksum. A record torn
// by a write that failed half-way (a full disk) is known by its checksum, and the reader goes on
// at the next mark whose frame holds, so that it hides none of the records written after it.
struct TFrame {
    char Mark[4];
    std::uint32_t Length;
    std::uint32_t Check;
};
static_assert(sizeof(TFrame) == 12);
constexpr char kFrameMark[4] = {'\x1e', 'S', 'G', 'R'};
constexpr std::uint32_t kMaxRecord = 2 * (sizeof(TRecord) + kMaxName);

std::uint32_t Checksum(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;  // CRC-32 (IEEE)
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string Framed(const std::string& record) {
    TFrame frame{};
    std::memcpy(frame.Mark, kFrameMark, sizeof kFrameMark);
    frame.Length = static_cast<std::uint32_t>(record.size());
    frame.Check = Checksum(record);
    std::string bytes(sizeof frame, '\0');
    std::memcpy(bytes.data(), &frame, sizeof frame);
    return bytes + record;
}

enum class TFrameState { Whole, Short, Broken };

// What lies at `at`: a whole frame (its record's length in `length`), the start of one that is
// not all there (still being written, or torn), or no frame.
TFrameState FrameAt(std::string_view bytes, std::size_t at, std::uint32_t& length) {
    if (bytes.size() - at < sizeof(TFrame)) {
        const std::size_t n = std::min(bytes.size() - at, sizeof kFrameMark);
        return bytes.compare(at, n, kFrameMark, n) == 0 ? TFrameState::Short : TFrameState::Broken;
    }
    TFrame frame{};
    std::memcpy(&frame, bytes.data() + at, sizeof frame);
    if (std::memcmp(frame.Mark, kFrameMark, sizeof kFrameMark) != 0 || frame.Length > kMaxRecord)
        return TFrameState::Broken;
    if (bytes.size() - at - sizeof frame < frame.Length) return TFrameState::Short;
    if (Checksum(bytes.substr(at + sizeof frame, frame.Length)) != frame.Check) return TFrameState::Broken;
    length = frame.Length;
    return TFrameState::Whole;
}

// Where the next whole frame after `from` starts; npos when none does (yet).
std::size_t NextFrame(std::string_view bytes, std::size_t from) {
    for (std::size_t at = bytes.find(std::string_view(kFrameMark, sizeof kFrameMark), from);
         at != std::string_view::npos; at = bytes.find(std::string_view(kFrameMark, sizeof kFrameMark), at + 1)) {
        std::uint32_t length = 0;
        if (FrameAt(bytes, at, length) == TFrameState::Whole) return at;
    }
    return std::string_view::npos;
}

// The letter of each job state in a 'Q' record.
constexpr std::pair<TJobJournal::TJobState, char> kStateLetters[] = {
    {TJobJournal::TJobState::Creating, 'I'},
    {TJobJournal::TJobState::Created, 'C'},
    {TJobJournal::TJobState::Accepted, 'A'},
    {TJobJournal::TJobState::Withdrawn, 'W'},
};

char StateLetter(TJobJournal::TJobState state) {
    for (const auto& [known, letter] : kStateLetters) {
        if (known == state) return letter;
    }
    return 'W';
}

// Which boot this is: records of an earlier one may describe PDFs that a power loss took.
const std::string& BootId() {
    static const std::string id = [] {
        std::string text;
        std::ifstream("/proc/sys/kernel/random/boot_id") >> text;
        text.resize(kBootIdBytes, '\0');
        return text;
    }();
    return id;
}

std::string HeaderStart() { return std::string(kMagic, sizeof kMagic) + BootId(); }

std::string Header(off_t compactAt) {
    const auto at = static_cast<std::uint64_t>(compactAt);
    return HeaderStart() + std::string(reinterpret_cast<const char*>(&at), sizeof at);
}

std::string RecordBytes(char kind, const TFileIdentity& identity, const std::string& file) {
    TRecord record{};
    record.Kind = kind;
    record.NameLength = static_cast<std::uint32_t>(file.size());
    record.Device = identity.Device;
    record.Inode = identity.Inode;
    record.Size = identity.Size;
    record.Seconds = identity.Changed.tv_sec;
    record.Nanoseconds = identity.Changed.tv_nsec;
    std::string bytes(sizeof record, '\0');
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes + file;
}

std::string JobBytes(const std::string& file, const TFileIdentity& read, const TJobJournal::TPrinterJob& job) {
    std::string text;
    for (const std::string* part : {&job.Scheduler, &job.Queue, &job.Title, &job.Uuid}) text += *part + '\0';
    TJobRecord record{};
    record.Kind = 'Q';
    record.State = StateLetter(job.State);
    record.NameLength = static_cast<std::uint32_t>(text.size());
    record.Ordinal = job.Ordinal;
    record.Id = job.Id;
    std::string bytes(sizeof record, '\0');
    std::memcpy(bytes.data(), &record, sizeof record);
    return RecordBytes('J', read, file) + bytes + text;
}

// Whether a printer job of the entry was left before the program knew its fate.
bool HasOpenJobs(const TJobJournal::TEntry& entry) {
    return std::any_of(entry.Jobs.begin(), entry.Jobs.end(), [](const auto& job) {
        return job.second.State == TJobJournal::TJobState::Creating ||
               job.second.State == TJobJournal::TJobState::Created;
    });
}

std::string EntryBytes(const TJobJournal::TEntry& entry) {
    std::string bytes;
    for (const auto& [ordinal, job] : entry.Jobs) bytes += Framed(JobBytes(entry.File, entry.Read, job));
    if (!entry.Done) return bytes;
    if (!entry.Naming)
        return bytes +
               Framed(RecordBytes(entry.Output == TJobJournal::TOutput::Durable ? 'D' : 'P', entry.Read, entry.File));
    return bytes +
           Framed(RecordBytes('N', entry.Read, entry.File) + RecordBytes('O', entry.OutputIdentity, entry.OutputFile));
}

// The job a 'Q' record describes; none when its text is not what one holds.
std::optional<TJobJournal::TPrinterJob> ParseJob(const TJobRecord& record, const std::string& text) {
    TJobJournal::TPrinterJob job;
    job.Ordinal = static_cast<int>(record.Ordinal);
    job.Id = static_cast<int>(record.Id);
    const auto state = std::find_if(std::begin(kStateLetters), std::end(kStateLetters),
                                    [&](const auto& known) { return known.second == record.State; });
    if (state == std::end(kStateLetters)) return std::nullopt;
    job.State = state->first;
    std::size_t at = 0;
    for (std::string* part : {&job.Scheduler, &job.Queue, &job.Title}) {
        const std::size_t end = text.find('\0', at);
        if (end == std::string::npos) return std::nullopt;
        part->assign(text, at, end - at);
        at = end + 1;
    }
    // Records of a program before the mark have none.
    if (const std::size_t end = text.find('\0', at); end != std::string::npos) job.Uuid.assign(text, at, end - at);
    return job;
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string ReadFrom(int fd, off_t offset, off_t end) {
    std::string bytes(static_cast<std::size_t>(end - offset), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

void Lock(int fd, int how) {
    while (::flock(fd, how) != 0 && errno == EINTR) {}
}

}  // namespace

TJobJournal::TJobJournal(const std::string& folder) : folder_(folder.empty() ? SpoolgateRuntimeFolder() : folder) {
    if (folder_.back() != '/') folder_ += '/';
    name_ = folder_ + kFileName;
    Open();
}

TJobJournal::~TJobJournal() {
    if (fd_ >= 0) ::close(fd_);
}

TJobJournal::TKey TJobJournal::KeyOf(const TFileIdentity& identity) {
    return {identity.Device, identity.Inode, identity.Size, identity.Changed.tv_sec, identity.Changed.tv_nsec};
}

void TJobJournal::Open() {
    if (fd_ >= 0) ::close(fd_);
    entries_.clear();
    parsed_ = 0;
    fd_ = ::open(name_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) throw detail::FileError("Soubor [%s] nelze otevřít", name_, errno);
    // A new journal, or one of an earlier boot, starts with this boot's header; the check and the
    // start are one step under the exclusive lock, so that no record goes before the header.
    Lock(fd_, LOCK_EX);
    const std::string start = HeaderStart();
    std::string header = ReadFrom(fd_, 0, static_cast<off_t>(kHeaderBytes));
    if (header.size() != kHeaderBytes || header.compare(0, start.size(), start) != 0) {
        header = Header(kCompactBytes);
        if (::ftruncate(fd_, 0) != 0 || !WriteAll(fd_, header)) {
            const int error = errno;
            Lock(fd_, LOCK_UN);
            throw detail::FileError("Do souboru [%s] nelze zapisovat", name_, error);
        }
    }
    Lock(fd_, LOCK_UN);
    std::uint64_t compactAt = 0;
    std::memcpy(&compactAt, header.data() + start.size(), sizeof compactAt);
    compactAt_ = std::max(kCompactBytes, static_cast<off_t>(compactAt));
    parsed_ = static_cast<off_t>(kHeaderBytes);
}

bool TJobJournal::StillNamed() const {
    struct stat open {
    }, named{};
    return ::fstat(fd_, &open) == 0 && ::lstat(name_.c_str(), &named) == 0 && open.st_ino == named.st_ino &&
           open.st_dev == named.st_dev;
}

void TJobJournal::Refresh() {
    struct stat st {};
    try {
        // Rewritten by another program since: read it from the start.
        if (!StillNamed()) Open();
        if (::fstat(fd_, &st) != 0) return;
        if (st.st_size < parsed_) {
            Open();  // started again for a new boot
            if (::fstat(fd_, &st) != 0) return;
        }
    } catch (const IoError&) {
        return;  // what was read stays; the next look tries again
    }
    if (st.st_size == parsed_) return;
    Parse(ReadFrom(fd_, parsed_, st.st_size));
}

void TJobJournal::Parse(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::uint32_t length = 0;
        if (FrameAt(bytes, at, length) == TFrameState::Whole) {
            ParseRecord(std::string_view(bytes).substr(at + sizeof(TFrame), length));
            at += sizeof(TFrame) + length;
            continue;
        }
        // Torn, when a whole frame follows (writes come one after another); else perhaps still
        // being written, and read again from here next time.
        const std::size_t next = NextFrame(bytes, at + 1);
        if (next == std::string::npos) break;
        at = next;
    }
    parsed_ += static_cast<off_t>(at);
}

void TJobJournal::ParseRecord(std::string_view bytes) {
    TRecord record{};
    if (bytes.size() < sizeof record) return;
    std::memcpy(&record, bytes.data(), sizeof record);
    if (record.NameLength > kMaxName || bytes.size() - sizeof record < record.NameLength) return;
    const std::size_t length = sizeof record + record.NameLength;
    TRecord output{};
    if (record.Kind == 'N' || record.Kind == 'J') {
        if (bytes.size() - length < sizeof output) return;
        std::memcpy(&output, bytes.data() + length, sizeof output);
        if (output.Kind != (record.Kind == 'N' ? 'O' : 'Q') || output.NameLength > kMaxName ||
            bytes.size() - length - sizeof output < output.NameLength)
            return;
    }
    const std::string file(bytes.substr(sizeof record, record.NameLength));
    TFileIdentity identity;
    identity.Device = static_cast<dev_t>(record.Device);
    identity.Inode = static_cast<ino_t>(record.Inode);
    identity.Size = static_cast<off_t>(record.Size);
    identity.Changed.tv_sec = static_cast<time_t>(record.Seconds);
    identity.Changed.tv_nsec = static_cast<long>(record.Nanoseconds);
    switch (record.Kind) {
    case 'X':
        entries_.erase(KeyOf(identity));
        return;
    case 'R': {
        const auto it = entries_.find(KeyOf(identity));
        if (it != entries_.end()) {
            it->second.Done = false;
            it->second.Naming = false;
            if (it->second.Jobs.empty()) entries_.erase(it);
        }
        return;
    }
    case 'J': {
        TJobRecord job{};
        std::memcpy(&job, &output, sizeof job);
        const std::optional<TPrinterJob> parsed =
            ParseJob(job, std::string(bytes.substr(length + sizeof output, output.NameLength)));
        if (!parsed) return;
        TEntry& entry = entries_[KeyOf(identity)];
        entry.File = file;
        entry.Read = identity;
        entry.Jobs[parsed->Ordinal] = *parsed;
        return;
    }
    case 'N': {
        TEntry& entry = entries_[KeyOf(identity)];
        entry.File = file;
        entry.Read = identity;
        entry.Done = true;
        entry.Naming = true;
        entry.OutputFile.assign(bytes.substr(length + sizeof output, output.NameLength));
        entry.OutputIdentity.Device = static_cast<dev_t>(output.Device);
        entry.OutputIdentity.Inode = static_cast<ino_t>(output.Inode);
        entry.OutputIdentity.Size = static_cast<off_t>(output.Size);
        return;
    }
    case 'P':
    case 'D': {
        TEntry& entry = entries_[KeyOf(identity)];
        entry.File = file;
        entry.Read = identity;
        entry.Output = record.Kind == 'D' ? TOutput::Durable : TOutput::Pending;
        entry.Done = true;
        entry.Naming = false;
        return;
    }
    default:
        return;  // none this program knows
    }
}

bool TJobJournal::Append(const std::string& bytes) {
    // Appends go to the file that bears the name: one rewritten meanwhile is opened again.
    for (int tries = 0;; ++tries) {
        Lock(fd_, LOCK_SH);
        if (StillNamed()) break;
        Lock(fd_, LOCK_UN);
        if (tries == 3) {
            writeError_ = ESTALE;
            return false;
        }
        try {
            Open();
        } catch (const IoError& error) {
            writeError_ = error.ErrorNumber() != 0 ? error.ErrorNumber() : EIO;
            return false;
        }
    }
    errno = 0;
    const bool written = WriteAll(fd_, bytes);
    if (!written) writeError_ = errno != 0 ? errno : EIO;
    struct stat st {};
    const bool large = ::fstat(fd_, &st) == 0 && st.st_size > compactAt_;
    Lock(fd_, LOCK_UN);
    if (large) Compact();
    return written;
}

bool TJobJournal::Finished(const std::string& file, const TFileIdentity& read, TOutput output) {
    if (read.Empty() || file.size() > kMaxName) return false;
    return Append(Framed(RecordBytes(output == TOutput::Durable ? 'D' : 'P', read, file)));
}

bool TJobJournal::Naming(const std::string& file, const TFileIdentity& read, const std::string& output,
                         const TFileIdentity& outputIdentity) {
    if (read.Empty() || file.size() > kMaxName || output.size() > kMaxName) return false;
    TEntry entry;
    entry.File = file;
    entry.Read = read;
    entry.Done = true;
    entry.Naming = true;
    entry.OutputFile = output;
    entry.OutputIdentity = outputIdentity;
    return Append(EntryBytes(entry));
}

bool TJobJournal::PrinterJob(const std::string& file, const TFileIdentity& read, const TPrinterJob& job) {
    const std::size_t text = job.Scheduler.size() + job.Queue.size() + job.Title.size() + job.Uuid.size() + 4;
    if (read.Empty() || file.size() > kMaxName || text > kMaxName) return false;
    return Append(Framed(JobBytes(file, read, job)));
}

bool TJobJournal::JobFinished(const TEntry& entry) {
    if (!entry.Done) return false;
    if (!entry.Naming) return true;
    const TFileIdentity now = TFileIdentity::Of(entry.OutputFile);
    return !now.Empty() && now.Device == entry.OutputIdentity.Device && now.Inode == entry.OutputIdentity.Inode;
}

bool TJobJournal::Drop(const std::vector<TFileIdentity>& files) {
    std::string bytes;
    for (const TFileIdentity& identity : files) {
        if (!identity.Empty()) bytes += Framed(RecordBytes('X', identity, {}));
    }
    return bytes.empty() || Append(bytes);
}

bool TJobJournal::Reopen(const std::vector<TFileIdentity>& files) {
    std::string bytes;
    for (const TFileIdentity& identity : files) {
        if (!identity.Empty()) bytes += Framed(RecordBytes('R', identity, {}));
    }
    return bytes.empty() || Append(bytes);
}

std::optional<TJobJournal::TEntry> TJobJournal::Find(const TFileIdentity& identity) {
    if (identity.Empty()) return std::nullopt;
    Refresh();
    const auto it = entries_.find(KeyOf(identity));
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::vector<TJobJournal::TEntry> TJobJournal::Entries() {
    Refresh();
    std::vector<TEntry> entries;
    for (const auto& [key, entry] : entries_) entries.push_back(entry);
    return entries;
}

void TJobJournal::Compact() {
    try {
        CompactLocked();
    } catch (const IoError&) {
        // The journal stays as it is, only longer.
    }
}

void TJobJournal::CompactLocked() {
    for (int tries = 0;; ++tries) {
        Lock(fd_, LOCK_EX);
        if (StillNamed()) break;
        Lock(fd_, LOCK_UN);
        if (tries == 3) return;
        Open();
    }
    // Everything from the start, under the lock: nobody appends meanwhile.
    entries_.clear();
    parsed_ = static_cast<off_t>(kHeaderBytes);
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_size > parsed_) Parse(ReadFrom(fd_, parsed_, st.st_size));

    std::string bytes;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A file that is gone, or no longer the one that was printed, needs its record no more,
        // once its printer jobs are settled (TJournaledPrinterSystem::SettleLeftJobs asks after
        // those that a killed program left open, whenever a program starts).
        if (!(TFileIdentity::Of(it->second.File) == it->second.Read) && !HasOpenJobs(it->second)) {
            it = entries_.erase(it);
            continue;
        }
        bytes += EntryBytes(it->second);
        ++it;
    }
    // The next rewrite once the live records have had as many bytes appended again: each record
    // costs the same rewriting however many there are.
    const off_t live = static_cast<off_t>(kHeaderBytes + bytes.size());
    bytes = Header(std::max(kCompactBytes, 2 * live)) + bytes;
    // Not synced, as no record is: a crash of the machine voids the journal anyway (the next boot
    // starts it anew).
    bool replaced = false;
    try {
        TReplacementFile journal(name_, 0600, TLinkPolicy::ReplaceName);
        journal.Write(bytes);
        journal.CommitUnsynced();
        replaced = true;
    } catch (const IoError&) {}  // a full disk: the old journal stays as it is
    // Those waiting on the old file's lock see it is no longer the journal and open the new one.
    Lock(fd_, LOCK_UN);
    if (replaced)
        Open();
    else
        compactAt_ = std::max(compactAt_, 2 * st.st_size);  // not at every record while it fails
    Refresh();
}

IoError TJobJournal::NotWritten() const {
    return detail::FileError("Tiskový soubor se nyní netiskne: záznam o jeho tisku nelze zapsat do souboru [%s]", name_,
                             writeError_);
}

void TJobJournal::SyncPendingOutput() { ::sync(); }

}  // namespace sg
